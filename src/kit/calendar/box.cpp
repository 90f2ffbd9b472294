/*
 * Turns the game's JSON into display groups, whose blocks meet only through globals. boxheader
 * leaves the logo side and `ybox` there, and box reads both to size its logos and place its first
 * heading, so boxheader has to run first. boxVideo works from the other cursor, `ycal`, which must
 * already hold the top of the row, and moves it on; box neither reads nor moves `ycal`. Taps reach
 * the caller's listener from two hidden or plain rectangles, told apart by the `tipo` set on them.
 */
#include "kit/calendar/box.h"

#include <algorithm>

#include "app/convertcolor.h"
#include "app/globals.h"
#include "kit/common/live_mark.h"
#include "kit/common/names.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "kit/pictures/picture.h"

namespace korva::win {

namespace {

// These put the table between y = 25 and y = 89; its heading and value lines are set as offsets
// from the centre.
constexpr double kTableCentre = 57, kTableHeight = 64;
constexpr double kTotalSize = 26;
constexpr Color kTableGround{15 / 255.0, 15 / 255.0, 15 / 255.0, 1};
constexpr Color kHeadingGrey{0.45, 0.45, 0.45, 1};
constexpr Color kValueGrey{0.75, 0.75, 0.75, 1};
constexpr Color kButtonGrey{128 / 255.0, 128 / 255.0, 128 / 255.0, 1};

std::shared_ptr<Text> label(Group& g, const std::string& s, double x, double y, double size,
                            const std::string& font, Color color) {
  auto t = rows::centred(g, s, x, y, 0, size, font);
  t->fill = color;
  return t;
}

// The size of both totals: the largest up to kTotalSize at which each fits its column, so that
// the two stand in one type size.
double totalsSize(const std::string& visitor, const std::string& home) {
  // The scratch Text joins no group and exists only to be measured. The smaller of the two results
  // wins, so the total that is harder to fit decides the size of both.
  double w = rows::contentWidth(), size = kTotalSize;
  for (const std::string& total : {visitor, home}) {
    Text t;
    t.setText(total);
    t.setFont(rows::scoreFace(total));
    rows::fitSize(t, w / 8 - 4, kTotalSize, 12);
    size = std::min(size, t.fontSize());
  }
  return size;
}

// A team's logo and total at one edge of the header: the total 2 from the edge, the logo centred
// over it (over its own width when the total is narrower, so it never leaves the screen).
void teamCorner(Group& g, const std::string& code, const std::string& total, bool left,
                double logoSide, double size) {
  double w = rows::contentWidth();
  auto t = label(g, total, 0, 0, size, rows::scoreFace(total), style::kWhite);
  t->name = "total";
  // With W = 320 and a logo of 30, a total 20 wide gives a span of 30 and a centre at 17, so the
  // logo covers 2 to 32. A total 40 wide gives a centre at 22 and itself covers 2 to 42. The width
  // is known only once the text exists, so label gets a provisional x of 0.
  double span = std::max(t->width(), logoSide);
  double centre = left ? 2 + span / 2 : w - 2 - span / 2;
  t->x = centre;
  t->anchorY = 0;
  // With anchorY at 0 this is the total's top edge, 4 below the logo, which ends at logoSide + 30.
  t->y = logoSide + 30 + 4;
  auto logo = g.addImage(teamLogo(64, code), BaseDir::Resource, logoSide, logoSide);
  logo->x = centre;
  logo->y = logoSide / 2 + 30;
  logo->name = "logo";
}

}  // namespace

int firstUnplayedQuarter(const Json& header, bool live) {
  if (!live) return 5;
  // The loop does not stop at a quarter without points: points in quarters 1 and 3 give 4, so the
  // empty second quarter still counts as played. Points in quarter 4 give 5, the same answer as
  // for a game that is not live.
  int last = 0;
  for (int q = 1; q <= 4; ++q) {
    std::string n = std::to_string(q);
    if (hasPoints(text(header, ("hp" + n).c_str()), text(header, ("vp" + n).c_str()))) last = q;
  }
  return last + 1;
}

std::shared_ptr<Group> boxheader(const Json& header, TapListener, bool live) {
  Globals& gl = globals();
  int unplayed = firstUnplayedQuarter(header, live);
  double w = rows::contentWidth(), col = w / 8, side = col - 10;
  auto g = makeGroup();
  g->name = "boxheader";

  auto ground = g->addRect(4 * col, kTableCentre, 6 * col, kTableHeight);
  ground->fill = kTableGround;
  static const char* const kHeadings[] = {"", "1st", "2nd", "3rd", "4th", "T"};
  for (int c = 2; c <= 7; ++c) {
    // Column c is centred in the c-th eighth of the width, so the table leaves the first and last
    // eighths to the team corners. With W = 320 the six centres run from 60 to 260.
    double x = (c - 1) * col + col / 2;
    label(*g, kHeadings[c - 2], x, kTableCentre - 19, style::kLabelSize - 1, fonts::kBold,
          kHeadingGrey);
    for (auto [side2, y] : {std::pair{'v', kTableCentre + 1}, std::pair{'h', kTableCentre + 21}}) {
      std::string value;
      if (c == 2)
        value = text(header, side2 == 'v' ? "vioc" : "hioc");
      else if (c == 7)
        value = text(header, side2 == 'v' ? "vscore" : "hscore");
      else if (c - 2 >= unplayed)
        value = "\u2013";  // a quarter of a game in progress not played yet
      else
        value = text(header, (std::string(1, side2) + "p" + std::to_string(c - 2)).c_str());
      auto t =
          label(*g, value, x, y, c == 2 ? 13 : 14, c == 2 ? fonts::kBold : rows::scoreFace(value),
                c == 3 || c == 4 || c == 5 || c == 6 ? kValueGrey : style::kWhite);
      rows::fitSize(*t, col - 4, c == 2 ? 13 : 14, 9);
    }
  }
  double size = totalsSize(text(header, "vscore"), text(header, "hscore"));
  teamCorner(*g, text(header, "vioc"), text(header, "vscore"), true, side, size);
  teamCorner(*g, text(header, "hioc"), text(header, "hscore"), false, side, size);
  if (live && hasPoints(text(header, "hscore"), text(header, "vscore")))
    g->insert(liveMark(w / 2, kTableCentre + kTableHeight / 2 + 10, Json(gl.nr), 11));
  // box sizes its logos and places its first heading from these two values.
  gl.iconWidth = side;
  gl.ybox = kTableCentre;
  return g;
}

std::shared_ptr<Group> boxVideo(const Json& video, TapListener listener) {
  auto g = makeGroup();
  g->name = "boxVideo";
  const Json& item = at(video, 1);
  if (!item.is_object()) return g;
  Globals& gl = globals();
  double w = rows::contentWidth();
  double top = gl.ycal;
  // The height comes from the record's own `ww` and `hh`, so the row and the cursors are settled
  // without the picture itself. A thumbnail 60 high still gets a row of 100: with `ycal` at 200
  // the centre is 250 and the next block starts at 315.
  double picture = sizeRule(number(item, "ww"), number(item, "hh"), netWidth("Y"));
  double height = std::max(kBoxVideoRowHeight, picture);
  double centre = top + height / 2;
  auto area = g->addRect(w / 2, centre, w, height);
  area->visible = false;
  // The rectangle is not drawn, yet it must keep taking taps across the whole row, beside the
  // thumbnail too.
  area->hitTestableWhenHidden = true;
  area->set("idx", 1);
  area->set("tipo", "Y");
  area->set("url", member(item, "vurl"));
  area->onTap = listener;
  area->name = "video";
  requestPicture(itemPicture(item, 1, {w / 2, centre}, g, "Y", listener), Completion::Net);
  gl.ycal = top + height + 15;
  gl.yhome = gl.ycal;
  return g;
}

std::shared_ptr<Group> box(const Json& stats, const Json& header, TapListener listener) {
  const Globals& gl = globals();
  double w = rows::contentWidth();
  // Without a header built before, the logo side falls back to the formula boxheader uses.
  double icon = gl.iconWidth > 0 ? gl.iconWidth : w / 8 - 10;
  // The value columns, 50 wide against the right edge.
  const double columns[] = {w - 175, w - 125, w - 75, w - 25};
  static const char* const kColumns[] = {"MIN", "PTS", "REB", "AST"};
  static const char* const kValues[] = {"jj", "pts", "reb", "ast"};
  // Names end 5 short of the first value column, whose left edge is at W - 200: with W = 320 they
  // get 65. The floor of 1 keeps the width positive on a very narrow screen.
  double nameLeft = 50, nameWidth = std::max(1.0, w - 200 - nameLeft - 5);
  auto g = makeGroup();
  g->name = "box";

  // `line` is a centre, not a top edge. With `ybox` at 57 the first heading stands at 133, its
  // column labels at 165 and the first player at 221.
  double line = gl.ybox + 76;  // where the next heading or row stands
  std::string previous;
  bool first = true;
  if (stats.is_array()) {
    for (const Json& record : stats) {
      std::string grupo = text(record, "grupo");
      // Skipped records leave `previous` alone, so one between two home players does not split
      // their block. Records are not sorted: the order H, V, H gives three headings.
      if (grupo != "H" && grupo != "V") continue;
      bool home = grupo == "H";
      if (first || grupo != previous) {
        double heading = line;
        rows::logo(*g, text(header, home ? "hioc" : "vioc"), 64, 10 + icon / 2, heading, icon);
        double headingWidth = std::max(1.0, w - 30 - icon);
        std::string nick = names::team(text(header, home ? "hnick" : "vnick"),
                                       text(header, home ? "hioc" : "vioc"), headingWidth,
                                       style::kHeadingSize, fonts::kBold);
        auto name = g->addText({.text = nick,
                                .x = 20 + icon,
                                .y = heading,
                                .width = headingWidth,
                                .font = fonts::kBold,
                                .fontSize = style::kHeadingSize,
                                .maxLines = 1});
        name->anchorX = 0;
        name->fill = Color{style::kWhite};
        name->name = "heading";
        double labels = heading + 32;
        label(*g, "#", 25, labels, style::kLabelSize, fonts::kBold, kHeadingGrey);
        auto nombre = label(*g, "NOMBRE", 0, labels, style::kLabelSize, fonts::kBold, kHeadingGrey);
        nombre->anchorX = 0;
        nombre->x = nameLeft;
        for (int c = 0; c < 4; ++c)
          label(*g, kColumns[c], columns[c], labels, style::kLabelSize, fonts::kBold, kHeadingGrey);
        // From a heading to its first row is 88 in all, 32 to the labels and 56 more. After a run
        // ends, `line` already stands one row further, and the next heading takes that place.
        line = labels + 56;
        first = false;
      }
      previous = grupo;

      rows::band(*g, line, kBoxRowHeight, style::kRowGrey)->name = "player";
      rows::hairline(*g, line + kBoxRowHeight / 2 - 1);
      if (text(record, "s") == "1") {
        // Flush with the left edge and 56 high, the mark leaves 4 free above and below in a row of
        // 64.
        auto mark = g->addRect(3, line, 6, 56);
        mark->fill = convertcolor::readable(
            convertcolor::hex(text(header, home ? "color1" : "color2")), style::kRowGrey);
        mark->name = "starter";
      }
      std::string num = text(record, "num");
      // The number is compared as text, and this one value marks the record whose name is written
      // as it is instead of through names::person.
      bool totals = num == "999";
      if (!totals) label(*g, num, 25, line, style::kCellSize, fonts::kBold, kValueGrey);
      if (totals)
        rows::left(*g, text(record, "name"), nameLeft, line, nameWidth, style::kCellSize,
                   fonts::kBold);
      else
        names::person(*g, text(record, "name"), nameLeft, line, nameWidth);
      for (int c = 0; c < 4; ++c)
        rows::figure(*g, text(record, kValues[c]), columns[c], line, 46, style::kCellSize, c == 1)
            ->fill = c == 1 ? style::kWhite : kValueGrey;
      line += kBoxRowHeight;
    }
  }

  // `line` is the centre of a row that was not added, so the button's top is 44 below the last
  // row's bottom edge. It is added even when there are no statistics.
  auto button = g->addRect(w / 2, line + 44, std::max(1.0, w - 40), 64);
  button->fill = kButtonGrey;
  button->set("tipo", "STATS");
  button->set("url", member(header, "stats"));
  button->onTap = listener;
  button->name = "details";
  label(*g, "VER DETALLES", w / 2, line + 44, style::kHeadingSize, fonts::kBold, style::kWhite);
  return g;
}

}  // namespace korva::win
