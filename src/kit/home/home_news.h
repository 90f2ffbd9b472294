// What home_news.cpp offers: `homeNewsV3`.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The news feed of the document's `news`, one slot per item from `yhome` down, with the
// advertisement slot after the item whose index is `adsOrder` when `ads` is 1; polls ("P", "K")
// come from the poll builders. Sets `yhome` to the bottom of the last slot.
std::shared_ptr<Group> homeNewsV3(const Json& doc, TapListener listener);

}  // namespace korva::win
