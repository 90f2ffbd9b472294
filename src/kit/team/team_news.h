// What team_news.cpp offers: `teamNews`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// One row per story of `news` from `ycal` of globals − 70 down: a full-width tap area 100 high
// (`idx` from 1, `tipo` "N", `nr`, `url`), the `head` line and the title (the lines that fit in
// a box 78 high, the last ending in an ellipsis when it is longer) from x = 115, a 90 × 90
// thumbnail of kind "T" centred at x = 57.5 and a grey chevron at the right. Rows start 178 apart;
// `yhome` of globals ends below the last one.
std::shared_ptr<Group> teamNews(const Json& news, TapListener listener);

}  // namespace korva::win
