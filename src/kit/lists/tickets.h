// What tickets.cpp offers: `tickets`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The ticket offers: rows 74 high with logo and text, carrying `idx`, `nr` and `url`; the arrow
// and the listener only when `url` is not "".
std::shared_ptr<Group> tickets(const Json& offers, TapListener listener);

}  // namespace korva::win
