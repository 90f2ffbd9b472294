// The team page's summary row: the points disc, the two rings of shooting percentages and the
// team's next game.
#include "kit/team/team_summary.h"

#include <algorithm>
#include <cmath>

#include "app/convertcolor.h"
#include "app/fa.h"
#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/team/team.h"
#include "kit/team/team_header.h"
#include "kit/team/team_lists.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr double kRadius = 36;
constexpr int kWedges = 36;
// A wedge's far corner to the right of its tip, as a share of its reach: a wedge turned to a
// covers a to a + 10.3 degrees, so that neighbours overlap a little and the arc ends 0.3 degrees
// past its fraction.
constexpr double kWedgeSpread = 0.182;
constexpr Color kFigureLabel{0.75, 0.75, 0.75, 1};
// The next game's two lines: their width, their size, and the least a long date shrinks to.
constexpr double kNextWidth = 100, kNextSize = 16, kNextSmallest = 6;

std::shared_ptr<Text> centredText(Group& g, const std::string& s, double x, double y, double width,
                                  double size) {
  auto t = g.addText({.text = s,
                      .x = x,
                      .y = y,
                      .width = width,
                      .font = figureFont(s),
                      .fontSize = size,
                      .align = TextAlign::Center});
  t->fill = Color{style::kWhite};
  return t;
}

// The value centred on (x, y) and the label above it, the label's top at y - the value's height
// - kLabelGap. The seven-segment digits fill their whole line: two points would let the label's
// glyphs run 1.5 points into the value's, so the label keeps five.
constexpr double kLabelGap = 5;
void valueAndLabel(Group& g, const std::string& value, const std::string& label, double x,
                   double y) {
  auto v = centredText(g, value, x, y, 0, 16);
  rows::fitSize(*v, 50, 16, 8);
  if (v->width() > 50) v->setWrapWidth(50), v->setMaxLines(1);  // cut only past the least size
  v->name = "value";
  auto l = centredText(g, label, x, y - v->height() - kLabelGap, 0, 10);
  l->anchorY = 0;
  l->fill = Color{kFigureLabel};
  l->name = "label";
}

std::shared_ptr<Image> whiteDisc(Group& g, double x, double y, double r) {
  auto disc = g.addImage("ball.png", BaseDir::Resource, 2 * r + 4, 2 * r + 4);
  disc->x = x;
  disc->y = y;
  return disc;
}

std::shared_ptr<Group> pointsDisc(double x, double y, const std::string& value, Color color) {
  auto g = makeGroup();
  g->name = "points";
  whiteDisc(*g, x, y, kRadius);
  auto inner = g->addCircle(x, y, 0.7 * kRadius);
  inner->fill = convertcolor::readable(color, kPageGrey);
  valueAndLabel(*g, value, "PTS", x, y);
  return g;
}

}  // namespace

std::shared_ptr<Group> teamNext(const Json& doc, double ys) {
  auto g = makeGroup();
  g->name = "nextGame";
  const Json& game = at(member(doc, "cal"), globals().idxNext);
  if (!game.is_object()) return g;
  double w = rows::contentWidth();
  bool home = text(game, "h") == text(doc, "ioc");
  std::string date = text(game, "f");
  std::string line = date;
  line.append(home ? "\nvs " : "\n@ ").append(text(game, home ? "v" : "h"));
  // The date keeps to its line, so that the opponent's line always shows: a long date shrinks.
  double size = kNextSize;
  auto probe = makeText({.text = date, .font = figureFont(line), .fontSize = size});
  if (probe->width() > kNextWidth - 1)
    size = std::max(kNextSmallest, size * (kNextWidth - 1) / probe->width());
  auto t = g->addText({.text = line,
                       .width = kNextWidth,
                       .font = figureFont(line),
                       .fontSize = size,
                       .align = TextAlign::Right,
                       .maxLines = 2});
  t->anchorX = 1;
  t->x = w - 10;
  t->y = ys;
  t->fill = Color{style::kWhite};
  t->name = "next";
  double top = ys - t->height() / 2;
  auto label = g->addText({.text = "PRÓXIMO", .font = fonts::kDisplay, .fontSize = 10});
  label->anchorX = 1;
  label->anchorY = 1;
  label->x = w - 10;
  label->y = top - 2;
  label->fill = Color{kFigureLabel};
  auto glyph = g->addText({.text = fa::calendar, .font = fonts::kIcons, .fontSize = 11});
  glyph->anchorX = 1;
  glyph->anchorY = 1;
  glyph->x = label->x - label->width() - 5;
  glyph->y = label->y;
  glyph->fill = Color{kFigureLabel};
  return g;
}

std::shared_ptr<Group> ring(double x, double y, const std::string& value, const std::string& label,
                            double radius, double fraction, const std::string& color) {
  auto g = makeGroup();
  g->name = "ring";
  whiteDisc(*g, x, y, radius);
  double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
  double reach = 1.06 * radius;
  double end = f * 360 - 10;  // where the last wedge turns to
  Color fill = convertcolor::hex(color);
  for (int k = 0; k < kWedges; ++k) {
    double angle = 10.0 * k;
    auto wedge = g->addPolygon(x, y, {{0, 0}, {0, -reach}, {kWedgeSpread * reach, -reach}});
    wedge->setPivot({0, 0});
    wedge->fill = fill;
    wedge->name = "wedge";
    wedge->rotation = 10;
    if (f <= 0) {
      wedge->visible = false;
    } else if (k == kWedges - 1) {
      wedge->rotation = std::max(end, 0.0);
    } else if (angle < end) {
      wedge->rotation = angle;
    } else {
      wedge->visible = false;  // past the arc: hidden, not stacked on the second wedge
    }
  }
  auto centre = g->addCircle(x, y, 0.7 * radius);
  centre->fill = kPageGrey;
  valueAndLabel(*g, value, label, x, y);
  auto frame = g->addImage("mask256.png", BaseDir::Resource, 2 * radius + 6, 2 * radius + 6);
  frame->x = x;
  frame->y = y;
  frame->setTint(kPageGrey);
  return g;
}

std::shared_ptr<Group> teamSummary(const Json& doc, double ys) {
  auto g = makeGroup();
  g->name = "summary";
  double w = rows::contentWidth();
  double s = (w - 90) / 3;
  std::string color = text(doc, "color");
  const Json& stats = member(doc, "stats");
  bool any = stats.is_array() && !stats.empty();
  static const Json kNone;
  const Json& own = any ? stats.back() : kNone;
  auto figure = [&](const char* key) { return any ? text(own, key) : std::string("0"); };
  auto fraction = [&](const char* key) { return any ? number(own, key) / 100 : 1.0; };
  g->insert(pointsDisc(s / 2, ys, figure("pct1"), convertcolor::hex(color)));
  g->insert(ring(3 * s / 2, ys, figure("pct4"), "FG%", kRadius, fraction("pct4"), color));
  g->insert(ring(5 * s / 2, ys, figure("pct5"), "3pt%", kRadius, fraction("pct5"), color));
  return g;
}

}  // namespace korva::win
