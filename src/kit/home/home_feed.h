// The home feed: four sections stacked inside the home screen's scroll view, the hero story, the
// games strip, the news feed and the social strip. Each builder places its content on the shared
// cursor `yhome` of globals and returns one group whose tap targets carry the fields the home
// screen's click dispatch reads (`idx`, `tipo`, `nr`, `url`, `s1`).
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// Height of the games strip's rows and of the social strip.
inline constexpr double kHomeGameRow = 64;
inline constexpr double kHomeSocialHeight = 128;

// The hero: a full-width tap area ("H", `idx` 0, the document's `nr` and `surl`) as high as the
// hero picture at the content width, and the picture of kind "H" over it. Sets `yhome` to that
// height + bheight + soffset.
std::shared_ptr<Group> homeHero(const Json& doc, TapListener listener);

// The games strip: one 64-high row per game of `cal` ("G", `idx` from 1, `nr`, `url`, `s1`) with
// the visitor's logo and code at the left, the home team's at the right and the date with the
// score or the time (or the live picture) in the centre; a game in progress with points (`s1`
// "Y") has the live mark under its score. `yhome` grows by 64 per game. With `scores`, it also
// gives each game's score text (null for a game without points), in the order of `cal`.
std::shared_ptr<Group> homeCal(const Json& cal, TapListener listener,
                               std::vector<std::shared_ptr<Text>>* scores = nullptr);

// The news feed of the document's `news`, one slot per item from `yhome` down, with the
// advertisement slot after the item whose index is `adsOrder` when `ads` is 1; polls ("P", "K")
// come from the poll builders. Sets `yhome` to the bottom of the last slot.
std::shared_ptr<Group> homeNewsV3(const Json& doc, TapListener listener);

// The social strip: a 128-high shaded band at `yhome` with four buttons ("S", `idx` 1 to 4:
// Twitter, Facebook, Instagram, YouTube). Leaves `yhome` unchanged.
std::shared_ptr<Group> homeSocial(TapListener listener);

// The logo of a team code at a size folder ("128/ZEB.png"), or the neutral logo of that folder
// when the app has none for the code.
std::string teamLogo(int size, const std::string& code);

}  // namespace korva::win
