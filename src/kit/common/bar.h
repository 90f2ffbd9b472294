// What bar.cpp offers: `bar`, `upper`.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// The top bar, covering the screen down to 44 + soffset. Children in order: background (swallows
// taps), the 44 x 44 back target (with `listener` on its taps when given), the upper-cased title,
// the divider line, the icon glyph (only when `icon` is not empty), the invisible middle square
// that swallows taps. The title stays the third child, so a screen may change it later.
std::shared_ptr<Group> bar(const std::string& title, const std::string& icon = "",
                           TapListener listener = {});
// The title of a bar built by `bar`, for a screen that changes it; null for a group that is no
// such bar.
Text* barTitle(const Group& bar);

// Upper case of a UTF-8 text: ASCII letters and the Latin-1 letters (á, é, ñ, ...).
std::string upper(const std::string& text);

}  // namespace korva::win
