/*
 * Builds the calendar's tab rows, game slots, month grid, team picker and banner as display
 * groups. The upper blocks are stacked through the `ycal` cursor of globals: caltab sets it,
 * gamesV2 reads it, and cal2 reads it and then moves it below the grid, while calAds and calTeams
 * are placed from the bottom of the screen instead. cal2 and cal2Team also share `mesoffset`,
 * which must be set for the month before either runs. calSetDate and calmestabText find their
 * texts by child index, so the order in which the tabs add children is part of the contract.
 */
#include "kit/calendar/calendar.h"

#include <algorithm>
#include <cmath>

#include "app/fa.h"
#include "app/globals.h"
#include "kit/common/live_mark.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"
#include "platform/timing.h"

namespace korva::win {

namespace {

// A tab row 64 high centred at 37 covers y from 5 to 69.
constexpr double kTabHeight = 64;
constexpr double kTabCentre = 37;
constexpr double kDateTextSize = 18;
constexpr double kTabGlyphSize = 22;
constexpr double kLogoSide = 54;
constexpr double kDayNumberSize = 11;
constexpr Color kSeparator{1, 1, 1, 0.08};
constexpr Color kHeadingGrey{0.55, 0.55, 0.55, 1};
constexpr Color kDayNumber{0.8, 0.8, 0.8, 1};
constexpr Color kSlate{31 / 255.0, 37 / 255.0, 42 / 255.0, 1};
constexpr Color kClear{0, 0, 0, 0};

// x and y are the centre. `nr` starts as an empty string, so a listener finds the property on
// every area made here.
std::shared_ptr<Rect> area(Group& g, double x, double y, double w, double h, Color fill,
                           const char* tipo, const TapListener& listener) {
  auto r = g.addRect(x, y, w, h);
  r->fill = fill;
  r->set("tipo", tipo);
  r->set("nr", "");
  r->onTap = listener;
  return r;
}

std::shared_ptr<Text> glyph(Group& g, const std::string& icon, double x, double y) {
  auto t = g.addText({.text = icon,
                      .x = x,
                      .y = y,
                      .font = fonts::kIcons,
                      .fontSize = kTabGlyphSize,
                      .align = TextAlign::Center});
  t->fill = Color{style::kWhite};
  return t;
}

// The two 64 squares with their arrows at the ends of a tab row centred on y.
void arrowSquares(Group& g, double y, const TapListener& listener) {
  // Each square is centred half its side from the screen edge, so the two sit flush with the
  // edges. The date or month area between them is W - 138 wide, which leaves a gap of 5 on either
  // side.
  double w = rows::contentWidth();
  area(g, kTabHeight / 2, y, kTabHeight, kTabHeight, kCalRowGrey, "P", listener)->name = "prev";
  glyph(g, fa::back, kTabHeight / 2, y);
  area(g, w - kTabHeight / 2, y, kTabHeight, kTabHeight, kCalRowGrey, "N", listener)->name = "next";
  glyph(g, fa::right, w - kTabHeight / 2, y);
}

std::shared_ptr<Text> tabText(Group& g, const std::string& s, double y) {
  return rows::centred(g, s, rows::contentWidth() / 2, y, 0, kDateTextSize, fonts::kBold);
}

std::size_t count(const Json& list) {
  // Anything that is not an array counts as empty, so callers can pass a missing list straight in.
  return list.is_array() ? list.size() : 0;
}

int dayCount(const Json& days) {
  // The limit is applied before the narrowing to int, and days beyond it are ignored by the grid
  // and the logos alike.
  return static_cast<int>(std::min(count(days), static_cast<std::size_t>(kCalMaxDays)));
}

// The grid's geometry below the top reference T.
struct Grid {
  // With W = 320 the pitch is 45.7 and the row 45. Position 9 falls in column 3 of row 1, so its
  // centre is x = 114.3 and y = T + 163.5. Positions count the blank cells too: day d sits at
  // blanks + d - 1.
  double pitch, row, top;  // column pitch W/7, row pitch R = floor(W/7), T
  explicit Grid(double t) : pitch(rows::contentWidth() / 7), row(std::floor(pitch)), top(t) {}
  double columnX(int c) const { return (c - 1) * pitch + pitch / 2; }  // c from 1
  double rowY(int r) const { return top + 96 + row / 2 + r * row; }    // r from 0
  // The centre of the cell at position p (from 0, blank cells first).
  Point cell(int p) const { return {columnX(p % 7 + 1), rowY(p / 7)}; }
};

// The blank cells before day 1: the month's `mesoffset`, never negative.
int blanks() {
  // A negative offset would put day 1 at a position before the grid's first cell.
  return std::max(0, globals().mesoffset);
}

}  // namespace

std::size_t calSlotCount(const Json& months) {
  // The busiest single day over all months sets the number, so one set of slots can serve
  // whichever day is shown. No months at all gives the minimum, and a day with more games than the
  // maximum does not get a slot for each.
  std::size_t busiest = 0;
  if (months.is_array())
    for (const Json& month : months)
      if (const Json& days = member(month, "days"); days.is_array())
        for (const Json& day : days) busiest = std::max(busiest, count(member(day, "g")));
  return std::clamp(busiest, kCalMinSlots, kCalMaxSlots);
}

std::shared_ptr<Group> caltab(const Json&, TapListener listener) {
  double w = rows::contentWidth();
  auto g = makeGroup();
  g->name = "caltab";
  // This area, the text and the glyph have to be added in this order and before the arrows,
  // because calSetDate reaches the last two by index.
  auto date = area(*g, w / 2, kTabCentre, w - 138, kTabHeight, kCalRowGrey, "M", listener);
  date->set("idx", -1);
  date->name = "date";
  auto label = tabText(*g, "FECHA", kTabCentre);
  label->name = "dateText";
  auto icon = glyph(*g, fa::calendar, 0, kTabCentre);
  // The glyph's place depends on the widths of both texts, so it is created at 0 and moved here,
  // 10 to the left of the label.
  icon->x = w / 2 - label->width() / 2 - 10 - icon->width() / 2;
  arrowSquares(*g, kTabCentre, listener);
  // The content starts at 111, which is 42 below the row's bottom edge.
  globals().ycal = kTabCentre + kTabHeight + 10;
  return g;
}

void calSetDate(Group& tab, const std::string& label) {
  // This also guards the casts below, which are unchecked and hold only for a group built by
  // caltab.
  if (tab.numChildren() <= caltabAt::glyph) return;
  auto& text = static_cast<Text&>(*tab.child(caltabAt::text));
  auto& icon = static_cast<Text&>(*tab.child(caltabAt::glyph));
  double gap = 10, w = rows::contentWidth();
  text.setText(label);
  // A long label keeps inside the date area, clear of the arrows.
  rows::fitSize(text, w - 138 - 16 - icon.width() - gap, kDateTextSize, 12);
  // The glyph just left of the text, the pair centred across the screen.
  double pair = icon.width() + gap + text.width();
  // The widths are read after the label has been fitted. With W = 320, a glyph 20 wide and a text
  // 80 wide make a pair of 110 from 105 to 215, so the glyph's centre is 115 and the text's 175.
  double left = w / 2 - pair / 2;
  icon.x = left + icon.width() / 2;
  text.x = left + icon.width() + gap + text.width() / 2;
}

std::shared_ptr<Group> gamesV2(const Json& months, TapListener listener, TapListener buyListener) {
  double w = rows::contentWidth();
  // The cursor is read but not moved, so whatever is placed by `ycal` afterwards starts at the
  // same top as the first slot.
  double top = globals().ycal;
  auto g = makeGroup();
  g->name = "gamesV2";
  std::size_t slots = calSlotCount(months);
  for (std::size_t i = 1; i <= slots; ++i) {
    // `base` is the centre line of the logos and the middle text, not the slot's top; the tap area
    // is centred 32 below it. `lower` is the line of the channel, purchase and live images.
    double base = top + static_cast<double>(i - 1) * kCalSlotHeight;
    double lower = base + 64;
    auto slot = g->addGroup();
    slot->name = "slot";

    auto tap = slot->addRect(w / 2, base + 32, w + 2, kCalSlotHeight);
    tap->fill = kCalRowGrey;
    // The slot number counts from 1, and the purchase image of the same slot carries the same one.
    // The empty `nr` and `url` mean a slot holds no game yet.
    tap->set("idx", static_cast<int>(i));
    tap->set("tipo", "G");
    tap->set("nr", "");
    tap->set("sn", "N");
    tap->set("url", "");
    tap->onTap = listener;
    tap->name = "game";

    slot->addRect(w / 2, base + 94, std::max(0.0, w - 44), 2)->fill = kSeparator;
    // The outer edges of the logos stand 10 from the screen's, so with W = 320 the centres are 37
    // and 283.
    for (double x : {10 + kLogoSide / 2, w - 10 - kLogoSide / 2}) {
      auto logo = slot->addRect(x, base, kLogoSide, kLogoSide);
      logo->fill = Paint::none();
      logo->name = "logo";
    }
    auto centre =
        rows::centred(*slot, "", w / 2, base, std::max(1.0, w - 80), kCalCentreSize, fonts::kBold);
    centre->name = "centre";
    // These two texts get no name, unlike the middle one, so only their order and place tell the
    // left team's from the right's.
    rows::centred(*slot, "", 64 + 32, base, 64, style::kCellSize + 1, fonts::kBold);
    rows::centred(*slot, "", w - 64 - 32, base, 64, style::kCellSize + 1, fonts::kBold);
    auto venue =
        rows::centred(*slot, "", w / 2, base + 27, std::max(1.0, w - 84), style::kLabelSize);
    venue->fill = Color{style::kMidGrey};
    venue->setMaxLines(1);

    double tvW = 128 / 2.2, tvH = 64 / 2.2;
    auto tv1 = slot->addImage("tvone256.png", BaseDir::Resource, tvW, tvH);
    tv1->x = 10 + tvW / 2;
    tv1->y = lower;
    tv1->name = "tv1";
    // The purchase image, the live badge and the live mark share one centre, and the two channel
    // images share another. All but the mark start as they were created, so filling a slot has to
    // settle which of them show.
    auto buy = slot->addImage("comprar2.png", BaseDir::Resource, 73, 40);
    buy->x = w / 2;
    buy->y = lower;
    buy->set("url", "");
    buy->set("idx", static_cast<int>(i));
    buy->set("tipo", "STREAM");
    buy->set("nr", "");
    buy->onTap = buyListener;
    buy->name = "buy";
    auto live = slot->addImage("live128.png", BaseDir::Resource, 44, 44);
    live->x = w / 2;
    live->y = lower;
    live->name = "live";
    auto tv2 = slot->addImage("tvone256b.png", BaseDir::Resource, tvW, tvH);
    tv2->x = tv1->x;
    tv2->y = lower;
    tv2->name = "tv2";
    // The live mark of a game in progress with points, where the badge stands for one without.
    auto mark = liveMark(w / 2, lower, "", 12);
    // Hidden from the start, since an empty slot has no game in progress.
    mark->visible = false;
    slot->insert(mark);
  }
  return g;
}

std::shared_ptr<Group> calAds(const Json& doc, TapListener listener) {
  auto g = makeGroup();
  g->name = "calAds";
  // Without an ad the group is empty but not null, so the caller can insert it either way.
  if (number(doc, "ads") != 1) return g;
  const DeviceInfo& d = rt().device();
  double w = d.contentWidth;
  // The banner ends above the bottom safe area. With a height of 480, an inset of 20 and an image
  // 50 high, the banner is 70 high and centred at 425, and the strip below it covers 460 to 480.
  double bottom = d.contentHeight - d.safeArea.bottom;
  double imageHeight = sizeRule(number(doc, "aw"), number(doc, "ah"), w - 30);
  double height = imageHeight + 20;
  double centre = bottom - height / 2;

  auto banner = g->addRect(w / 2, centre, w + 2, height);
  banner->fill = kCalBannerGrey;
  banner->set("tipo", "AD");
  banner->onTap = listener;
  banner->name = "ad";
  double below = std::max(0.0, d.contentHeight - bottom);
  g->addRect(w / 2, bottom + below / 2, w + 2, below)->fill = kCalBannerGrey;
  // An image without a usable height is not requested; the plain banner, then 20 high, still takes
  // taps.
  if (imageHeight > 0) {
    requestPicture(adPicture(doc, {w / 2, centre}, g, 0, listener), Completion::Net);
  }
  return g;
}

std::shared_ptr<Group> calmestab(const Json&, TapListener listener) {
  double w = rows::contentWidth();
  // This row is placed from the status offset and leaves `ycal` alone, unlike caltab.
  double y = 44 + globals().soffset + kTabCentre;
  auto g = makeGroup();
  g->name = "calmestab";
  area(*g, w / 2, y, w - 138, kTabHeight, kCalRowGrey, "M", listener)->name = "month";
  tabText(*g, "MES", y)->name = "monthText";
  arrowSquares(*g, y, listener);
  return g;
}

std::shared_ptr<Group> cal2(const Json& days, TapListener listener) {
  // The grid's top is taken from the cursor here, before the end of this method moves it.
  Grid grid(globals().ycal);
  auto g = makeGroup();
  g->name = "cal2";
  static const char* const kWeekdays[] = {"Dom", "Lun", "Mar", "Mie", "Jue", "Vie", "Sab"};
  for (int c = 1; c <= 7; ++c) {
    auto t = rows::centred(*g, kWeekdays[c - 1], grid.columnX(c), grid.top + 74, 0,
                           style::kLabelSize, fonts::kBold);
    t->anchorY = 0;
    t->fill = Color{kHeadingGrey};
  }
  double cellW = grid.pitch - 4, cellH = grid.row - 4;
  // Cells are 4 smaller than the pitch in both directions, which leaves the gaps between them. The
  // number sits inside the top left corner, with both anchors at 0 so that it grows right and
  // down.
  auto cell = [&](int position, Color fill, const std::string& label) {
    Point p = grid.cell(position);
    auto r = g->addRect(p.x, p.y, cellW, cellH);
    r->fill = fill;
    auto t = g->addText({.text = label,
                         .x = p.x - cellW / 2 + 4,
                         .y = p.y - cellH / 2 + 1,
                         .font = fonts::kBold,
                         .fontSize = kDayNumberSize});
    t->anchorX = 0;
    t->anchorY = 0;
    t->fill = Color{kDayNumber};
    return r;
  };
  int offset = blanks();
  // Blank cells carry an `idx` that real days use as well, but they get neither the listener nor
  // the name "day", which is what sets them apart.
  for (int b = 0; b < offset; ++b) {
    auto r = cell(b, kCalBlankGrey, "");
    r->set("idx", b + 1);
    r->set("tipo", "D");
  }
  int n = dayCount(days);
  for (int d = 1; d <= n; ++d) {
    auto r = cell(offset + d - 1, kCalRowGrey, std::to_string(d));
    r->set("idx", d);
    r->set("tipo", "D");
    r->onTap = listener;
    r->name = "day";
  }
  // With 3 blanks and 31 days the last position is 33, in row 4, so the cursor moves to that row's
  // centre plus one row and 10. An empty month still takes the room of one row, because the
  // position is kept from going below 0.
  int last = std::max(0, offset + n - 1);
  globals().ycal = grid.rowY(last / 7) + grid.row + 10;
  return g;
}

std::shared_ptr<Group> cal2Team(const Json& days, const std::string& code) {
  // The logos land on the cells only if `ycal` holds the same top that cal2 started from. cal2
  // leaves the cursor below its grid, so a caller building this afterwards has to put it back.
  Grid grid(globals().ycal);
  auto g = makeGroup();
  g->name = "cal2Team";
  double s = (grid.pitch - 4) / 2;
  int offset = blanks();
  int n = dayCount(days);
  for (int d = 1; d <= n; ++d) {
    const Json& games = member(days[static_cast<std::size_t>(d - 1)], "g");
    if (!games.is_array()) continue;
    Point centre = grid.cell(offset + d - 1);
    int pairs = 0;
    for (const Json& game : games) {
      std::string v = text(game, "v"), h = text(game, "h");
      // An empty code has to be turned away first, or it would match games whose team code is
      // empty.
      if (code.empty() || (v != code && h != code)) continue;
      // The first matching game stands at the cell's centre and each further one s lower, about 21
      // with W = 320. Games that do not match take no place, as `pairs` grows only here.
      double y = centre.y + s * pairs++;
      for (auto [team, x] : {std::pair{v, centre.x - s / 2}, std::pair{h, centre.x + s / 2}}) {
        auto logo = g->addImage(teamLogo(32, team), BaseDir::Resource, s - 4, s - 4);
        logo->x = x;
        logo->y = y;
        logo->name = "logo";
        // Each logo starts transparent because the tween on the next line fades it in.
        logo->alpha = 0;
        rt().tweens().to(logo, {.alpha = 1.0, .time = 500});
      }
    }
  }
  return g;
}

std::shared_ptr<Group> calTeams(const Json& teams, TapListener listener) {
  const DeviceInfo& d = rt().device();
  double w = d.contentWidth, h = d.contentHeight;
  double q = std::floor(w / 5), k = w / 6 - 10;
  int n = static_cast<int>(count(teams));
  // Rounds up to full rows of six: 12 teams need 2 rows and 13 need 3.
  int rowsNeeded = (n + 5) / 6;
  // Two rows, the first at H - 2Q and the last at H - Q. More rows keep to the band that those
  // two take, with shorter rows and smaller logos, so that the month grid above stays clear.
  int rowsShown = std::max(2, rowsNeeded);
  // The band runs from the top edge of the first of two normal rows to the bottom edge of the
  // second. With W = 320 it is 107.3 high, so 30 teams in 5 rows get a pitch of 21.5 and squares
  // of 17.5.
  double bandTop = h - 2 * q - k / 2, band = q + k;
  double pitch = rowsShown > 2 ? band / rowsShown : q;
  double side = rowsShown > 2 ? std::min(k, pitch - 4) : k;
  auto rowY = [&](int row) {
    return rowsShown > 2 ? bandTop + pitch / 2 + row * pitch : h - q * (rowsShown - row);
  };
  auto g = makeGroup();
  g->name = "calTeams";
  double backdropH = 3 * q;
  auto backdrop = g->addRect(w / 2, h - backdropH / 2, w + 10, backdropH);
  backdrop->fill = Paint::gradient(Color{kSlate.r, kSlate.g, kSlate.b, 0}, kSlate, "down");
  backdrop->name = "backdrop";
  for (int i = 0; i < n; ++i) {
    const Json& team = teams[static_cast<std::size_t>(i)];
    // k / 2 + 5 is half of W / 6, so each square is centred in its sixth of the width.
    double x = k / 2 + 5 + (i % 6) * (w / 6);
    double y = rowY(i / 6);
    auto square = g->addRect(x, y, side, side);
    square->fill = kClear;
    square->set("idx", i + 1);
    // `nr` keeps the JSON type it has in the record, while `ioc` is always read as text.
    square->set("nr", team.is_object() && team.contains("nr") ? team["nr"] : Json(""));
    square->set("ioc", text(team, "ioc"));
    square->onTap = listener;
    square->name = "team";
    // The margin shrinks with the square: a full square of side k loses 10, and smaller ones lose
    // the same share.
    double logoSide = std::max(1.0, side - 10 * side / k);
    auto logo =
        g->addImage(teamLogo(128, text(team, "ioc")), BaseDir::Resource, logoSide, logoSide);
    logo->x = x;
    logo->y = y;
    logo->name = "logo";
  }
  return g;
}

Text* calmestabText(const Group& tab) {
  // Unlike calSetDate, this checks the kind before casting and answers null for a tab of another
  // shape. The pointer does not own the text, so it must not outlive the tab's child.
  if (tab.numChildren() <= calmestabAt::text) return nullptr;
  DisplayObject* t = tab.child(calmestabAt::text).get();
  return t && t->kind() == ObjectKind::Text ? static_cast<Text*>(t) : nullptr;
}

}  // namespace korva::win
