// The team page's tab strip: three tabs and the selection bar under the selected one.
#include "kit/team/team_tab.h"

#include <cmath>

#include "app/convertcolor.h"
#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/team/team.h"
#include "kit/team/team_lists.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr const char* kLabels[] = {"JUEGOS", "ROSTER", "STATS"};

double tabWidth() {
  return rows::contentWidth() / 3 - 10;
}

// Tabs stand 10 apart with 5 free at both ends. At a content width of 330 each is 100 wide, with
// centres at 55, 165 and 275.
double tabCentre(int idx) {
  double tw = tabWidth();
  return tw / 2 + 5 + (idx - 1) * (tw + 10);
}

}  // namespace

std::shared_ptr<Group> tab(const Json& doc, TapListener listener) {
  Globals& g = globals();
  double w = rows::contentWidth();
  double tw = tabWidth();
  // With `ycal` 200 the strip is centred on 168 and covers 146 to 190, and `ycal` becomes 212.
  // Each call moves it 12 down, so call this once, before the lists that start from `ycal`.
  double cy = g.ycal - 32;
  auto group = makeGroup();
  group->name = "tabs";
  for (int idx = 1; idx <= 3; ++idx) {
    double x = tabCentre(idx);
    auto target = group->addRect(x, cy, tw, 44);
    target->fill = idx == 1 ? kPageGrey : kTeamRowGrey;
    target->set("tipo", "T");
    target->set("idx", idx);
    target->onTap = listener;
    target->name = "tab";
    rows::centred(*group, kLabels[idx - 1], x, cy, 0, style::kCellSize, fonts::kDisplay);
  }
  auto bar = group->addRect(tabCentre(1), cy + 18, w / 3 - 20, 4);
  bar->fill = convertcolor::readable(convertcolor::hex(text(doc, "color")), kPageGrey);
  bar->name = "tabBar";
  g.ycal = cy + 44;
  return group;
}

void selectTab(Group& strip, int idx) {
  // Any other index leaves the strip as it is.
  if (idx < 1 || idx > 3) return;
  for (const auto& child : strip.children()) {
    if (child->name == "tab") {
      // `idx` was stored as a number but is read back as text, hence the comparison of texts.
      child->fill = child->fieldText("idx") == std::to_string(idx) ? kPageGrey : kTeamRowGrey;
    } else if (child->name == "tabBar") {
      // A slide still running is cancelled first; otherwise two tweens would move the bar's x at
      // once after quick taps.
      rt().tweens().cancelTarget(child.get());
      rt().tweens().to(child, {.x = tabCentre(idx), .time = 150});
    }
  }
}

}  // namespace korva::win
