// The team page's header: the team colour, stripes that drift across it without end, the logo,
// the name, the record and the coach, the back arrow, and in style 2 two drifting watermarks.
#include "kit/team/team_header.h"

#include <cmath>

#include "app/convertcolor.h"
#include "app/globals.h"
#include "kit/common/bar.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "kit/team/team_lists.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr double kStripeWidths[] = {44, 64, 128, 128, 256};
constexpr double kStripeAlphas[] = {0.2, 0.3, 0.1, 0.25};
constexpr double kCycleMs[] = {15000, 14500, 13000, 11000, 10000, 16000};
constexpr Easing kCycleEasings[] = {Easing::OutBounce, Easing::OutCubic, Easing::OutInElastic};
constexpr int kStripes = 8;

// N is deduced from the array, so a list can grow or shrink without touching its callers. Both
// bounds of the draw count, hence N - 1.
template <class T, std::size_t N>
const T& pick(const T (&list)[N]) {
  return list[static_cast<std::size_t>(rt().random().between(0, static_cast<int>(N) - 1))];
}

// At a content width of 320 this is 106 + 44 = 150, plus `soffset`.
double headerHeight() {
  return std::floor(rows::contentWidth() / 3) + 44 + globals().soffset;
}

// One crossing of a stripe w wide; the next begins when it ends, until the stripe is gone or its
// tween is cancelled.
void stripeCycle(const std::weak_ptr<DisplayObject>& handle, double w) {
  // The tween's callback holds only the weak handle, so a removed header is not kept alive by its
  // own animation; the chain ends here at the next completion.
  auto stripe = alive(handle);
  if (!stripe) return;
  double width = rows::contentWidth();
  stripe->x = -w / 2;
  TweenParams p;
  p.time = pick(kCycleMs);
  stripe->alpha = pick(kStripeAlphas);
  Easing easing = pick(kCycleEasings);
  // An even draw decides the direction. On a width of 320 a stripe 64 wide runs right from -32 to
  // 352, with the drawn easing, or left from 384 to -352. Both ends lie outside the screen, so the
  // jump to a new start and the change of alpha are not seen.
  if (rt().random().between(0, 1) == 0) {
    p.x = width + w / 2;
    p.easing = easing;
  } else {
    stripe->x = width + w;
    p.x = -(width + w / 2);
  }
  p.onComplete = [handle, w] { stripeCycle(handle, w); };
  rt().tweens().to(stripe, std::move(p));
}

// One crossing of a watermark: even cycles ease from where it stands to x = W, odd ones jump
// past the right edge and run linearly to x = -W.
void watermarkCycle(const std::weak_ptr<DisplayObject>& handle, int cycle) {
  auto mark = alive(handle);
  if (!mark) return;
  double width = rows::contentWidth();
  TweenParams p;
  p.time = pick(kCycleMs);
  Easing easing = pick(kCycleEasings);
  // x is the mark's left edge (`anchorX` 0). On a width of 320, cycle 0 goes from 0 to 320, cycle
  // 1 from 320 plus the mark's own width to -320, and cycle 2 from there back to 320.
  if (cycle % 2 == 0) {
    p.x = width;
    p.easing = easing;
  } else {
    mark->x = width + mark->width();
    p.x = -width;
  }
  p.onComplete = [handle, cycle] { watermarkCycle(handle, cycle + 1); };
  rt().tweens().to(mark, std::move(p));
}

std::shared_ptr<Text> whiteText(Group& g, const std::string& s, double x, double y, double width,
                                const std::string& font, double size, TextAlign align) {
  auto t = g.addText(
      {.text = s, .x = x, .y = y, .width = width, .font = font, .fontSize = size, .align = align});
  t->fill = Color{style::kWhite};
  return t;
}

void watermark(Group& g, const std::string& s, double size, double alpha, double y,
               double anchorY) {
  auto t = whiteText(g, s, 0, y, 0, figureFont(s), size, TextAlign::Left);
  t->anchorX = 0;
  t->anchorY = anchorY;
  t->alpha = alpha;
  t->name = "watermark";
  watermarkCycle(t, 0);
}

// Children are added from back to front: background, stripes, watermarks, logo, texts, arrow.
// Moving a block changes what covers what.
std::shared_ptr<Group> header(const Json& doc, TapListener back, bool watermarks) {
  Globals& g = globals();
  double w = rows::contentWidth();
  double hh = headerHeight();
  auto group = makeGroup();
  group->name = "teamHeader";

  auto background = group->addRect(w / 2, hh / 2, w, hh);
  background->fill = convertcolor::hex(text(doc, "color"), 0.8);
  background->name = "background";

  // The drawn width is handed on to the cycle, since the start and end of each crossing are
  // reckoned from it.
  for (int i = 0; i < kStripes; ++i) {
    double sw = pick(kStripeWidths);
    auto stripe = group->addRect(-sw / 2, hh / 2, sw, hh);
    stripe->fill = Color{0, 0, 0, 1};
    stripe->alpha = pick(kStripeAlphas);
    stripe->set("tipo", "B");
    stripe->name = "stripe";
    stripeCycle(stripe, sw);
  }

  // The first mark hangs from y 10 by its top, the second stands on the header's bottom edge.
  // Their sizes follow the header's height: at 150 they are 75 and 100.
  if (watermarks) {
    watermark(*group, upper(text(doc, "name")), hh / 2, 0.08, 10, 0);
    watermark(*group, text(doc, "nick2"), hh / 1.5, 0.12, hh, 1);
  }

  // The logo fills the left third less 10 on each side: on a width of 300 it is 80 wide, from 10
  // to 90, and the text box starts right there.
  double side = w / 3 - 20;
  auto logo = group->addImage(teamLogo(256, text(doc, "ioc")), BaseDir::Resource, side, side);
  logo->x = w / 6;
  logo->y = w / 6 + 44 + g.soffset;
  logo->name = "logo";

  // Four texts right-aligned in the box from W / 3 - 10 to W - 20.
  double left = w / 3 - 10, boxWidth = std::max(1.0, w - 20 - left);
  auto place = [&](const std::shared_ptr<Text>& t, double y, double anchorY) {
    t->anchorX = 0;
    t->anchorY = anchorY;
    t->x = left;
    t->y = y;
  };
  std::string name = text(doc, "descrip");
  auto title = whiteText(*group, name, 0, 0, boxWidth, figureFont(name), 24, TextAlign::Right);
  title->setMaxLines(2);
  place(title, 27 + g.soffset / 2, 0);
  title->name = "name";
  // The line break is among the characters `figureFont` accepts, so a record such as "10 - 5"
  // still gets the figure face.
  std::string record = "\n";  // an empty first line, then the record
  record.append(text(doc, "win")).append(" - ").append(text(doc, "lose"));
  auto wins = whiteText(*group, record, 0, 0, boxWidth, figureFont(record), 22, TextAlign::Right);
  wins->setMaxLines(2);
  rows::fitSize(*wins, boxWidth, 22, 8);  // a figure is made smaller, never cut
  // Hung from the name's measured height, so a name of two lines pushes the record down. The line
  // limit has to be set on the name before this.
  place(wins, title->y + title->height(), 0);
  wins->name = "record";
  auto coach =
      whiteText(*group, text(doc, "coach"), 0, 0, boxWidth, fonts::kRegular, 15, TextAlign::Right);
  coach->setMaxLines(1);
  // The coach's name is anchored by its bottom, 5 above the header's edge, and the "COACH" label
  // stands on top of it; the limit to one line comes first because the label's place uses the
  // height.
  place(coach, hh - 5, 1);
  coach->name = "coach";
  auto label = whiteText(*group, "COACH", 0, 0, boxWidth, fonts::kBold, 15, TextAlign::Right);
  place(label, hh - 5 - coach->height(), 1);

  auto arrow = group->addImage("Arrow.png", BaseDir::Resource, 54, 54);
  arrow->x = 27;
  arrow->y = 27 + g.soffset / 2;
  arrow->name = "back";
  arrow->onTap = std::move(back);

  // The cursor for what follows lies below the header, not at its edge: on a width of 320 it is
  // 159 + 49 = 208 against a height of 150, both plus `soffset`.
  g.ycal = 1.5 * std::floor(w / 3) + 49 + g.soffset;
  return group;
}

}  // namespace

// One face serves the whole text: a single letter among the digits moves all of it to the display
// face.
const std::string& figureFont(const std::string& s) {
  return rows::scoreFace(s, fonts::kDisplay, " -.:\n");
}

std::shared_ptr<Group> teamtop(const Json& doc, TapListener back) {
  return header(doc, std::move(back), false);
}

std::shared_ptr<Group> teamtop2(const Json& doc, TapListener back) {
  return header(doc, std::move(back), true);
}

std::shared_ptr<Group> teamHeader(int animformat, const Json& doc, TapListener back) {
  return animformat == 2 ? teamtop2(doc, std::move(back)) : teamtop(doc, std::move(back));
}

}  // namespace korva::win
