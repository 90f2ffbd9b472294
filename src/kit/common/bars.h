// The chrome at the top of the screens: the bar of every ordinary screen, the home screen's bar
// and the share button of the web page screen. Each returns a new group for the caller to place.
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

// The home bar, bheight high below the status bar, its fading background reaching 44 further.
// Children in order: background, invisible menu target (with `listener`), menu glyph, league
// logo "krv128.png". The title, the icon and the flag are not shown.
std::shared_ptr<Group> homeBar(const std::string& title, const std::string& icon,
                               TapListener listener, bool flag = false);

// The share button: a 44 x 42 target at the right end of the bar calling `listener`, under
// "share.png" tinted white.
std::shared_ptr<Group> barShare(TapListener listener);

// Upper case of a UTF-8 text: ASCII letters and the Latin-1 letters (á, é, ñ, ...).
std::string upper(const std::string& text);

}  // namespace korva::win
