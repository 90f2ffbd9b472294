/*
 * Builds the news cards and the category rows, each into a group of its own. The cards have
 * varying heights, so a running cursor places them and their end is left in the shared `lastY`;
 * the category rows have a fixed height and are placed from their index alone, without touching
 * `lastY`.
 */
#include "kit/news/news.h"

#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {
constexpr double kCardsTop = 30;  // the first card's top, and the space below every card
constexpr double kListEnd = 32;   // below the last card's space
constexpr double kCategoryRow = 64;
}  // namespace

std::shared_ptr<Group> newsV6(const Json& news, TapListener listener) {
  Globals& g = globals();
  double w = rows::contentWidth();
  auto group = makeGroup();
  group->name = "newsCards";
  double cursor = kCardsTop;
  if (news.is_array()) {
    for (std::size_t i = 0; i < news.size(); ++i) {
      const Json& item = news[i];
      int idx = static_cast<int>(i) + 1;
      // The same width that netWidth gives for kind "N6", so the tap area is exactly as high as
      // the picture.
      double h = sizeRule(number(item, "ww"), number(item, "hh"), w - g.margin);
      auto card = group->addRect(w / 2, cursor + h / 2, w, h);
      card->visible = false;
      // The card is never drawn; without this flag a hidden rectangle would not take taps.
      card->hitTestableWhenHidden = true;
      card->name = "card";
      card->set("idx", idx);
      card->set("tipo", "N");
      card->set("nr", member(item, "nr"));
      card->set("url", member(item, "url"));
      if (listener) card->onTap = listener;
      // The result is not needed: the card keeps its place and its tap area even when no picture
      // can be requested.
      requestPicture(itemPicture(item, idx, {w / 2, cursor + h / 2}, group, "N6", listener),
                     Completion::Net);
      cursor += h + kCardsTop;
    }
  }
  // Also set for an empty or mistyped list, where it is 30 + 32 = 62. One card 168 high gives 30 +
  // 168 + 30 + 32 = 260.
  g.lastY = cursor + kListEnd;
  return group;
}

std::shared_ptr<Group> newsCat(const Json& cats, const Json&, TapListener listener) {
  double w = rows::contentWidth();
  auto group = makeGroup();
  group->name = "newsCategories";
  if (!cats.is_array()) return group;
  for (std::size_t i = 0; i < cats.size(); ++i) {
    // The row's centre: 32 for the first row, 96 for the second.
    double y = kCategoryRow / 2 + kCategoryRow * static_cast<double>(i);
    auto row = rows::band(*group, y, kCategoryRow, style::kRowGrey);
    row->name = "category";
    row->set("idx", static_cast<int>(i) + 1);
    if (listener) row->onTap = listener;
    auto name = group->addText({.text = text(cats[i], "name"),
                                .x = w - 15,
                                .y = y,
                                .fontSize = style::kCellSize + 1,
                                .align = TextAlign::Right});
    name->anchorX = 1;
    name->fill = Color{style::kWhite};
    rows::hairline(*group, y + kCategoryRow / 2);
  }
  return group;
}

}  // namespace korva::win
