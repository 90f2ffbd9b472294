/*
 * Lays headings and picture rows down one group with a running `y`, which is the centre of a
 * heading but the top edge of a picture. Each row's height comes from the item's size, and the
 * picture itself arrives through requestPicture.
 */
#include "kit/lists/torneos.h"

#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/pictures/picture.h"

namespace korva::win {

std::shared_ptr<Group> torneos(const Json& items, TapListener listener) {
  auto g = makeGroup();
  g->name = "torneos";
  if (!items.is_array()) return g;
  double w = rows::contentWidth();
  double y = 32;
  std::string previous;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Json& item = items[i];
    int idx = static_cast<int>(i) + 1;
    std::string ma = text(item, "ma");
    // The test on `i` gives the first item a heading even when its `ma` is empty. Only neighbours
    // are compared, so a value that comes back later gets a new heading.
    if (i == 0 || ma != previous) {
      auto heading = makeRect(w / 2, y, w - 10, 44);
      heading->fill = Color{style::kBandGrey};
      heading->name = "heading";
      g->insert(0, heading);  // behind everything else
      rows::left(*g, ma, 15, y, w - 30, style::kHeadingSize, fonts::kBold)->name = "headingText";
      y += 64;
    }
    previous = ma;
    double h = sizeRule(number(item, "ww"), number(item, "hh"), w - 20);
    auto target = rows::band(*g, y - 32 + (h + 32) / 2, h + 32, style::kRowGrey);
    target->set("idx", idx);
    target->set("url", text(item, "url"));
    target->set("nr", text(item, "nr"));
    target->onTap = listener;
    if (h > 0)
      requestPicture(itemPicture(item, idx, {w / 2, y + h / 2}, g, "TOR", listener),
                     Completion::NetAll);
    // With `y` 96 and `h` 168 the tap area spans 64 to 264; the next `y` is 298, so its area
    // starts at 266.
    y += h + 34;
  }
  return g;
}

}  // namespace korva::win
