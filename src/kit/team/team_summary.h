// What team_summary.cpp offers: `ring`, `teamSummary`, `teamNext`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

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

}  // namespace korva::win
