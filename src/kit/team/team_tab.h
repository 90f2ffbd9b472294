// What team_tab.cpp offers: `tab`, `selectTab`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The tab strip "JUEGOS", "ROSTER", "STATS" (tipo "T", `idx` 1 to 3) centred on `ycal` - 32,
// the first selected; sets `ycal` to the top of the tab content.
std::shared_ptr<Group> tab(const Json& doc, TapListener listener);

// Selects tab `idx` (1 to 3) of a strip built by `tab`: the greys change at once, the selection
// bar slides under it in 150 ms.
void selectTab(Group& strip, int idx);

}  // namespace korva::win
