// The calendar's pieces: the date tab, the game row slots, the ad banner, the month tab, the
// month grid, the team overlay and the team selector. Each builder returns one group; the
// calendar screen moves these groups, fills and hides their elements and finds them by their
// place in the group, so the order of the elements (the indices below, from 0) is part of each
// builder's contract. Inputs are read defensively: a missing or mistyped field reads as empty.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// Colours of the calendar: the rows and day cells, the blank cells before day 1, the selected
// day's cell and the banner's ground.
inline constexpr Color kCalRowGrey{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};
inline constexpr Color kCalBlankGrey{20 / 255.0, 20 / 255.0, 20 / 255.0, 1};
inline constexpr Color kCalSelectedRed{1, 30 / 255.0, 30 / 255.0, 1};
inline constexpr Color kCalBannerGrey{15 / 255.0, 15 / 255.0, 15 / 255.0, 1};

// Height of a game row slot and the number of slots built at the least and at the most (a day
// of a document with more games shows its first 48).
inline constexpr double kCalSlotHeight = 128;
inline constexpr std::size_t kCalMinSlots = 5;
inline constexpr std::size_t kCalMaxSlots = 48;
// Day records of a month beyond the 31st are not drawn nor selected.
inline constexpr int kCalMaxDays = 31;
// Type size of a slot's centre text (score or time), smaller when the text is wide.
inline constexpr double kCalCentreSize = 22;

// Elements of the date tab and of the month tab.
namespace caltabAt {
inline constexpr std::size_t area = 0, text = 1, glyph = 2, prevArea = 3, prevGlyph = 4,
                             nextArea = 5, nextGlyph = 6;
}
namespace calmestabAt {
inline constexpr std::size_t area = 0, text = 1, prevArea = 2, prevGlyph = 3, nextArea = 4,
                             nextGlyph = 5;
}
// Elements of a game row slot.
namespace slotAt {
inline constexpr std::size_t tapArea = 0, separator = 1, visitorLogo = 2, homeLogo = 3, centre = 4,
                             visitorCode = 5, homeCode = 6, venue = 7, tv1 = 8, buy = 9, live = 10,
                             tv2 = 11, liveMark = 12;
}
// The rectangle of day d (from 1) in the month grid: after the seven weekday headings, each
// cell is a rectangle followed by its text.
inline std::size_t dayCellAt(int mesoffset, int day) {
  return static_cast<std::size_t>(7 + 2 * (mesoffset + day) - 2);
}

// The number of game row slots a calendar needs: its busiest day's games, never fewer than five
// (nor more than kCalMaxSlots).
std::size_t calSlotCount(const Json& months);

// The date tab: a 64-high row centred at y = 37 (date area "M" with the text "FECHA" and the
// calendar glyph, previous-day square "P" at the left edge, next-day square "N" at the right).
// Sets `ycal` to 111, the base line of the first game slot. `months` is not read.
std::shared_ptr<Group> caltab(const Json& months, TapListener listener);
// Puts a label into the date tab, the calendar glyph just left of it, the pair centred across
// the screen.
void calSetDate(Group& tab, const std::string& label);

// The game row slots, one group per slot, slot i's base line at `ycal` + (i - 1) x 128: as many
// as the busiest day of `months` needs (at least five). Tap area "G" (`idx` i, `nr` "", `sn` "N",
// `url` ""), buy button "STREAM" through `buyListener`, and last the live mark of a game in
// progress with points (hidden until a game fills the slot).
std::shared_ptr<Group> gamesV2(const Json& months, TapListener listener, TapListener buyListener);

// The ad banner ("AD") at the bottom edge of the safe area with its picture `adsImg` of kind
// "AD", or an empty group when `ads` is not 1. A zero or missing `aw` or `ah` gives a banner
// 20 high with no picture request.
std::shared_ptr<Group> calAds(const Json& doc, TapListener listener);

// The month tab: a 64-high row centred at y = 44 + `soffset` + 37 (month area "M" with the text
// "MES", previous-month square "P", next-month square "N"). The first argument is not read.
std::shared_ptr<Group> calmestab(const Json& ignored, TapListener listener);
// The month text of a month tab built by `calmestab`, which the calendar sets to the month
// shown; null for a group that is no month tab.
Text* calmestabText(const Group& tab);

// The month grid of the day records `days` below the top reference `ycal`, `mesoffset` blank
// cells first: seven weekday headings, then a rectangle and a text per cell (day cells "D" with
// `idx` d take taps). Sets `ycal` to the centre line of its last row + R + 10.
std::shared_ptr<Group> cal2(const Json& days, TapListener listener);

// The team overlay: for each game of team `code` in `days`, the visitor's and the home team's
// small logos in that day's cell (a further game of the day one step lower), fading in over
// 500 ms. It takes no taps.
std::shared_ptr<Group> cal2Team(const Json& days, const std::string& code);

// The team selector at the bottom of the screen: a backdrop fading from transparent slate to
// opaque, then per team a transparent tap square (`idx`, `nr`, `ioc`) and its logo, six to a
// row. Past twelve teams the rows grow upward so that none falls below the screen.
std::shared_ptr<Group> calTeams(const Json& teams, TapListener listener);

}  // namespace korva::win
