// Finding a text on screen the way a user would see and tap it, for `tap-text`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace korva::driver {

// Whether a text object is on screen: visible with an effective alpha above 0, its centre
// inside the window, under no shown web page and inside every scroll view it scrolls in, and
// reached by a tap at its centre (the first hit candidate there is the text or one of its
// ancestors, or lies behind it).
bool isOnScreen(Runtime& rt, const Text& text);

// The centre of the front-most on-screen text whose whole text equals `text`: a link of a shown
// web page (its first line box, white space collapsed), else a text object of the scenes.
std::optional<Point> findTapText(Runtime& rt, const std::string& text);

// The non-empty texts on screen (pages' links included), each once, in reading order (top to
// bottom, left to right).
std::vector<std::string> onScreenTexts(Runtime& rt);

}  // namespace korva::driver
