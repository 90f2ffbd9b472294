#include "kit/lists/teams.h"

#include "kit/common/rows.h"
#include "kit/common/values.h"

namespace korva::win {

namespace {
constexpr double kArrowLane = 44;  // the right edge's strip where a row's arrow stands
}  // namespace

std::shared_ptr<Group> teamsV2(const Json& list, TapListener listener) {
  auto g = makeGroup();
  g->name = "teams";
  if (!list.is_array()) return g;
  double w = rows::contentWidth();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& team = list[i];
    double y = 37 + 74 * static_cast<double>(i);
    auto target = rows::band(*g, y, 74, style::kRowGrey);
    target->set("idx", static_cast<int>(i) + 1);
    target->set("nr", team.is_object() && team.contains("nr") ? team["nr"] : Json(""));
    target->onTap = listener;
    rows::logo(*g, text(team, "ioc"), 64, 37, y, 50);
    // The name ends before the arrow, shortened to fit.
    rows::left(*g, text(team, "descrip"), 80, y, w - 80 - kArrowLane, style::kCellSize + 1,
               fonts::kBold);
    rows::arrow(*g, w - 22, y);
    rows::hairline(*g, y + 31);
  }
  return g;
}

}  // namespace korva::win
