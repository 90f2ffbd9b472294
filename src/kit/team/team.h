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

// The page's face for a text: the seven-segment score face for texts of digits only (figures,
// records, scores: digits, ".", "-", ":", blanks and line breaks), the display face otherwise.
const std::string& figureFont(const std::string& text);

// A position in one of the document's lists: a whole number from 1, or a text that holds one;
// nothing for any other value.
std::optional<int> listPosition(const Json& value);

// The header, floor(W / 3) + 44 + soffset high: the team colour, eight drifting stripes, the
// logo "256/" + `ioc`, the name, the record, the coach and the back arrow ("Arrow.png", with
// `back` on its taps). Style 2 adds the drifting watermarks `name` (capitals) and `nick2`. Both
// set `ycal` to 1.5 x floor(W / 3) + 49 + soffset.
std::shared_ptr<Group> teamtop(const Json& doc, TapListener back);
std::shared_ptr<Group> teamtop2(const Json& doc, TapListener back);
// The header of the style `animformat` asks: 2 the second, anything else the first.
std::shared_ptr<Group> teamHeader(int animformat, const Json& doc, TapListener back);

// One circular figure centred on (x, y): a white disc, 36 coloured wedges showing `fraction`
// (clamped to 0..1, not a number reads 0) clockwise from twelve o'clock, a grey centre with the
// value and the label, and a frame that trims the wedges to a circle.
std::shared_ptr<Group> ring(double x, double y, const std::string& value, const std::string& label,
                            double radius, double fraction, const std::string& color);

// The summary row centred on ys: the points disc and the rings "FG%" and "3pt%" from the last
// `stats` row (with no `stats`: "0" and full rings).
std::shared_ptr<Group> teamSummary(const Json& doc, double ys);
// The next-game block right of the summary row, centred on ys: the date and "vs " or "@ " with
// the other team's code under the label "PRÓXIMO", when `idxNext` of globals (which `teamgames`
// sets) names a game of `cal`; an empty group otherwise.
std::shared_ptr<Group> teamNext(const Json& doc, double ys);

// The tab strip "JUEGOS", "ROSTER", "STATS" (tipo "T", `idx` 1 to 3) centred on `ycal` - 32,
// the first selected; sets `ycal` to the top of the tab content.
std::shared_ptr<Group> tab(const Json& doc, TapListener listener);
// Selects tab `idx` (1 to 3) of a strip built by `tab`: the greys change at once, the selection
// bar slides under it in 150 ms.
void selectTab(Group& strip, int idx);

// The games list from `ycal`: group headings from `grupo`, the advertisement before the heading of
// group `adsOrder` when `ads` is 1, game rows ("G", `idx`, `nr`, `sn`). Sets `idxNext` of globals
// to the position of the last game whose `n` is 1, -1 without one.
std::shared_ptr<Group> teamgames(const Json& doc, TapListener listener);
// The roster from `ycal`: the notice `msg`, column headers, player rows ("R", `idx`) with photo.
std::shared_ptr<Group> team(const Json& roster, TapListener listener, const Json& doc);
// The player statistics from `ycal`: column headers, rows ("S", `idx`).
std::shared_ptr<Group> teamstats(const Json& stats, TapListener listener);

}  // namespace korva::win
