// What teams.cpp offers: `teamsV2`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The teams list: rows 74 high with logo, name and arrow, carrying `idx` and `nr`.
std::shared_ptr<Group> teamsV2(const Json& list, TapListener listener);

}  // namespace korva::win
