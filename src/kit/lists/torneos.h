// What torneos.cpp offers: `torneos`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The live list: a heading at every change of `ma`, then each item's picture (kind "TOR") over a
// tap area reaching 32 above it, carrying `idx`, `url` and `nr`.
std::shared_ptr<Group> torneos(const Json& items, TapListener listener);

}  // namespace korva::win
