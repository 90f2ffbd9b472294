// What bar_share.cpp offers: `barShare`.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// The share button: a 44 x 42 target at the right end of the bar calling `listener`, under
// "share.png" tinted white.
std::shared_ptr<Group> barShare(TapListener listener);

}  // namespace korva::win
