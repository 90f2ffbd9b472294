// What team_lists.cpp offers: `listPosition`, `teamgames`, `team`, `teamstats`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// A position in one of the document's lists: a whole number from 1, or a text that holds one;
// nothing for any other value.
std::optional<int> listPosition(const Json& value);

// The games list from `ycal`: group headings from `grupo`, the advertisement before the heading of
// group `adsOrder` when `ads` is 1, game rows ("G", `idx`, `nr`, `sn`). Sets `idxNext` of globals
// to the position of the last game whose `n` is 1, -1 without one.
std::shared_ptr<Group> teamgames(const Json& doc, TapListener listener);

// The roster from `ycal`: the notice `msg`, column headers, player rows ("R", `idx`) with photo.
std::shared_ptr<Group> team(const Json& roster, TapListener listener, const Json& doc);

// The player statistics from `ycal`: column headers, rows ("S", `idx`).
std::shared_ptr<Group> teamstats(const Json& stats, TapListener listener);

}  // namespace korva::win
