// What team_header.cpp offers: `figureFont`, `teamtop`, `teamtop2`, `teamHeader`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The page's face for a text: the seven-segment score face for texts of digits only (figures,
// records, scores: digits, ".", "-", ":", blanks and line breaks), the display face otherwise.
const std::string& figureFont(const std::string& text);

// The header, floor(W / 3) + 44 + soffset high: the team colour, eight drifting stripes, the
// logo "256/" + `ioc`, the name, the record, the coach and the back arrow ("Arrow.png", with
// `back` on its taps). Style 2 adds the drifting watermarks `name` (capitals) and `nick2`. Both
// set `ycal` to 1.5 x floor(W / 3) + 49 + soffset.
std::shared_ptr<Group> teamtop(const Json& doc, TapListener back);
std::shared_ptr<Group> teamtop2(const Json& doc, TapListener back);

// The header of the style `animformat` asks: 2 the second, anything else the first.
std::shared_ptr<Group> teamHeader(int animformat, const Json& doc, TapListener back);

}  // namespace korva::win
