// The calendar's builders: geometry, the order of elements the screen relies on, tap fields and
// the layout cursor.
#include "kit/calendar/calendar.h"
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// The games are keyed by the day number as text, such as "3". A day without an entry still gets a
// record with an empty list.
Json days(int n, const Json& games = Json::object()) {
  Json out = Json::array();
  for (int d = 1; d <= n; ++d) {
    Json day = {{"d", "Dia " + std::to_string(d)}, {"g", Json::array()}};
    if (games.contains(std::to_string(d))) day["g"] = games[std::to_string(d)];
    out.push_back(day);
  }
  return out;
}

Json game(const std::string& v, const std::string& h) {
  return {{"nr", "1"}, {"v", v}, {"h", h}, {"vs", "0"}, {"hs", "0"}};
}

// The busy day is day 2 of the first month and the second month has no games, so the number of
// slots can't be taken from the last month or from a first day.
Json months(int busiest) {
  Json g = Json::array();
  for (int i = 0; i < busiest; ++i) g.push_back(game("ZEB", "TOR"));
  return Json::array({{{"mes", "A"}, {"offset", 1}, {"days", days(3, {{"2", g}})}},
                      {{"mes", "B"}, {"offset", 4}, {"days", days(2)}}});
}

class CalendarBuilders : public ScreenTest {
 protected:
  CalendarBuilders() : ScreenTest(ScreenSetup{.resourceDir = KORVA_RES_DIR}) {}
  // Handed to the builders so that tests can check which objects receive a listener; no test here
  // taps.
  TapListener tap = [](TapEvent&) { return true; };
  double w = 375;
  static std::string tipo(const Group& g, std::size_t i) { return g.child(i)->fieldText("tipo"); }
};

TEST_F(CalendarBuilders, DateTabAndMonthTabKeepTheirElementsInOrder) {
  // Built without a document, the tab still has all its parts, with a placeholder label and idx
  // -1. It leaves the cursor at 111, where the first game slot is centred.
  auto tab = win::caltab(Json(), tap);
  ASSERT_EQ(tab->numChildren(), 7u);
  EXPECT_EQ(globals().ycal, 111);
  const auto& area = *tab->child(win::caltabAt::area);
  EXPECT_EQ(area.width(), w - 138);
  EXPECT_EQ(area.height(), 64);
  EXPECT_EQ(area.y, 37);
  EXPECT_EQ(area.fieldText("idx"), "-1");
  EXPECT_EQ(static_cast<Text&>(*tab->child(win::caltabAt::text)).text(), "FECHA");
  EXPECT_EQ(tipo(*tab, win::caltabAt::prevArea), "P");
  EXPECT_EQ(tab->child(win::caltabAt::prevArea)->x, 32);
  EXPECT_EQ(tipo(*tab, win::caltabAt::nextArea), "N");
  EXPECT_EQ(tab->child(win::caltabAt::nextArea)->x, w - 32);
  // The glyph stands just left of the label, the pair centred.
  win::calSetDate(*tab, "Sábado 1 de marzo");
  const auto& text = *tab->child(win::caltabAt::text);
  const auto& icon = *tab->child(win::caltabAt::glyph);
  EXPECT_LT(icon.worldBounds().xMax, text.worldBounds().xMin);
  // A centred pair has equal margins, so its left and right edges add up to the screen width: 100
  // and 275 give 375.
  EXPECT_NEAR(icon.worldBounds().xMin + text.worldBounds().xMax, w, 0.01);

  auto mes = win::calmestab(Json(), tap);
  ASSERT_EQ(mes->numChildren(), 6u);
  // This tab is placed in screen coordinates: 64 for the bar plus the same 37 that the date tab
  // has inside the scroll view.
  EXPECT_EQ(mes->child(win::calmestabAt::area)->y, 44 + 20 + 37);
  EXPECT_EQ(static_cast<Text&>(*mes->child(win::calmestabAt::text)).text(), "MES");
  EXPECT_EQ(tipo(*mes, win::calmestabAt::area), "M");
  EXPECT_EQ(tipo(*mes, win::calmestabAt::prevArea), "P");
  EXPECT_EQ(tipo(*mes, win::calmestabAt::nextArea), "N");
}

TEST_F(CalendarBuilders, GameSlotsAreAsManyAsTheBusiestDayNeedsNeverFewerThanFive) {
  // Up to five games give five slots, seven give seven, and 60 are cut to 48.
  for (auto [busiest, slots] : {std::pair{0, 5}, {3, 5}, {5, 5}, {7, 7}, {60, 48}}) {
    // The builder starts from the cursor, so it is put back for each case to keep the expected
    // places fixed.
    globals().ycal = 111;
    auto g = win::gamesV2(months(busiest), tap, tap);
    ASSERT_EQ(g->numChildren(), static_cast<std::size_t>(slots)) << busiest;
    EXPECT_EQ(g->height(), 128.0 * slots);
    for (int i = 1; i <= slots; ++i) {
      auto& slot = static_cast<Group&>(*g->child(i - 1));
      ASSERT_EQ(slot.numChildren(), 13u);
      double base = 111 + (i - 1) * 128;
      const auto& area = *slot.child(win::slotAt::tapArea);
      // A tap area covers 128, the distance between slots, so neighbours meet without gap or
      // overlap: slot 1 runs from 79 to 207 and slot 2 starts at 207.
      EXPECT_EQ(area.worldBounds().yMin, base - 32);
      EXPECT_EQ(area.worldBounds().yMax, base + 96);
      EXPECT_EQ(area.fieldText("idx"), std::to_string(i));
      EXPECT_EQ(area.fieldText("tipo"), "G");
      EXPECT_EQ(area.fieldText("sn"), "N");
      EXPECT_EQ(slot.child(win::slotAt::separator)->y, base + 94);
      EXPECT_EQ(slot.child(win::slotAt::centre)->y, base);
      EXPECT_EQ(slot.child(win::slotAt::venue)->y, base + 27);
      const auto& buy = *slot.child(win::slotAt::buy);
      EXPECT_EQ(buy.fieldText("tipo"), "STREAM");
      EXPECT_EQ(buy.y, base + 64);
      EXPECT_EQ(static_cast<const Image&>(*slot.child(win::slotAt::tv1)).file, "tvone256.png");
      EXPECT_EQ(static_cast<const Image&>(*slot.child(win::slotAt::live)).file, "live128.png");
      EXPECT_EQ(static_cast<const Image&>(*slot.child(win::slotAt::tv2)).file, "tvone256b.png");
      EXPECT_EQ(slot.child(win::slotAt::liveMark)->name, "liveMark");
      // The mark is hidden when built and has to be shown by whoever fills the slot.
      EXPECT_FALSE(slot.child(win::slotAt::liveMark)->visible);
    }
  }
}

TEST_F(CalendarBuilders, TheGridPlacesDayOneAfterTheBlankCellsAndMovesTheCursor) {
  double pitch = w / 7, r = 53;  // floor(375 / 7)
  struct Case {
    int offset, length, rows;
  } cases[] = {{0, 31, 5}, {6, 30, 6}, {0, 28, 4}, {6, 31, 6}, {0, 40, 5}};
  for (const Case& c : cases) {
    globals().ycal = 64;
    // The grid takes the number of blank cells from this global and not from an argument, so it
    // must be set before the call.
    globals().mesoffset = c.offset;
    auto g = win::cal2(days(c.length), tap);
    int drawn = std::min(c.length, 31);  // day records past the 31st are left out
    // Seven weekday names come first, then a square and a text for each cell, blank ones included.
    // With 6 blanks and 30 days that is 7 + 72 = 79.
    ASSERT_EQ(g->numChildren(), 7u + 2u * (c.offset + drawn));
    EXPECT_EQ(static_cast<Text&>(*g->child(0)).text(), "Dom");
    EXPECT_EQ(g->child(0)->worldBounds().yMin, 64 + 74);
    for (int d : {1, drawn}) {
      const auto& cell = *g->child(win::dayCellAt(c.offset, d));
      EXPECT_EQ(cell.fieldText("idx"), std::to_string(d));
      EXPECT_EQ(cell.fieldText("tipo"), "D");
      EXPECT_TRUE(cell.onTap);
      EXPECT_EQ(cell.width(), pitch - 4);
      EXPECT_EQ(cell.height(), r - 4);
      // The cell's position counted from 0. With 6 blanks, day 30 is position 35: column 0 of row
      // 5, the sixth row, which only such long months need.
      int p = c.offset + d - 1;
      EXPECT_NEAR(cell.x, (p % 7) * pitch + pitch / 2, 1e-9);
      EXPECT_EQ(cell.y, 64 + 96 + r / 2 + (p / 7) * r);
      EXPECT_EQ(static_cast<Text&>(*g->child(win::dayCellAt(c.offset, d) + 1)).text(),
                std::to_string(d));
    }
    if (c.offset > 0) {
      EXPECT_FALSE(g->child(7)->onTap);  // blank cells take no taps
    }
    // The cursor ends one row and 10 more below the centre of the last row. With five rows that is
    // 398.5 + 63 = 461.5.
    EXPECT_EQ(globals().ycal, 64 + 96 + r / 2 + (c.rows - 1) * r + r + 10);
  }
}

TEST_F(CalendarBuilders, TheOverlayMarksEveryGameOfTheTeamOneStepLowerEach) {
  globals().ycal = 64;
  globals().mesoffset = 2;
  Json month = days(5, {{"3", {game("ZEB", "TOR"), game("LOB", "HAL"), game("GUE", "ZEB")}},
                        {"4", {game("LOB", "HAL")}}});
  auto g = win::cal2Team(month, "ZEB");
  // Two images for each game of the team, visitor then home. ZEB plays twice on day 3; the LOB
  // games on days 3 and 4 add nothing.
  ASSERT_EQ(g->numChildren(), 4u);
  double s = (w / 7 - 4) / 2;
  double cx = 4 * (w / 7) + w / 14, cy = 64 + 96 + 53 / 2.0;  // day 3 is cell 5 of row 1
  EXPECT_NEAR(g->child(0)->x, cx - s / 2, 1e-9);
  EXPECT_NEAR(g->child(1)->x, cx + s / 2, 1e-9);
  EXPECT_EQ(g->child(0)->y, cy);
  // The team's second game is third in the day's list but stands only one step lower, so steps
  // count the team's games and not places in the list.
  EXPECT_EQ(g->child(2)->y, cy + s);
  EXPECT_EQ(static_cast<Image&>(*g->child(0)).file, "32/ZEB.png");
  // ZEB is the home team in its second game, so its logo is the right one of that pair.
  EXPECT_EQ(static_cast<Image&>(*g->child(3)).file, "32/ZEB.png");
  EXPECT_EQ(g->child(0)->width(), s - 4);
  EXPECT_EQ(g->child(0)->alpha, 0);
  h.advance(520);
  EXPECT_EQ(g->child(0)->alpha, 1);
  // The logos lie over the day cells and carry no tap fields of their own.
  EXPECT_TRUE(targets(*g, "tipo").empty());
  EXPECT_EQ(win::cal2Team(month, "XXX")->numChildren(), 0u);
}

TEST_F(CalendarBuilders, TheSelectorFillsRowsOfSixAndKeepsClearOfTheGridPastTwelveTeams) {
  double hgt = 667, q = 75, k = w / 6 - 10;
  auto teams = [](int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i)
      list.push_back({{"nr", std::to_string(i)}, {"ioc", "T" + std::to_string(i)}});
    return list;
  };
  // An empty list still gives the background.
  EXPECT_EQ(win::calTeams(Json::array(), tap)->numChildren(), 1u);
  for (int n : {10, 12}) {
    auto g = win::calTeams(teams(n), tap);
    ASSERT_EQ(g->numChildren(), 1u + 2u * n);
    EXPECT_EQ(g->child(0)->height(), 3 * q);
    EXPECT_EQ(g->child(0)->worldBounds().yMax, hgt);
    const auto& first = *g->child(1);
    EXPECT_EQ(first.y, hgt - 2 * q);
    EXPECT_EQ(first.x, k / 2 + 5);
    EXPECT_EQ(first.width(), k);
    EXPECT_EQ(first.fieldText("ioc"), "T1");
    EXPECT_EQ(first.fieldText("nr"), "1");
    EXPECT_EQ(g->child(2)->width(), k - 10);
    // Child 0 is the background and each team adds a square and a logo, so team 7 is child 13, the
    // first of the second row.
    const auto& seventh = *g->child(13);
    EXPECT_EQ(seventh.y, hgt - q);
    EXPECT_EQ(seventh.fieldText("idx"), "7");
  }
  // More rows share the band of two: shorter rows and smaller logos, none above the band, none
  // over another.
  double bandTop = hgt - 2 * q - k / 2, bandBottom = hgt - q + k / 2;
  for (int n : {13, 18, 24}) {
    SCOPED_TRACE(n);
    auto g = win::calTeams(teams(n), tap);
    ASSERT_EQ(g->numChildren(), 1u + 2u * n);
    double previousBottom = -1;
    // Looks at the first square of each row; 13 teams already need a third row for the last one.
    for (int i = 0; i < n; i += 6) {
      const auto& square = *g->child(1 + 2 * static_cast<std::size_t>(i));
      Bounds b = square.worldBounds();
      EXPECT_GE(b.yMin, bandTop - 1e-9);
      EXPECT_LE(b.yMax, bandBottom + 1e-9);
      EXPECT_GT(b.yMin, previousBottom);
      EXPECT_LT(square.width(), k);
      EXPECT_LT(g->child(2 + 2 * static_cast<std::size_t>(i))->width(), square.width());
      previousBottom = b.yMax;
    }
  }
}

TEST_F(CalendarBuilders, TheBannerSitsOnTheSafeAreaAndAZeroWidthAsksForNoPicture) {
  h.http().route("/files/fotos/", kTinyPng);
  Json doc = {
      {"ads", 1}, {"adsImg", "ad.png"}, {"aw", 640}, {"ah", 100}, {"aurl", "https://a.test"}};
  auto g = win::calAds(doc, tap);
  ASSERT_GE(g->numChildren(), 2u);
  const auto& banner = *g->child(0);
  EXPECT_EQ(banner.fieldText("tipo"), "AD");
  EXPECT_EQ(banner.height(), 53 + 20);  // floor(100 x 345 / 640) + 20
  EXPECT_EQ(banner.worldBounds().yMax, 667);
  EXPECT_EQ(requests(), std::vector<std::string>{kBase + "/files/fotos/ad.png"});
  // The picture comes in after the banner is built, so frames must pass before it is there.
  h.frames(2);
  auto pics = pictures(*g);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->width(), 345);
  EXPECT_EQ(pics[0]->y, banner.y);

  // A number 0, a text and a missing value all count as width 0. The height can't be scaled from
  // that, so only the fixed 20 remains, and the banner still takes taps.
  for (const Json& zero : {Json(0), Json("x"), Json()}) {
    Json d = doc;
    d["aw"] = zero;
    auto z = win::calAds(d, tap);
    EXPECT_EQ(z->child(0)->height(), 20);
    EXPECT_TRUE(z->child(0)->onTap);
  }
  // Only the first banner's request is in the log; the three without a width added none.
  EXPECT_EQ(requests().size(), 1u);
  doc["ads"] = 0;
  EXPECT_EQ(win::calAds(doc, tap)->numChildren(), 0u);
}

}  // namespace
}  // namespace korva::testing
