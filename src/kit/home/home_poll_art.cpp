// The picture poll (item `tipo` "K"), drawn over its card's picture: two options side by side
// in a 64-high row 128 above the picture's bottom, the question above them and the vote button
// or the total on the picture's bottom line. Colours come from the item: `c1` boxes and bars,
// `c2` the vote button's (undrawn) area, `c3` option texts and percentages, `c4` the rest.
#include "kit/home/home_poll_art.h"

#include <algorithm>

#include "app/globals.h"
#include "app/loadsave.h"
#include "kit/common/values.h"
#include "kit/home/home_poll_parts.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

using polls::Control;

constexpr double kRowHeight = 64;
constexpr double kRowAbove = 128;  // the row's top above the picture's bottom
constexpr double kExpGap = 6;      // between `exp` and the vote button's area
constexpr int kExpLines = 2;

Color itemColor(const Json& item, const char* key) {
  return globals().hexColor(text(item, key));
}

std::shared_ptr<Text> line(Group& g, const std::string& s, double x, double y, double width,
                           double size, const std::string& font, Color color,
                           TextAlign align = TextAlign::Center, int maxLines = 0) {
  auto t = g.addText({.text = s,
                      .x = x,
                      .y = y,
                      .width = std::max(0.0, width),
                      .font = font,
                      .fontSize = size,
                      .align = align,
                      .maxLines = maxLines});
  t->fill = color;
  return t;
}

// The question with its bottom 20 above the row, and `head` with its bottom at the question's top.
void questionAbove(Group& g, const Json& item, double rowTop) {
  double w = rt().device().contentWidth;
  Color c4 = itemColor(item, "c4");
  auto q = line(g, text(item, "descrip"), 20, rowTop - 20, w - 40, polls::kQuestionSize,
                fonts::kBold, c4, TextAlign::Left, polls::kPictureQuestionLines);
  q->anchorX = 0;
  q->anchorY = 1;
  auto head = line(g, text(item, "head"), 20, q->y - q->height(), w - 40, polls::kSmallSize,
                   fonts::kRegular, c4, TextAlign::Left, polls::kSmallLines);
  head->anchorX = 0;
  head->anchorY = 1;
}

// A bar of the results: drawn 1 wide when computed narrower than 3.
double shownWidth(double width) {
  return width < 3 ? 1 : width;
}

// The results' option texts. Each is centred on its bar 5 below the bar's centre line, wrapped
// to the bar's width less 10; when that is more than 48 high, it is one line starting (option 1)
// or ending (option 2) 4 inside the bar's outer end, shortened so that it stays on the screen
// and clear of the other option's text. With no votes at all the bars are slivers: each text
// stands in its half of the row instead, as on the vote form. A percentage stands above each
// text, its bottom 5 below the text's top.
class OptionTexts {
 public:
  OptionTexts(Group& g, const Json& item, double mid, double sum)
      : g_(g), item_(item), mid_(mid), sum_(sum), w_(rt().device().contentWidth) {}

  void place(const double left[2], const double width[2]) {
    for (int i = 0; i < 2; ++i) {
      if (sum_ > 0)
        onBar(i, left[i], width[i]);
      else
        inHalf(i);
    }
    if (sum_ > 0) clearOfEachOther(left[1] + width[1]);
    for (int i = 0; i < 2; ++i) percent(i);
  }

 private:
  static constexpr double kInset = 4, kGap = 8, kEdge = 15, kMinLane = 20;
  Group& g_;
  const Json& item_;
  double mid_, sum_, w_;
  std::shared_ptr<Text> text_[2];
  bool oneLine_[2] = {false, false};

  std::string option(int i) const { return text(item_, i == 0 ? "p1" : "p2"); }
  Color c3() const { return itemColor(item_, "c3"); }

  void onBar(int i, double left, double width) {
    double wrap = width - 10 > 0 ? width - 10 : 10;
    // Three lines are more than 48 high: the ceiling does not change which form it takes.
    auto t = line(g_, option(i), left + width / 2, mid_ + 5, wrap, polls::kOptionSize,
                  fonts::kRegular, c3(), TextAlign::Center, polls::kOptionLines);
    t->name = "pollOptionText";
    if (t->height() + 16 > kRowHeight) {
      oneLine_[i] = true;
      t->setMaxLines(1);
      t->anchorX = i == 0 ? 0 : 1;
      t->align = i == 0 ? TextAlign::Left : TextAlign::Right;
      t->x = i == 0 ? left + kInset : left + width - kInset;
    }
    text_[i] = t;
  }

  void inHalf(int i) {
    double half = w_ / 2 - 15;
    double left = i == 0 ? 10 : w_ - 10 - half;
    auto t = line(g_, option(i), left + half / 2, mid_ + 5, half - 10, polls::kOptionSize,
                  fonts::kRegular, c3(), TextAlign::Center, 2);
    t->name = "pollOptionText";
    text_[i] = t;
  }

  // The one-line texts get the room between the screen's edges and the other text.
  void clearOfEachOther(double end2) {
    double start1 = text_[0]->x, lane1End = w_ - kEdge;
    double lane2Start = kEdge;
    if (oneLine_[0] && oneLine_[1]) {
      lane1End = w_ / 2 - kGap / 2;
      lane2Start = w_ / 2 + kGap / 2;
    } else if (oneLine_[0]) {
      lane1End = inkOf(*text_[1]).xMin - kGap;
    } else if (oneLine_[1]) {
      lane2Start = inkOf(*text_[0]).xMax + kGap;
    }
    if (oneLine_[0]) text_[0]->setWrapWidth(std::max(kMinLane, lane1End - start1));
    if (oneLine_[1]) {
      double end = std::min(end2 - kInset, w_ - kEdge);
      text_[1]->x = end;
      text_[1]->setWrapWidth(std::max(kMinLane, end - std::max(lane2Start, kEdge)));
    }
  }

  // The extent of a text's lines in the group's coordinates.
  static Bounds inkOf(const Text& t) {
    Bounds b = t.localInk();
    return {t.x + b.xMin, t.y + b.yMin, t.x + b.xMax, t.y + b.yMax};
  }

  void percent(int i) {
    const Text& t = *text_[i];
    Bounds ink = inkOf(t);
    double x = oneLine_[i] ? (i == 0 ? ink.xMin : ink.xMax) : t.x;
    auto pct = line(g_, polls::percent(polls::count(item_, i + 1), sum_), x,
                    t.y - t.height() / 2 + 5, 0, polls::kPercentSize, fonts::kBold, c3());
    pct->anchorX = oneLine_[i] ? (i == 0 ? 0 : 1) : 0.5;
    pct->anchorY = 1;
    pct->name = "pollPercent";
  }
};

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
         polls::kOptionSize, fonts::kRegular, itemColor(item, "c3"), TextAlign::Center,
         polls::kOptionLines);
    boxes[option - 1] = box;
  }

  double buttonLine = top + height - 27;
  Color c4 = itemColor(item, "c4");
  // Left of the vote button's area (W/4 wide on the centre line), so "VOTAR" never covers it.
  double expWidth = w / 2 - w / 8 - 15 - kExpGap;
  auto exp = line(*group, text(item, "exp"), 15, buttonLine, expWidth, polls::kSmallSize,
                  fonts::kRegular, c4, TextAlign::Left, kExpLines);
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
  double lefts[2], widths[2];
  double left = 11;
  for (int option = 1; option <= 2; ++option) {
    double width = shownWidth(polls::barWidth(polls::count(item, option), sum, usable));
    auto bar = group->addRect(left, mid, width, kRowHeight);
    bar->anchorX = 0;
    bar->fill = Color{itemColor(item, "c1")};
    bar->name = "pollBar";
    if (redraw) polls::grow(bar, width, option == 1 ? 100 : 300);
    lefts[option - 1] = left;
    widths[option - 1] = width;
    left += width + 4;
  }
  OptionTexts(*group, item, mid, sum).place(lefts, widths);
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
