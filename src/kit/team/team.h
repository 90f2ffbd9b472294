// The team page's builders: the moving header in two styles, the summary row of figures with the
// next game, the tab strip and the three lists under it (games, roster, player statistics).
// Every builder lays out from the cursors of globals (`ycal`) and returns one group whose tap
// targets carry `tipo` and, as needed, `idx`, `nr` and `sn`; inputs are read defensively.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The page's background grey and the grey of its rows and unselected tabs.
inline constexpr Color kPageGrey{15 / 255.0, 15 / 255.0, 15 / 255.0, 1};
inline constexpr Color kTeamRowGrey{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};

}  // namespace korva::win
