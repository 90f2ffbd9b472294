// What standing.cpp offers: `standing`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The standings table from the standings document: group headings, column headers, team rows
// (tipo "S") 64 high, and one advertisement row (tipo "AD", with the `idx` and `nr` of the first
// row of the second group) before the second group's heading when `ads` is 1.
std::shared_ptr<Group> standing(const Json& doc, TapListener listener);

}  // namespace korva::win
