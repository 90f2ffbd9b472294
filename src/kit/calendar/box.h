// The box score's blocks: the game's header (logos, totals, points by quarter), the video row
// and the statistics table with its details button. They stand one below the other inside the
// box score's scroll content, placed by the layout cursors `ybox` and `ycal` of globals.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// Rows of the statistics table and the height of the video row at the least.
inline constexpr double kBoxRowHeight = 64;
inline constexpr double kBoxVideoRowHeight = 100;

// The header on eight columns of W/8: the visitor's logo and total at the left edge, the home
// team's at the right, and between them the quarter table ("", "1st", "2nd", "3rd", "4th", "T";
// the visitor's values above the home team's) on a very dark ground 64 high centred at y = 57.
// Sets `iconWidth` of globals to the logo side (W/8 - 10) and `ybox` to 57. The listener is not
// attached to anything. For a game in progress (`live`) that has points, the live mark stands
// under the quarter table, and every quarter after the last one with points shows "–" for both
// teams instead of its "0".
std::shared_ptr<Group> boxheader(const Json& header, TapListener listener, bool live = false);
// The quarters (1 to 4) of a live game that are still to be played: those after the last one in
// which either team has points (all four when none has). 5 for a game that is not live.
int firstUnplayedQuarter(const Json& header, bool live);

// The video row of the first element of `video` at `ycal`: a tap area across the width ("Y",
// `url` = its `vurl`), as high as its thumbnail of kind "Y" and at least 100, the thumbnail
// centred on it. Sets `ycal` and `yhome` to 15 below the row. An empty group (cursors unchanged)
// when `video` has no first record.
std::shared_ptr<Group> boxVideo(const Json& video, TapListener listener);

// The statistics table from 76 below `ybox`: a block per run of one `grupo` ("H" home, "V"
// visitor; records of any other group are left out) with the team's logo and name, the column
// headings and rows 64 high (starter mark in `color1` for home, `color2` for visitor; "999": no
// number and the name in bold); then the button "VER DETALLES" ("STATS", `url` = the header's
// `stats`), 44 below where the next row would stand. Rows take no taps.
std::shared_ptr<Group> box(const Json& stats, const Json& header, TapListener listener);

}  // namespace korva::win
