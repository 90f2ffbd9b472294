// What home_social.cpp offers: `homeSocial`.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The social strip: a 128-high shaded band at `yhome` with four buttons ("S", `idx` 1 to 4:
// Twitter, Facebook, Instagram, YouTube). Leaves `yhome` unchanged.
std::shared_ptr<Group> homeSocial(TapListener listener);

}  // namespace korva::win
