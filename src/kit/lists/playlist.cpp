/*
 * Stacks one block per playlist record in a single group, with a running `y` as the block's top.
 * The thumbnail's height follows from the record's own size, and the tap area, the title and the
 * next block are placed from it. Input that is no array gives an empty group.
 */
#include "kit/lists/playlist.h"

#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/pictures/picture.h"

namespace korva::win {

namespace {
constexpr int kTitleLines = 3;
}  // namespace

std::shared_ptr<Group> playlist(const Json& records, TapListener listener) {
  auto g = makeGroup();
  g->name = "playlist";
  if (!records.is_array()) return g;
  double w = rows::contentWidth();
  double y = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& record = records[i];
    int idx = static_cast<int>(i) + 1;
    double h = sizeRule(number(record, "ww"), number(record, "hh"), w - 20);
    auto target = rows::band(*g, y + (h + 64) / 2, h + 64, style::kRowGrey);
    target->set("idx", idx);
    target->set("url", text(record, "url"));
    target->onTap = listener;
    // At most the lines that fit in the 64 below the thumbnail.
    auto title = rows::left(*g, text(record, "descrip"), 20, y + h + 5, w - 40, style::kCellSize,
                            fonts::kRegular, kTitleLines);
    title->anchorY = 0;
    title->name = "title";
    Picture p = itemPicture(record, idx, {w / 2, y + h / 2}, g, "TOR", listener);
    p.address = text(record, "imgURL");
    // With an empty `address` requestPicture would build one from the file name instead, so
    // nothing is requested then.
    if (h > 0 && !p.address.empty()) requestPicture(std::move(p), Completion::NetAll);
    // With `h` 168 the tap area is 232 high and the next row starts at 242, which leaves a gap of
    // 10.
    y += h + 74;
  }
  return g;
}

}  // namespace korva::win
