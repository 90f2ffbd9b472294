#include "kit/lists/tickets.h"

#include "kit/common/rows.h"
#include "kit/common/values.h"

namespace korva::win {

namespace {
constexpr double kArrowLane = 44;  // the right edge's strip where a row's arrow stands
constexpr int kTicketLines = 2;
}  // namespace

std::shared_ptr<Group> tickets(const Json& offers, TapListener listener) {
  auto g = makeGroup();
  g->name = "tickets";
  if (!offers.is_array()) return g;
  double w = rows::contentWidth();
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const Json& offer = offers[i];
    double top = 74 * static_cast<double>(i);
    double y = top + 37;
    std::string url = text(offer, "url");
    auto target = rows::band(*g, y, 74, style::kRowGrey);
    target->set("idx", static_cast<int>(i) + 1);
    target->set("nr", text(offer, "nr"));
    target->set("url", url);
    if (!url.empty()) target->onTap = listener;
    rows::logo(*g, text(offer, "ioc"), 64, 37, y, 50);
    rows::hairline(*g, top + 74 - 7 + 1);
    // The text's first line sits on the row's centre line; a longer text wraps to a second line
    // (what the row has room for) and ends there in an ellipsis. Beside the arrow it ends before
    // the arrow.
    double width = url.empty() ? w - 80 : w - 80 - kArrowLane;
    auto label = rows::left(*g, text(offer, "descrip"), 80, top + 27, width, style::kCellSize,
                            fonts::kBold, kTicketLines);
    label->anchorY = 0;
    if (!url.empty()) rows::arrow(*g, w - 22, y);
  }
  return g;
}

}  // namespace korva::win
