// The news builders of `win`: the related-news rows that the box score and the team page show
// inside their own scroll content.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The related-news row height; the picture kind "T" is a square of this side minus 10.
extern double ybox;

// One row per story of `news` from `ycal` of globals − 70 down: a full-width tap area 100 high
// (`idx` from 1, `tipo` "N", `nr`, `url`), the `head` line and the title (cut at the bottom of
// a box 78 high) from x = 115, a 90 × 90 thumbnail of kind "T" centred at x = 57.5 and a grey
// chevron at the right. Rows start 178 apart; `yhome` of globals ends below the last one.
std::shared_ptr<Group> teamNews(const Json& news, TapListener listener);

}  // namespace korva::win
