// The picture poll (item `tipo` "K"), drawn over its card's picture: two options side by side
// in a 64-high row 128 above the picture's bottom, the question above them and the vote button
// or the total on the picture's bottom line. Colours come from the item: `c1` boxes and bars,
// `c2` the vote button's (undrawn) area, `c3` option texts and percentages, `c4` the rest.
#include <algorithm>

#include "app/globals.h"
#include "app/loadsave.h"
#include "kit/home_poll.h"
#include "kit/home_poll_parts.h"
#include "kit/images.h"
#include "kit/values.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

using polls::Control;

constexpr double kRowHeight = 64;
constexpr double kRowAbove = 128;  // the row's top above the picture's bottom

Color itemColor(const Json& item, const char* key) {
  return globals().hexColor(text(item, key));
}

std::shared_ptr<Text> line(Group& g, const std::string& s, double x, double y, double width,
                           double size, const std::string& font, Color color,
                           TextAlign align = TextAlign::Center) {
  auto t = g.addText({.text = s,
                      .x = x,
                      .y = y,
                      .width = std::max(0.0, width),
                      .font = font,
                      .fontSize = size,
                      .align = align});
  t->fill = color;
  return t;
}

// The question with its bottom 20 above the row, and `head` with its bottom at the question's top.
void questionAbove(Group& g, const Json& item, double rowTop) {
  double w = rt().device().contentWidth;
  Color c4 = itemColor(item, "c4");
  auto q = line(g, text(item, "descrip"), 20, rowTop - 20, w - 40, polls::kQuestionSize,
                fonts::kBold, c4, TextAlign::Left);
  q->anchorX = 0;
  q->anchorY = 1;
  auto head = line(g, text(item, "head"), 20, q->y - q->height(), w - 40, polls::kSmallSize,
                   fonts::kRegular, c4, TextAlign::Left);
  head->anchorX = 0;
  head->anchorY = 1;
}

// A bar of the results: drawn 1 wide when computed narrower than 3.
double shownWidth(double width) {
  return width < 3 ? 1 : width;
}

// An option's text centred on its bar 5 below the bar's centre line, wrapped to the bar's width
// less 10; when that is more than 48 high, one line starting (option 1) or ending (option 2) 4
// inside the bar's outer end. Its percentage stands above it, bottom 5 below the text's top.
void optionOnBar(Group& g, const Json& item, int option, double left, double width, double mid,
                 double sum) {
  static const char* const keys[] = {"p1", "p2"};
  Color c3 = itemColor(item, "c3");
  double wrap = width - 10 > 0 ? width - 10 : 10;
  auto t = line(g, text(item, keys[option - 1]), left + width / 2, mid + 5, wrap,
                polls::kOptionSize, fonts::kRegular, c3);
  t->name = "pollOptionText";
  double anchor = 0.5;
  if (t->height() + 16 > kRowHeight) {
    t->setWrapWidth(0);
    anchor = option == 1 ? 0 : 1;
    t->anchorX = anchor;
    t->align = option == 1 ? TextAlign::Left : TextAlign::Right;
    t->x = option == 1 ? left + 4 : left + width - 4;
  }
  auto pct = line(g, polls::percent(polls::count(item, option), sum), t->x,
                  t->y - t->height() / 2 + 5, 0, polls::kPercentSize, fonts::kBold, c3);
  pct->anchorX = anchor;
  pct->anchorY = 1;
  pct->name = "pollPercent";
}

}  // namespace

std::shared_ptr<Group> homePollArt(double top, const Json& item, TapListener listener, int idx,
                                   double height) {
  double w = rt().device().contentWidth;
  double rowTop = top + height - kRowAbove;
  double mid = rowTop + kRowHeight / 2;
  double boxWidth = w / 2 - 15;
  auto group = makeGroup();
  group->name = "pollArt";
  questionAbove(*group, item, rowTop);

  std::shared_ptr<Control> boxes[2];
  static const char* const keys[] = {"p1", "p2"};
  for (int option = 1; option <= 2; ++option) {
    double left = option == 1 ? 10 : w - 10 - boxWidth;
    auto box = polls::newControl(*group, left, mid, boxWidth, kRowHeight);
    box->anchorX = 0;
    box->fill = Color{itemColor(item, "c1")};
    box->alpha = 0.9;
    box->name = "pollOption";
    box->set("idx", option);
    box->set("tipo", "K");
    box->set("nr", member(item, "nr"));
    if (listener) box->onTap = listener;
    line(*group, text(item, keys[option - 1]), left + boxWidth / 2, mid, boxWidth - 10,
         polls::kOptionSize, fonts::kRegular, itemColor(item, "c3"));
    boxes[option - 1] = box;
  }

  double buttonLine = top + height - 27;
  Color c4 = itemColor(item, "c4");
  auto exp = line(*group, text(item, "exp"), 15, buttonLine, w - 54, polls::kSmallSize,
                  fonts::kRegular, c4, TextAlign::Left);
  exp->anchorX = 0;
  exp->alpha = 0.4;

  auto button = polls::newControl(*group, w / 2, buttonLine, w / 4, 44);
  button->cornerRadius = 10;
  button->fill = Color{itemColor(item, "c2")};
  button->visible = false;
  button->hitTestableWhenHidden = true;
  button->name = "pollButton";
  button->set("idx", idx);
  button->set("tipo", "VOTE2");
  button->set("nr", member(item, "nr"));
  button->set("hh", height);
  button->set("yy", top);
  button->set("fpollIDX", -1);
  if (listener) button->onTap = listener;
  auto label = line(*group, "VOTAR", w / 2, buttonLine, 0, polls::kQuestionSize, fonts::kBold, c4);
  label->alpha = 0.5;
  button->label = label;
  for (const auto& box : boxes) box->btn = button;
  return group;
}

std::shared_ptr<Group> homePollArtChart(double top, const Json& item, TapListener listener, int,
                                        double height, bool redraw) {
  double w = rt().device().contentWidth;
  auto group = makeGroup();
  group->name = "pollArtChart";
  // The card's picture again, from the cache; a picture that never arrived is left out.
  std::string file = text(item, "img");
  if (redraw && fdownload(file)) {
    auto img = group->addImage(loadsave::safeFileName(file), BaseDir::Temporary,
                               w - globals().margin, height);
    img->x = w / 2;
    img->y = top + height / 2;
    img->name = "pollPicture";
  }

  double sum = polls::total(item);
  double usable = w - 30;
  double rowTop = top + height - kRowAbove;
  double mid = rowTop + kRowHeight / 2;
  double left = 11;
  for (int option = 1; option <= 2; ++option) {
    double width = shownWidth(polls::barWidth(polls::count(item, option), sum, usable));
    auto bar = group->addRect(left, mid, width, kRowHeight);
    bar->anchorX = 0;
    bar->fill = Color{itemColor(item, "c1")};
    bar->name = "pollBar";
    if (redraw) polls::grow(bar, width, option == 1 ? 100 : 300);
    optionOnBar(*group, item, option, left, width, mid, sum);
    left += width + 4;
  }
  questionAbove(*group, item, rowTop);
  line(*group, "TOTAL VOTOS: " + polls::countText(sum), w / 2, top + height - 32, 0,
       polls::kSmallSize, fonts::kBold, itemColor(item, "c4"));

  // Every tap on the card (and on the poll, should it reach above a short picture) goes to the
  // handler, so nothing beneath reacts.
  Bounds drawn = group->childExtent();
  double from = std::min(top, drawn.yMin), to = std::max(top + height, drawn.yMax);
  auto catcher = group->addRect(w / 2, (from + to) / 2, w, to - from);
  catcher->visible = false;
  catcher->hitTestableWhenHidden = true;
  catcher->name = "pollCatcher";
  if (listener) catcher->onTap = std::move(listener);
  return group;
}

void installPicturePolls() {
  PollBuilders& b = pollBuilders();
  b.form = [](double top, const Json& item, TapListener l, int idx, double h) {
    return homePollArt(top, item, std::move(l), idx, h);
  };
  b.chart = [](double top, const Json& item, TapListener l, int idx, double h) {
    return homePollArtChart(top, item, std::move(l), idx, h, false);
  };
}

}  // namespace korva::win
