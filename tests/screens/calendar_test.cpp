// The calendar screen through real taps: the day view and its game rows, the month panel, the
// team overlay, the banner, the taps' effects, the day clamps and the season's ends, failures.
#include "kit/calendar/calendar.h"

#include "screen_fixture.h"
#include "screens/scene_Cal5.h"

namespace korva::testing {
namespace {

using screens::scene_Cal5;
namespace at = win::slotAt;

// The defaults describe a game without score, page, ticket link or broadcast. `fields` replaces or
// adds single keys, so a test names only what matters to it.
Json game(const std::string& nr, const Json& fields = Json::object()) {
  Json g = {{"nr", nr},  {"v", "ZEB"},   {"h", "TOR"},          {"vs", "0"},
            {"hs", "0"}, {"t", "19:00"}, {"vn", "Arena Norte"}, {"tv", ""},
            {"lv", "N"}, {"url", ""},    {"url2", ""},          {"d", "2026-12-01"}};
  for (const auto& [k, v] : fields.items()) g[k] = v;
  return g;
}

// A month of `length` days named `mes`; `games` maps a day number to its games.
Json month(const std::string& mes, Json offset, int length, const std::map<int, Json>& games = {}) {
  Json days = Json::array();
  for (int d = 1; d <= length; ++d) {
    auto it = games.find(d);
    days.push_back({{"d", mes + " " + std::to_string(d)},
                    {"g", it == games.end() ? Json::array() : it->second}});
  }
  return {{"mes", mes}, {"offset", std::move(offset)}, {"days", days}};
}

Json calendar(Json months, int mesidx, Json dia, int ads = 0) {
  // The index of the current month travels inside the first month record and counts from 1. An
  // empty season must be skipped, because indexing an empty JSON array for writing would add an
  // element to it.
  if (!months.empty()) months[0]["mesidx"] = mesidx;
  return {{"ads", ads},
          {"adsImg", "ad.png"},
          {"aw", 640},
          {"ah", 100},
          {"aurl", "https://sponsor.test/a"},
          {"dia", std::move(dia)},
          {"all", std::move(months)}};
}

// Two months: NOV (offset 1, 30 days, day 10 with two games), DIC (offset 3, 31 days, day 22
// with two games and day 1 with one).
Json twoMonths(int mesidx = 2, Json dia = 0, int ads = 0) {
  return calendar({month("NOV", 1, 30, {{10, {game("1"), game("2")}}}),
                   month("DIC", 3, 31,
                         {{1, Json::array({game("3")})},
                          {22, {game("4", {{"vs", "70"}, {"hs", "80"}}), game("5")}}})},
                  mesidx, std::move(dia), ads);
}

class CalendarTest : public ScreenTest {
 protected:
  explicit CalendarTest(ScreenSetup s = {.resourceDir = KORVA_RES_DIR}) : ScreenTest(s) {
    // Answers every picture request, so tests with a banner need no route of their own.
    h.http().route("/files/fotos/", kTinyPng);
  }
  void openWith(const Json& doc) {
    // The route has to exist before the scene opens, since opening is what asks for the document.
    h.http().route("/app_krv4/cal23_json.asp", doc.dump());
    open("scene_Cal5");
  }
  // Looked up on each call instead of being stored, because a test may remove the scene and open
  // it again. The scene must be loaded when this is called.
  scene_Cal5& cal() { return *dynamic_cast<scene_Cal5*>(h.runtime().scenes().get("scene_Cal5")); }
  // Counts from 1, like the "idx" field of the rows, while the children count from 0.
  Group& slot(int i) { return static_cast<Group&>(*cal().gameList()->child(i - 1)); }
  DisplayObject& part(int i, std::size_t a) { return *slot(i).child(a); }
  std::string text(int i, std::size_t a) { return static_cast<Text&>(part(i, a)).text(); }
  int visibleSlots() {
    int n = 0;
    // `visible` adds 0 or 1. The hidden slots stay in the list, so the number of children would
    // not tell how many games are shown.
    for (const auto& s : cal().gameList()->children()) n += s->visible;
    return n;
  }
  std::string dateText() {
    return static_cast<Text&>(*cal().dateTab()->child(win::caltabAt::text)).text();
  }
  std::string monthText() {
    return static_cast<Text&>(*cal().monthTab()->child(win::calmestabAt::text)).text();
  }
  void tapDate() { tapOn(*cal().dateTab()->child(win::caltabAt::area)); }
  void tapDayArrow(int direction) {
    tapOn(
        *cal().dateTab()->child(direction > 0 ? win::caltabAt::nextArea : win::caltabAt::prevArea));
  }
  void tapMonthArrow(int direction) {
    tapOn(*cal().monthTab()->child(direction > 0 ? win::calmestabAt::nextArea
                                                 : win::calmestabAt::prevArea));
  }
  DisplayObject& cell(int day) {
    // Uses the offset of the month now on show. After a month change the same day is another
    // object, so the cell has to be fetched again.
    return *cal().grid()->child(win::dayCellAt(globals().mesoffset, day));
  }
  // The red cell's day, 0 when no cell is red.
  int redDay() {
    // The fill tells which cell is selected: full red with almost no green. The day itself comes
    // from the "idx" field that taps use too.
    int found = 0;
    for (const auto& c : cal().grid()->children())
      if (c->fill.kind == Paint::Kind::Solid && c->fill.color.r == 1 && c->fill.color.g < 0.2)
        found = static_cast<int>(c->field("idx").get<double>());
    return found;
  }
  bool emptyShown() { return cal().emptyText()->visible; }
  // Content y of an object in the scroll view.
  double contentY(const DisplayObject& o) {
    // Takes the centre of the bounds and removes the scroll view's top and its scroll position, so
    // the result is the same wherever the list is scrolled.
    Bounds b = o.worldBounds();
    return (b.yMin + b.yMax) / 2 - cal().scrollView()->worldBounds().yMin -
           cal().scrollView()->contentY();
  }
};

TEST_F(CalendarTest, TheDayViewStandsUnderTheDateTabWithTheArrivalDayRed) {
  openWith(twoMonths(2, 0));
  EXPECT_EQ(requests().front(), kBase + "/app_krv4/cal23_json.asp");
  EXPECT_EQ(contentY(*cal().dateTab()->child(win::caltabAt::area)), 37);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(contentY(part(i, at::centre)), 111 + (i - 1) * 128);
  // Five slots of 128 make 640, and another 280 surround them.
  EXPECT_EQ(cal().scrollView()->scrollHeight(), 920);
  // The device's day (22 December) on arrival: its cell red, its two games shown.
  EXPECT_EQ(cal().selectedDay(), 22);
  EXPECT_EQ(redDay(), 22);
  EXPECT_EQ(dateText(), "DIC 22");
  EXPECT_EQ(monthText(), "DIC");
  EXPECT_EQ(visibleSlots(), 2);
  EXPECT_EQ(text(1, at::centre), "70 - 80");
  // The centre text changes font with its content: one for a score, another for the hour.
  EXPECT_EQ(static_cast<Text&>(part(1, at::centre)).font(), fonts::kScore);
  EXPECT_EQ(text(2, at::centre), "19:00");
  EXPECT_EQ(static_cast<Text&>(part(2, at::centre)).font(), fonts::kBold);
  EXPECT_EQ(text(1, at::visitorCode), "ZEB");
  EXPECT_EQ(part(1, at::visitorLogo).fill.image, "128/ZEB.png");
  EXPECT_EQ(part(1, at::homeLogo).fill.image, "128/TOR.png");
  EXPECT_EQ(text(1, at::venue), "Arena Norte");
  EXPECT_FALSE(emptyShown());
  EXPECT_FALSE(h.runtime().activityIndicator());
  // The list fades in over 500 ms.
  h.advance(100);
  // Opening has already used up about 400 ms of the fade, so 100 ms more complete it.
  EXPECT_EQ(cal().gameList()->alpha, 1);
  tapDayArrow(+1);
  // A day step starts the fade again from nearly transparent, before any time has passed.
  EXPECT_LT(cal().gameList()->alpha, 0.1);
  h.advance(500);
  EXPECT_EQ(cal().gameList()->alpha, 1);
  EXPECT_EQ(dateText(), "DIC 23");
  EXPECT_EQ(visibleSlots(), 0);  // every slot cleared and hidden
  EXPECT_EQ(text(1, at::centre), "");
  EXPECT_TRUE(emptyShown());
}

TEST_F(CalendarTest, ADayOfSevenGamesHasSevenSlotsAndTheScrollCountsThemAll) {
  Json seven = Json::array();
  for (int i = 1; i <= 7; ++i) seven.push_back(game(std::to_string(i)));
  openWith(calendar({month("DIC", 3, 31, {{22, seven}, {23, Json::array({game("8")})}})}, 1, 0));
  EXPECT_EQ(visibleSlots(), 7);
  // The list is sized by the busiest day of the season, here the one on arrival.
  EXPECT_EQ(cal().gameList()->numChildren(), 7u);
  EXPECT_EQ(cal().scrollView()->scrollHeight(), 1176);
  EXPECT_EQ(contentY(part(7, at::centre)), 111 + 6 * 128);
  tapDayArrow(+1);
  h.advance(20);
  EXPECT_EQ(visibleSlots(), 1);
  // Day 23 shows one game, but the height still counts seven slots: 7 x 128 + 280 = 1176. It
  // belongs to the season, not to the day on show.
  EXPECT_EQ(cal().scrollView()->scrollHeight(), 1176);
}

// A pull whose answer has a busier day: the scroll height follows the new slots, and with the
// month panel open the rebuilt rows stay out of view at their new distance.
TEST_F(CalendarTest, APullWithABusierDayResizesTheScrollAndKeepsTheRowsUnderTheOpenPanel) {
  openWith(calendar({month("DIC", 3, 31, {{22, Json::array({game("1")})}})}, 1, 22));
  EXPECT_EQ(cal().scrollView()->scrollHeight(), 1176 - 2 * 128);  // five slots at least
  tapDate();
  h.advance(600);
  ASSERT_TRUE(cal().isPanelOpen());
  Json seven = Json::array();
  for (int i = 1; i <= 7; ++i) seven.push_back(game(std::to_string(i)));
  h.http().clearRoutes();
  h.http().route("/app_krv4/cal23_json.asp",
                 calendar({month("DIC", 3, 31, {{22, seven}})}, 1, 22).dump());
  h.drag(187, 200, 187, 290, 300);
  h.advance(400);
  ASSERT_EQ(cal().gameList()->numChildren(), 7u);
  EXPECT_EQ(cal().scrollView()->scrollHeight(), 1176);
  const Group& rows = *cal().gameList()->parent();
  EXPECT_EQ(rows.y, -(cal().gameList()->height() + 64 + globals().soffset));
  EXPECT_LE(cal().gameList()->worldBounds().yMax, 64) << "under the bar, not through the grid";
  tapOn(cell(23));  // closes the panel on another day: the rows come back into place
  h.advance(600);
  EXPECT_EQ(rows.y, 0);
}

TEST_F(CalendarTest, EachGameStateShowsItsRow) {
  // The last case needs both of these values: its game is dated `hoy`, and `live` is "Y". The
  // other games keep the default date, so their buy buttons are not held back.
  globals().live = "Y";
  globals().hoy = "2026-12-22";
  // Each case lists the fields that differ from a plain game and what its row must show. One side
  // with points is enough for a score (0 - 3). The live badge shows only until there are points;
  // after that the buy button takes its place. "tv" picks the channel logo: "S" the first, "2" the
  // second.
  struct Case {
    const char* name;
    Json fields;
    std::string centre;
    bool tv1, tv2, buy, live;
  } cases[] = {
      {"no button, no page", Json::object(), "19:00", false, false, false, false},
      {"visitor 0, home 3 is scored",
       {{"vs", "0"}, {"hs", "3"}},
       "0 - 3",
       false,
       false,
       false,
       false},
      {"time while not scored", {{"t", "20:30"}}, "20:30", false, false, false, false},
      {"live without points",
       {{"lv", "Y"}, {"url", "https://tv.test/1"}},
       "19:00",
       false,
       false,
       false,
       true},
      {"live with points",
       {{"lv", "Y"}, {"vs", "40"}, {"hs", "38"}, {"url", "https://tv.test/2"}},
       "40 - 38",
       false,
       false,
       true,
       false},
      {"buy button",
       {{"url", "https://tickets.test/1"}, {"tv", "S"}},
       "19:00",
       true,
       false,
       true,
       false},
      {"buy hidden today while live",
       {{"url", "https://tickets.test/2"}, {"d", "2026-12-22"}, {"tv", "2"}},
       "19:00",
       false,
       true,
       false,
       false},
  };
  Json list = Json::array();
  for (const Case& c : cases) list.push_back(game(std::to_string(list.size() + 1), c.fields));
  // All the cases share one day, so case i is drawn in slot i and a single opening covers them.
  openWith(calendar({month("DIC", 3, 31, {{22, list}})}, 1, 22));
  for (int i = 1; i <= 7; ++i) {
    const Case& c = cases[i - 1];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(i, at::centre), c.centre);
    EXPECT_EQ(part(i, at::tv1).visible, c.tv1);
    EXPECT_EQ(part(i, at::tv2).visible, c.tv2);
    EXPECT_EQ(part(i, at::buy).visible, c.buy);
    EXPECT_EQ(part(i, at::live).visible, c.live);
    // "sn" tells the tap handler whether the row has a score, so it must agree with the text in
    // the centre.
    EXPECT_EQ(part(i, at::tapArea).fieldText("sn"),
              c.centre.find(" - ") != std::string::npos ? "S" : "N");
  }
  // A row without a score and without a page does nothing; its hidden buy button takes no tap,
  // the row underneath gets it.
  tapOn(part(1, at::buy));
  h.advance(500);
  // The number of the game is set by the row's own tap, which shows that the tap went through the
  // hidden button. Nothing opens and the scene stays.
  EXPECT_EQ(globals().nr, "1");
  EXPECT_TRUE(logged("open").empty());
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Cal5");
}

TEST_F(CalendarTest, TapsOpenTheBoxScoreThePageTheStreamAndTheBanner) {
  Json list = Json::array({game("10", {{"vs", "70"}, {"hs", "72"}}),
                           game("11", {{"url2", "https://league.test/page/11"}}),
                           game("12", {{"url", "https://tickets.test/12"}}),
                           game("13", {{"url2", "javascript:alert(1)"}})});
  openWith(calendar({month("DIC", 3, 31, {{22, list}})}, 1, 22, 1));
  // Lets the banner finish sliding in, so that it stands still when it is tapped below.
  h.advance(1500);
  // The page of a game without score: the system browser with ext 0, the sheet otherwise.
  for (auto [ext, sheet, expectSheet] :
       {std::tuple{0, true, false}, {1, true, true}, {1, false, false}}) {
    // The sheet needs both `ext` 1 and a device that offers it. With `ext` 1 and no sheet, the
    // page still opens, in the system browser.
    globals().ext = ext;
    h.native().browserSheetAvailable = sheet;
    // The log keeps growing through the test, so each tap is judged by the entries it adds.
    auto before = logged("open").size();
    tapOn(part(2, at::tapArea));
    h.frames(2);
    auto opens = logged("open");
    ASSERT_EQ(opens.size(), before + 1);
    EXPECT_EQ(opens.back()["url"], "https://league.test/page/11");
    EXPECT_EQ(opens.back().value("sheet", false), expectSheet);
    EXPECT_EQ(globals().nr, "11");
  }
  auto before = logged("open").size();
  tapOn(part(4, at::tapArea));  // not a web address: nothing opens
  h.frames(2);
  EXPECT_EQ(logged("open").size(), before);
  // The buy button opens "url", while a tap on the row of a game without score opens "url2".
  tapOn(part(3, at::buy));
  h.frames(2);
  EXPECT_EQ(logged("open").back()["url"], "https://tickets.test/12");
  tapOn(*cal().adBanner()->child(0));
  h.frames(2);
  EXPECT_EQ(logged("open").back()["url"], "https://sponsor.test/a");
  EXPECT_EQ(h.native().opened.back(), "https://sponsor.test/a");

  // A scored game slides left to its box score in 400 ms.
  tapOn(part(1, at::tapArea));
  h.frames(2);
  EXPECT_EQ(globals().nr, "10");
  auto moves = logged("scene");
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().value("move", ""), "scene_Box");
  EXPECT_EQ(moves.back().value("effect", ""), "slideLeft");
  EXPECT_EQ(moves.back().value("time", 0.0), 400);
}

TEST_F(CalendarTest, BackCancelsEveryTweenAndSlidesRight) {
  openWith(twoMonths());
  tapDate();
  h.frames(3);
  // The tap on the date must have started tweens; without any running, the count of zero below
  // would prove nothing.
  ASSERT_GT(h.runtime().tweens().count(), 0u);
  tapOn(*find(h.runtime().stage(), [](const DisplayObject& o) { return o.name == "back"; })[0]);
  h.frames(1);
  EXPECT_EQ(h.runtime().tweens().count(), 0u);
  auto moves = logged("scene");
  EXPECT_EQ(moves.back().value("move", ""), "test_Start");
  EXPECT_EQ(moves.back().value("effect", ""), "slideRight");
  EXPECT_EQ(moves.back().value("time", 0.0), 400);
}

TEST_F(CalendarTest, ThePanelSlidesInWithinHalfASecondAndTheEmptyTextFollowsTheDay) {
  // DIC 23 has no games; NOV 1 has none, NOV 10 has two.
  openWith(twoMonths(2, 23, 1));
  // Taps on the date are ignored while the banner is arriving, so it has to be in place first.
  h.advance(1500);
  EXPECT_TRUE(emptyShown());
  Group& panel = *cal().panel();
  double out = panel.y;
  EXPECT_LT(panel.worldBounds().yMax, 64);  // above the top edge, behind the bar
  EXPECT_GT(cal().teamSelector()->worldBounds().yMin, 666);
  double adY = cal().adBanner()->y;
  tapDate();
  h.advance(200);
  EXPECT_EQ(panel.y, out);  // the second stage starts 200 ms after the tap
  // Now 500 ms after the tap, when both stages are done.
  h.advance(300);
  EXPECT_TRUE(cal().isPanelOpen());
  EXPECT_EQ(panel.y, 0);
  // At rest the selector has offset 0 when open; closed, it is shifted down by its own height.
  EXPECT_EQ(cal().teamSelector()->y, 0);
  // The banner moves down to leave the bottom of the screen to the team selector.
  EXPECT_GT(cal().adBanner()->y, adY);
  EXPECT_LT(cal().dateTab()->worldBounds().yMax, 64);
  // The day still has no games, but its message is hidden while the panel covers the list.
  EXPECT_FALSE(emptyShown());
  Bounds tab = cal().monthTab()->child(win::calmestabAt::area)->worldBounds();
  EXPECT_EQ((tab.yMin + tab.yMax) / 2, 44 + 20 + 37);

  // To a month whose day 1 has games and closed: its games, no empty text.
  tapMonthArrow(-1);
  h.advance(20);
  EXPECT_EQ(monthText(), "NOV");
  // Changing the month selects its day 1, whichever day was selected before.
  EXPECT_EQ(redDay(), 1);
  tapMonthArrow(+1);
  h.advance(20);
  EXPECT_EQ(monthText(), "DIC");
  EXPECT_EQ(cal().selectedDay(), 1);
  tapOn(*cal().monthTab()->child(win::calmestabAt::area));
  h.advance(500);
  EXPECT_FALSE(cal().isPanelOpen());
  // The closed position depends on the height of the grid on show, so it has to be worked out
  // again after a month change and cannot be compared with `out`.
  EXPECT_EQ(panel.y, -(64 + cal().grid()->height() + 64));
  // The tab is back with its centre at 64 + 37 = 101; half of its 64 points above that is 69.
  EXPECT_EQ(cal().dateTab()->worldBounds().yMin, 64 + 5);
  // DIC 1 has the one game, and closing the panel shows the list of the day selected in it.
  EXPECT_EQ(visibleSlots(), 1);
  EXPECT_FALSE(emptyShown());
  // The reverse: a day without games on closing shows the text.
  tapDate();
  h.advance(500);
  // Tapping a day both selects it and closes the panel.
  tapOn(cell(2));
  h.advance(500);
  EXPECT_EQ(dateText(), "DIC 2");
  EXPECT_TRUE(emptyShown());
  EXPECT_EQ(cal().emptyText()->alpha, 1);
}

TEST_F(CalendarTest, QuickTapsLeaveThePanelAndTheStateConsistent) {
  openWith(twoMonths(2, 22));
  Group& panel = *cal().panel();
  double out = panel.y;
  // Checks that everything that moves with the panel agrees with its flag. A tap that stopped one
  // tween and not the others would leave one of these between its two ends.
  auto atRest = [&](bool open) {
    EXPECT_EQ(cal().isPanelOpen(), open);
    EXPECT_EQ(panel.y, open ? 0 : out);
    EXPECT_EQ(cal().dateTab()->parent()->y, open ? -(64 + 30) : 0);
    EXPECT_EQ(cal().teamSelector()->y, open ? 0 : cal().teamSelector()->height());
  };
  // The date, where the month tab will come to stand, tapped twice 100 ms apart, then again
  // while the panel is still sliding in: the month tab takes that tap and the panel closes.
  Point date{375 / 2.0, 64 + 37};
  // Tapped by position and not by object, because what lies under this point changes from the date
  // tab to the month tab while the panel moves.
  h.tap(date.x, date.y);
  // The second tap falls before the panel starts to slide at 200 ms. It must neither close the
  // panel again nor start a second opening.
  h.advance(100);
  h.tap(date.x, date.y);
  h.advance(600);
  atRest(true);
  tapOn(*cal().monthTab()->child(win::calmestabAt::area));
  h.advance(600);
  atRest(false);
  h.tap(date.x, date.y);
  // At 450 ms the slide is not finished, but the month tab already takes the tap here, so the
  // panel turns back.
  h.advance(450);
  h.tap(date.x, date.y);
  h.advance(600);
  atRest(false);
  EXPECT_FALSE(emptyShown());

  // A day tapped while the panel slides in: the panel closes, the day is the tapped one.
  tapDate();
  // Again inside the slide: the second stage runs from 200 to 500 ms after the tap.
  h.advance(400);
  tapOn(cell(10));
  h.advance(600);
  atRest(false);
  EXPECT_EQ(cal().selectedDay(), 10);
  EXPECT_EQ(redDay(), 10);
  EXPECT_EQ(dateText(), "DIC 10");
  EXPECT_TRUE(emptyShown());
  // A cell still in sight while the panel slides away takes no tap.
  tapDate();
  h.advance(600);
  tapOn(*cal().monthTab()->child(win::calmestabAt::area));
  h.advance(100);
  // The cell must still be below the bar; if it had already slid behind, the tap would miss it and
  // show nothing about cells ignoring taps.
  ASSERT_GT(cell(31).worldBounds().yMin, 64);
  tapOn(cell(31));
  h.advance(600);
  atRest(false);
  // Day 10 from the step before is kept, so the tap on 31 had no effect.
  EXPECT_EQ(cal().selectedDay(), 10);
}

TEST_F(CalendarTest, DateTapsWaitForTheBannerToSlideIn) {
  openWith(twoMonths(2, 22, 1));  // the answer came about 400 ms ago
  EXPECT_TRUE(cal().isAdArriving());
  tapDate();
  // Long enough for a panel to open. The tap made during the arrival is dropped and not kept for
  // later: the panel opens only after the new tap below.
  h.advance(500);
  EXPECT_FALSE(cal().isPanelOpen());
  h.advance(700);
  EXPECT_FALSE(cal().isAdArriving());
  EXPECT_EQ(cal().adBanner()->y, 0);
  tapDate();
  h.advance(20);
  // The flag changes as soon as the tap is accepted, well before the panel has finished sliding.
  EXPECT_TRUE(cal().isPanelOpen());
}

TEST_F(CalendarTest, TheFavouriteTeamsOverlayStaysAcrossMonthsUntilAnotherTeamIsPicked) {
  // Has to be set before the screen opens, which takes its first team from here.
  globals().star = "TOR";
  openWith(twoMonths(2, 22));
  EXPECT_EQ(cal().selectedTeam(), "TOR");
  EXPECT_EQ(cal().overlay()->numChildren(), 6u);  // days 1 and 22: three games of TOR
  tapDate();
  h.advance(500);
  tapMonthArrow(-1);
  h.advance(20);
  EXPECT_EQ(cal().selectedTeam(), "TOR");
  // NOV has two games of TOR, with two logos each. The team is kept and only its marks are drawn
  // again.
  EXPECT_EQ(cal().overlay()->numChildren(), 4u);
  // A team logo of the selector: the overlay marks that team; a team without games marks none.
  const auto& teams = targets(*cal().teamSelector(), "ioc");
  ASSERT_EQ(teams.size(), 10u);
  auto lob = std::find_if(teams.begin(), teams.end(),
                          [](const auto& t) { return t->fieldText("ioc") == "LOB"; });
  tapOn(**lob);
  h.frames(2);
  EXPECT_EQ(cal().selectedTeam(), "LOB");
  // LOB is in the selector but plays no game in these months, so it is selected with nothing to
  // mark.
  EXPECT_EQ(cal().overlay()->numChildren(), 0u);
  EXPECT_EQ(cal().panel()->numChildren(), 3u);  // tab, grid and overlay: no leftovers
}

TEST_F(CalendarTest, ComingBackFromTheBoxScoreRemovesItAndKeepsDayMonthTeamAndPanel) {
  // The box score scene asks for its own document when it opens, so it needs a route as well.
  h.http().route("/app_krv4/box_jsonV23.asp", R"({"header": {"vioc": "ZEB"}, "stats": []})");
  openWith(twoMonths(2, 22));
  tapDate();
  h.advance(500);
  auto teams = targets(*cal().teamSelector(), "ioc");
  // Picks a team by hand, so that the check after the return covers a choice made on the screen
  // and not only its starting state.
  tapOn(*teams[3]);
  tapOn(*cal().monthTab()->child(win::calmestabAt::area));
  h.advance(600);
  std::string team = cal().selectedTeam();
  // The first game of DIC 22 has a score (70 - 80), so the tap leads to the box score.
  tapOn(part(1, at::tapArea));
  h.advance(600);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Box");
  EXPECT_EQ(globals().nr, "4");
  h.runtime().scenes().currentScene()->close();
  h.advance(600);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Cal5");
  EXPECT_FALSE(h.runtime().scenes().isLoaded("scene_Box"));
  EXPECT_EQ(cal().selectedDay(), 22);
  EXPECT_EQ(redDay(), 22);
  EXPECT_EQ(monthText(), "DIC");
  EXPECT_EQ(cal().selectedTeam(), team);
  EXPECT_FALSE(cal().isPanelOpen());
  EXPECT_EQ(visibleSlots(), 2);
  int asked = 0;
  for (const auto& r : requests()) asked += r.find("cal23_json") != std::string::npos;
  // The calendar was asked for once, on opening. Coming back uses the scene as it was left and
  // does not load it again.
  EXPECT_EQ(asked, 1);
}

// `today` is the device's date, which counts when the document gives day 0. The other fields are
// what the screen must show on arrival.
struct ClampCase {
  const char* name;
  Json doc;
  LocalDate today;
  int day;
  std::string date, month;
};

class CalendarClamp : public CalendarTest, public ::testing::WithParamInterface<ClampCase> {
 protected:
  // The date is part of the setup handed to the base class, so it is chosen here, before a test
  // body could set it.
  CalendarClamp() : CalendarTest({.resourceDir = KORVA_RES_DIR, .today = GetParam().today}) {}
};

TEST_P(CalendarClamp, TheArrivalDayStaysInsideTheMonth) {
  const ClampCase& c = GetParam();
  openWith(c.doc);
  EXPECT_EQ(cal().selectedDay(), c.day);
  EXPECT_EQ(redDay(), c.day);
  EXPECT_EQ(dateText(), c.date);
  EXPECT_EQ(monthText(), c.month);
}

// A day past the end becomes the last one, whether it comes from the document or the device: 31 in
// NOV gives 30. A month index outside the season goes to the nearest end: with two months, 9 gives
// the second and 0 the first.
INSTANTIATE_TEST_SUITE_P(
    Calendar, CalendarClamp,
    ::testing::Values(
        ClampCase{"DiaAboveTheMonth", twoMonths(1, 31), {2026, 11, 5}, 30, "NOV 30", "NOV"},
        ClampCase{"DeviceDayAboveTheMonth", twoMonths(1, 0), {2026, 12, 31}, 30, "NOV 30", "NOV"},
        ClampCase{"MesidxPastTheEnd", twoMonths(9, 5), {2026, 12, 31}, 5, "DIC 5", "DIC"},
        ClampCase{"MesidxBelowOne", twoMonths(0, 5), {2026, 12, 31}, 5, "NOV 5", "NOV"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarTest, AnOffsetOutsideOneToSevenCountsAsOne) {
  openWith(calendar({month("DIC", 9, 31)}, 1, 1));
  // The service counts the offset from 1 and the grid counts blank cells from 0, so an offset of 1
  // means no blanks. Day 1 then stands in the middle of the first column, 375 / 14 from the left.
  EXPECT_EQ(globals().mesoffset, 0);
  EXPECT_NEAR(cell(1).x, 375.0 / 14, 1e-9);
}

TEST_F(CalendarTest, DayStepsAndMonthArrowsStopAtTheSeasonsEnds) {
  openWith(twoMonths(2, 31));
  tapDayArrow(+1);  // the last day of the last month: day 1 of that same month
  h.advance(20);
  EXPECT_EQ(dateText(), "DIC 1");
  EXPECT_EQ(redDay(), 1);
  tapDayArrow(-1);  // back across the month's start: the previous month's last day
  h.advance(20);
  EXPECT_EQ(dateText(), "NOV 30");
  EXPECT_EQ(monthText(), "NOV");
  tapDayArrow(+1);  // and forward into the next month
  h.advance(20);
  EXPECT_EQ(dateText(), "DIC 1");
  EXPECT_EQ(redDay(), 1);
  tapDayArrow(-1);
  h.advance(20);
  // From NOV 30, d runs from 30 down to 2, which makes 29 steps back and ends on day 1. One frame
  // after each tap is enough.
  for (int d = 30; d > 1; --d) tapDayArrow(-1), h.frames(1);
  EXPECT_EQ(dateText(), "NOV 1");
  tapDayArrow(-1);  // day 1 of the first month: its last day
  h.advance(20);
  EXPECT_EQ(dateText(), "NOV 30");
  EXPECT_EQ(monthText(), "NOV");
  // The month arrows at the ends rebuild the same month on its day 1.
  tapDate();
  h.advance(500);
  tapMonthArrow(-1);
  h.advance(20);
  EXPECT_EQ(monthText(), "NOV");
  EXPECT_EQ(cal().selectedDay(), 1);
  tapMonthArrow(+1);
  h.advance(20);
  // The arrow before this one reached DIC, the last month; this one has no month to go to.
  tapMonthArrow(+1);
  h.advance(20);
  EXPECT_EQ(monthText(), "DIC");
  EXPECT_EQ(redDay(), 1);
  // Month changes leave the panel open; a tap on a day or on the month tab closes it.
  EXPECT_TRUE(cal().isPanelOpen());
}

TEST_F(CalendarTest, AMonthWithoutDaysHasNoSelectedDay) {
  openWith(calendar({month("NOV", 1, 30), month("DIC", 3, 0), month("ENE", 5, 31)}, 2, 12));
  EXPECT_EQ(cal().selectedDay(), 0);
  // With no day record to take a date from, the tab falls back to the month's name.
  EXPECT_EQ(dateText(), "DIC");
  EXPECT_TRUE(emptyShown());
  EXPECT_EQ(cal().selectedCell(), nullptr);
  tapDayArrow(+1);
  h.advance(20);
  EXPECT_EQ(dateText(), "ENE 1");
  // The first step back lands on the empty DIC and the second leaves it for the last day of NOV,
  // so an empty month counts as one stop and does not trap the arrows.
  tapDayArrow(-1);
  h.advance(20);
  tapDayArrow(-1);
  h.advance(20);
  EXPECT_EQ(dateText(), "NOV 30");
}

TEST_F(CalendarTest, WrongTypesFromTheServiceDrawEmptyRowsAndKeepTheScreenWorking) {
  Json doc = Json::parse(R"({"all": [5, {"mes": 7, "offset": "x", "days": [3, {"d": 1,
      "g": [null, "x", {"v": 1, "vs": [1], "tv": {}, "url": 9}]}]}], "dia": "abc", "ads": "1"})");
  // The first month becomes an object that has only the index, written as text. It has no name,
  // offset or days, which the end of the test relies on.
  doc["all"][0] = {{"mesidx", "2"}};
  openWith(doc);
  EXPECT_EQ(globals().mesidx, 2);
  // "abc" is no day, so the device's day 22 is used and held to the two records of this month.
  EXPECT_EQ(cal().selectedDay(), 2);
  // Null, text and an object of wrong types each take a row, so one bad entry does not shift or
  // drop the others. Only the third has a code to show: the number 1, drawn as text.
  EXPECT_EQ(visibleSlots(), 3);
  EXPECT_EQ(text(3, at::visitorCode), "1");
  tapDayArrow(-1);
  h.advance(1500);  // "ads" "1" reads as 1: the banner slides in first
  EXPECT_EQ(cal().selectedDay(), 1);
  // The record of day 1 is a bare number, which counts as a day without games.
  EXPECT_TRUE(emptyShown());
  tapDate();
  h.advance(500);
  tapMonthArrow(-1);
  h.advance(20);
  EXPECT_EQ(cal().selectedDay(), 0);  // a month without day records
  EXPECT_EQ(monthText(), "");
}

TEST_F(CalendarTest, OfflineAnErrorOrAnotherDocumentLeaveTheScreenEmpty) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool offline;
  } cases[] = {{"offline", 200, "{}", true},
               {"error", 500, twoMonths().dump(), false},
               {"not JSON", 200, "<html>", false},
               {"no months", 200, R"({"all": {}})", false},
               {"empty season", 200, calendar(Json::array(), 1, 1).dump(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.prober().online = !c.offline;
    // Routes stay from one case to the next, so the previous answer is removed first.
    h.http().clearRoutes();
    h.http().route("/app_krv4/cal23_json.asp", c.body, c.status);
    auto alerts = logged("alert").size();
    open("scene_Cal5");
    // Only the missing connection raises an alert. A failed or unusable answer leaves the screen
    // empty without a word.
    EXPECT_EQ(logged("alert").size(), alerts + (c.offline ? 1 : 0));
    // No tab is built without a season, so code that uses the date tab must expect null here. The
    // panel exists but is empty.
    EXPECT_EQ(cal().dateTab(), nullptr);
    EXPECT_EQ(cal().panel()->numChildren(), 0u);
    EXPECT_FALSE(emptyShown());
    EXPECT_FALSE(h.runtime().activityIndicator());
    // The alert has to be answered before the test moves on to the next case.
    if (c.offline) h.runtime().pressAlertButton(1);
    h.runtime().scenes().moveTo("test_Start");
    // Removing the scene makes the next case build it from nothing; a scene that stayed loaded
    // could carry its state over.
    h.runtime().scenes().remove("scene_Cal5");
    h.frames(2);
  }
}

}  // namespace
}  // namespace korva::testing
