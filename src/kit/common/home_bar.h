// What home_bar.cpp offers: `homeBar`.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// The home bar, bheight high below the status bar, its fading background reaching 44 further.
// Children in order: background, invisible menu target (with `listener`), menu glyph, league
// logo "krv128.png". The title, the icon and the flag are not shown.
std::shared_ptr<Group> homeBar(const std::string& title, const std::string& icon,
                               TapListener listener, bool flag = false);

}  // namespace korva::win
