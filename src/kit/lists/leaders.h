// What leaders.cpp offers: `leaders`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The leaders list: a block per run of one category `grupo` ("P", "R", "A"), with its heading and
// column labels; rows 64 high carrying `idx`.
std::shared_ptr<Group> leaders(const Json& list, TapListener listener);

}  // namespace korva::win
