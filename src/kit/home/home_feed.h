// The home feed: four sections stacked inside the home screen's scroll view, the hero story, the
// games strip, the news feed and the social strip. Each builder places its content on the shared
// cursor `yhome` of globals and returns one group whose tap targets carry the fields the home
// screen's click dispatch reads (`idx`, `tipo`, `nr`, `url`, `s1`). The builders are declared
// beside their sources (home_hero.h, home_cal.h, home_news.h, home_social.h); this header holds
// the sizes the sections share with the home screen.
#pragma once

namespace korva::win {

// Height of the games strip's rows and of the social strip.
inline constexpr double kHomeGameRow = 64;
inline constexpr double kHomeSocialHeight = 128;

}  // namespace korva::win
