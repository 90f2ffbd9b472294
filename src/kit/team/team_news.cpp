#include "kit/team/team_news.h"

#include <algorithm>

#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/news/news.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr double kTitleBox = 78;   // the title's box; longer titles are cut at its bottom
constexpr double kTitleSize = 16;  // the title, larger than the head line
constexpr double kTextLeft = 115;

std::shared_ptr<Text> topLeft(Group& g, const std::string& s, double y, double width, double size,
                              const std::string& font, Color color) {
  auto t = g.addText({.text = s,
                      .x = kTextLeft,
                      .y = y,
                      .width = std::max(1.0, width),
                      .font = font,
                      .fontSize = size});
  t->anchorX = 0;
  t->anchorY = 0;
  t->fill = color;
  return t;
}

// As many lines of the text's font as fit in `height`: the title box shows that many at most,
// the last ending in an ellipsis when the title is longer.
int linesIn(const Text& t, double height) {
  double line = textMeasurer() ? rows::lineHeight(t.font(), t.fontSize()) : 0;
  return line > 0 ? std::max(1, toInt(height / line)) : 0;
}

}  // namespace

std::shared_ptr<Group> teamNews(const Json& news, TapListener listener) {
  Globals& g = globals();
  double w = rows::contentWidth();
  auto group = makeGroup();
  group->name = "teamNews";
  double cursor = g.ycal - 70;
  if (news.is_array()) {
    for (std::size_t i = 0; i < news.size(); ++i) {
      const Json& item = news[i];
      int idx = static_cast<int>(i) + 1;
      cursor += 50;
      double top = cursor - ybox / 2;
      auto area = group->addRect(w / 2, cursor, w, ybox);
      area->visible = false;
      area->hitTestableWhenHidden = true;
      area->name = "story";
      area->set("idx", idx);
      area->set("tipo", "N");
      area->set("nr", member(item, "nr"));
      area->set("url", member(item, "url"));
      if (listener) area->onTap = listener;

      auto head = topLeft(*group, text(item, "head"), top + 4, w - 145, style::kLabelSize,
                          fonts::kRegular, style::kLabelGrey);
      double headBottom = top + 4 + (head->text().empty() ? 0 : head->height());
      auto title = topLeft(*group, text(item, "title"), headBottom + 5, w - 140, kTitleSize,
                           fonts::kBold, style::kWhite);
      title->name = "title";
      title->setMaxLines(linesIn(*title, kTitleBox));

      // The thumbnail is square whatever the document's size says, so it is asked at its slot.
      double side = ybox - 10;
      Picture p = itemPicture(item, idx, {57.5, cursor}, group, "T", listener);
      p.ww = side;
      p.hh = side;
      requestPicture(std::move(p), Completion::Net);

      rows::arrow(*group, w - 12, cursor);
      cursor += 50 + (kTitleBox > 64 ? kTitleBox : 15);
    }
  }
  g.yhome = cursor;
  return group;
}

}  // namespace korva::win
