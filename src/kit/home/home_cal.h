// What home_cal.cpp offers: `homeCal`, `teamLogo`.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The games strip: one 64-high row per game of `cal` ("G", `idx` from 1, `nr`, `url`, `s1`) with
// the visitor's logo and code at the left, the home team's at the right and the date with the
// score or the time (or the live picture) in the centre; a game in progress with points (`s1`
// "Y") has the live mark under its score. `yhome` grows by 64 per game. With `scores`, it also
// gives each game's score text (null for a game without points), in the order of `cal`.
std::shared_ptr<Group> homeCal(const Json& cal, TapListener listener,
                               std::vector<std::shared_ptr<Text>>* scores = nullptr);

// The logo of a team code at a size folder ("128/ZEB.png"), or the neutral logo of that folder
// when the app has none for the code.
std::string teamLogo(int size, const std::string& code);

}  // namespace korva::win
