// What a fan does when the content is stale or missing, through real drags and taps: a list
// pulled down at its top asks for its document again and keeps what the user chose; a fetch that
// fails shows why, centred in the empty list, with a button that asks again; the box score of a
// game in progress asks again on its own while it shows.
#include <chrono>

#include "app/kept_answers.h"
#include "kit/calendar/calendar.h"
#include "kit/common/loading.h"
#include "screen_fixture.h"
#include "screens/scene_Box.h"
#include "screens/scene_Cal5.h"
#include "screens/scene_Team.h"
#include "team_fixture.h"

namespace korva::testing {
namespace {

constexpr double kMinute = 60000;

class RefreshTest : public ScreenTest {
 protected:
  RefreshTest() : ScreenTest(ScreenSetup{.resourceDir = KORVA_RES_DIR}) {
    h.runtime().scenes().registerScene("sceneWeb", [] { return std::make_unique<StandIn>(); });
  }
  // Serves `body` at `path` (answered `delayMs` later) and pictures.
  void serve(const std::string& path, const std::string& body, int status = 200,
             double delayMs = 0) {
    h.http().clearRoutes();
    h.http().route("/files/fotos/", kTinyPng);
    h.http().route({path, status, body, delayMs});
  }
  // The requests for `path`.
  std::vector<std::string> asks(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : requests())
      if (r.find(path) != std::string::npos) out.push_back(r);
    return out;
  }
  int asked(const std::string& path) { return static_cast<int>(asks(path).size()); }
  // A finger put on the list and drawn down by `distance` points in 300 ms, then lifted.
  void pull(double distance) { h.drag(187, 200, 187, 200 + distance, 300); }
  ScrollView& scroll() {
    Scene& s = *h.runtime().scenes().currentScene();
    auto views = find(s.view(), [](const DisplayObject& o) { return o.name == "scrollView"; });
    return static_cast<ScrollView&>(*views.at(0));
  }
  std::shared_ptr<DisplayObject> named(const std::string& name) {
    auto all = find(h.runtime().scenes().currentScene()->view(),
                    [&](const DisplayObject& o) { return o.name == name; });
    return all.empty() ? nullptr : all[0];
  }
  int alertsShown() {
    int n = 0;
    for (const auto& a : logged("alert")) n += a.contains("title");
    return n;
  }
  bool showsText(const std::string& text) {
    auto all = texts(h.runtime().scenes().currentScene()->view());
    return std::find(all.begin(), all.end(), text) != all.end();
  }
};

// Every list screen, pulled 50 points, springs back and asks nothing; pulled past 70 and let go
// it shows the activity indicator, asks the same address again and replaces its rows, with the
// list at its top.
TEST_F(RefreshTest, APullPast70AsksAgainAndReplacesTheRowsAShorterOneDoesNot) {
  struct Case {
    const char *screen, *path, *document;
  } cases[] = {{"scene_Standing", "standingV2_json", "app_krv4/standingV2_json.json"},
               {"scene_Leaders", "leaders_json", "app_krv4/leaders_json.json"},
               {"scene_TeamsV2", "teams_json", "app_krv4/teams_json.json"},
               {"scene_Live", "live_json", "app_krv4/live_json.json"},
               {"scene_Ticket", "tickets_json", "app_krv4/tickets_json.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    serve(c.path, demoDocument(c.document), 200, 100);
    open(c.screen);
    std::shared_ptr<DisplayObject> before = rows()->shared_from_this();
    int first = asked(c.path);

    pull(50);
    EXPECT_EQ(scroll().contentY(), 50);  // the finger is lifted; the list springs back from here
    h.advance(300);
    EXPECT_EQ(scroll().contentY(), 0);
    EXPECT_EQ(asked(c.path), first);
    EXPECT_EQ(rows(), before.get());

    pull(90);
    EXPECT_TRUE(h.runtime().activityIndicator());
    ASSERT_EQ(asked(c.path), first + 1);
    EXPECT_EQ(asks(c.path).back(), asks(c.path).front());
    h.advance(400);
    EXPECT_FALSE(h.runtime().activityIndicator());
    ASSERT_NE(rows(), nullptr);
    EXPECT_NE(rows(), before.get());
    EXPECT_TRUE(before->isRemoved());
    EXPECT_EQ(scroll().contentY(), 0);
    EXPECT_EQ(scrollHeight(),
              rows()->height() + screens::screenRow(screens::SceneName{c.screen}).scrollExtra);

    h.runtime().scenes().moveTo("test_Start");
    h.advance(500);
    h.runtime().scenes().remove(c.screen);
  }
}

// The pull's indicator shows while the list is pulled, turns once letting go would refresh, and
// is gone when the list is back at its top.
TEST_F(RefreshTest, TheIndicatorFollowsThePull) {
  serve("standingV2_json", demoDocument("app_krv4/standingV2_json.json"));
  open("scene_Standing");
  auto indicator = std::static_pointer_cast<Group>(named("pullIndicator"));
  ASSERT_NE(indicator, nullptr);
  EXPECT_FALSE(indicator->visible);
  h.runtime().queueTouch(TouchPhase::Began, 187, 200);
  h.runtime().queueTouch(TouchPhase::Moved, 187, 240);
  h.frames(1);
  EXPECT_TRUE(indicator->visible);
  EXPECT_LT(indicator->alpha, 1);
  EXPECT_GT(indicator->y, 64);  // under the bar, in the gap the pull opened
  EXPECT_LT(indicator->y, 64 + 40);
  h.runtime().queueTouch(TouchPhase::Moved, 187, 300);
  h.advance(200);
  EXPECT_EQ(indicator->alpha, 1);
  EXPECT_EQ(indicator->child(1)->rotation, 180);  // the arrow points up: let go to refresh
  h.runtime().queueTouch(TouchPhase::Ended, 187, 300);
  h.advance(400);
  EXPECT_FALSE(indicator->visible);
}

// The calendar keeps its month, day, team and open panel; the team page its tab.
TEST_F(RefreshTest, APullKeepsWhatTheUserChose) {
  Json game = {{"nr", "9"}, {"v", "ZEB"},   {"h", "TOR"},    {"vs", "0"},
               {"hs", "0"}, {"t", "19:00"}, {"vn", "Arena"}, {"tv", ""},
               {"lv", "N"}, {"url", ""},    {"url2", ""},    {"d", "x"}};
  auto calendar = [&](const std::string& venue) {
    Json days = Json::array();
    for (int d = 1; d <= 31; ++d) {
      Json g = game;
      g["vn"] = venue;
      days.push_back({{"d", "DIA " + std::to_string(d)}, {"g", Json::array({g})}});
    }
    Json all = Json::array();
    for (const char* mes : {"NOV", "DIC"})
      all.push_back({{"mes", mes}, {"offset", 1}, {"days", days}});
    all[0]["mesidx"] = 2;
    return Json{{"ads", 0}, {"dia", 22}, {"all", all}}.dump();
  };
  serve("cal23_json", calendar("Arena Norte"));
  open("scene_Cal5");
  auto& cal = *dynamic_cast<screens::scene_Cal5*>(h.runtime().scenes().currentScene());
  tapOn(*cal.dateTab()->child(win::caltabAt::nextArea));  // day 23 of DIC
  tapOn(*cal.dateTab()->child(win::caltabAt::area));      // the month panel opens
  h.advance(600);
  tapOn(*cal.monthTab()->child(win::calmestabAt::prevArea));  // NOV, on its day 1
  h.advance(100);
  ASSERT_TRUE(cal.isPanelOpen());
  ASSERT_EQ(globals().mesidx, 1);
  serve("cal23_json", calendar("Arena Sur"));
  pull(90);
  h.advance(400);
  EXPECT_EQ(globals().mesidx, 1);
  EXPECT_EQ(cal.selectedDay(), 1);
  EXPECT_TRUE(cal.isPanelOpen());
  EXPECT_EQ(cal.panel()->y, 0);
  EXPECT_TRUE(showsText("Arena Sur"));
  EXPECT_FALSE(showsText("Arena Norte"));
  EXPECT_TRUE(showsText("DIA 1"));
  ASSERT_NE(cal.selectedCell(), nullptr);
  EXPECT_EQ(cal.selectedCell()->fill.color, win::kCalSelectedRed);

  h.runtime().scenes().moveTo("test_Start");
  h.advance(500);
  Json team = teamDocument();
  globals().team = "6";
  serve("team_json_2023", team.dump());
  open("scene_Team");
  auto& page = *dynamic_cast<screens::scene_Team*>(h.runtime().scenes().currentScene());
  auto tabs = find(page.view(), [](const DisplayObject& o) {
    return o.name == "tab" && o.fieldText("idx") == "2";
  });
  ASSERT_EQ(tabs.size(), 1u);
  tapOn(*tabs[0]);
  team["coach"] = "Luis Mora";
  serve("team_json_2023", team.dump());
  h.drag(187, 300, 187, 400);
  h.advance(400);
  EXPECT_TRUE(showsText("Luis Mora"));
  EXPECT_EQ(page.list(2)->alpha, 1);
  EXPECT_EQ(page.list(1)->alpha, 0);
}

// Offline, an error status, a body that is not the document: the alert of old where there was
// one, then the notice in the middle of the empty list; its button asks again and, the service
// answering, the rows fill in and the notice goes. In English when the language is "en".
TEST_F(RefreshTest, AFailedFetchShowsWhyAndItsButtonAsksAgain) {
  struct Case {
    const char* name;
    bool offline;
    int status;
    std::string body, lang, message, button;
  } cases[] = {
      {"offline", true, 200, "", "es", "Sin conexión", "Reintentar"},
      {"error", false, 500, "busy", "es", "No se pudo cargar", "Reintentar"},
      {"not the document", false, 200, "<html>", "es", "No se pudo cargar", "Reintentar"},
      {"offline, English", true, 200, "", "en", "No connection", "Retry"},
      {"error, English", false, 503, "", "en", "Couldn't load", "Retry"},
  };
  std::string standing = demoDocument("app_krv4/standingV2_json.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kept::store().clear();  // the notice is for a list with no answer kept
    globals().lang = c.lang;
    h.prober().online = !c.offline;
    serve("standingV2_json", c.body, c.status);
    int alerts = alertsShown();
    open("scene_Standing");
    EXPECT_EQ(alertsShown(), alerts + (c.offline ? 1 : 0));
    if (c.offline) h.runtime().pressAlertButton(1);
    EXPECT_EQ(rows(), nullptr);
    auto notice = named("loadNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(showsText(c.message));
    EXPECT_TRUE(showsText(c.button));
    // Centred in the list under the bar.
    Bounds b = named("noticeMessage")->worldBounds();
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 187.5, 1);
    EXPECT_GT(b.yMin, 64 + (667 - 64) / 2.0 - 60);
    EXPECT_LT(b.yMax, 64 + (667 - 64) / 2.0 + 10);

    h.prober().online = true;
    serve("standingV2_json", standing, 200, 50);
    int before = asked("standingV2_json");
    tapOn(*named("retryButton"));
    EXPECT_TRUE(h.runtime().activityIndicator());
    h.advance(100);
    EXPECT_EQ(asked("standingV2_json"), before + 1);
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(named("loadNotice"), nullptr);

    h.runtime().scenes().moveTo("test_Start");
    h.advance(500);
    h.runtime().scenes().remove("scene_Standing");
  }
}

// An answer that parses but is not the screen's document (null, a text, a list of numbers, the
// list in the wrong type) shows the notice and its button as an unparsable one does, on every
// list screen; an empty list of the right shape is a list with nothing in it, not a failure.
TEST_F(RefreshTest, AWrongShapeAnswerShowsTheNoticeOnEveryListScreen) {
  struct Case {
    const char *screen, *path;
    std::vector<std::string> wrong;
    std::string empty;
  } cases[] = {
      {"scene_Standing",
       "standingV2_json",
       {"null", "\"x\"", "[1,2,3]", R"({"standing":"x"})", R"({"standing":[1,2]})"},
       R"({"standing":[]})"},
      {"scene_Leaders", "leaders_json", {"null", "\"x\"", "[1,2,3]", R"({"a":[]})"}, "[]"},
      {"scene_TeamsV2", "teams_json", {"null", "7", "[1,2,3]", R"({"teams":[]})"}, "[]"},
      {"scene_Live", "live_json", {"null", "\"x\"", "[\"a\",\"b\"]"}, "[]"},
      {"scene_Ticket", "tickets_json", {"null", "true", "[1,2,3]"}, "[]"},
      {"sceneNewsV6",
       "newsV6_json",
       {"null", "[1,2,3]", "{}", R"({"news":"x"})"},
       R"({"news":[]})"},
      {"scene_Config", "config_json", {"null", "\"x\"", "[1,2,3]", R"({"topics":[]})"}, "[]"},
  };
  for (const Case& c : cases) {
    for (const std::string& body : c.wrong) {
      SCOPED_TRACE(std::string(c.screen) + " " + body);
      serve(c.path, body);
      open(c.screen);
      EXPECT_NE(named("loadNotice"), nullptr);
      EXPECT_TRUE(showsText("No se pudo cargar"));
      EXPECT_TRUE(showsText("Reintentar"));
      h.runtime().scenes().moveTo("test_Start");
      h.advance(500);
      h.runtime().scenes().remove(c.screen);
    }
    SCOPED_TRACE(std::string(c.screen) + " " + c.empty);
    serve(c.path, c.empty);
    open(c.screen);
    EXPECT_EQ(named("loadNotice"), nullptr);
    h.runtime().scenes().moveTo("test_Start");
    h.advance(500);
    h.runtime().scenes().remove(c.screen);
  }
}

// A calendar answer of the wrong types shows the notice; a good answer after it, by the pull or
// the button, lays out the month and the day of the good document alone.
TEST_F(RefreshTest, ACalendarOfJunkThenAGoodOneShowsTheGoodOnesDay) {
  Json game = {{"nr", "9"}, {"v", "ZEB"},   {"h", "TOR"},    {"vs", "0"},
               {"hs", "0"}, {"t", "19:00"}, {"vn", "Arena"}, {"tv", ""},
               {"lv", "N"}, {"url", ""},    {"url2", ""},    {"d", "x"}};
  Json days = Json::array();
  for (int d = 1; d <= 31; ++d)
    days.push_back({{"d", "DIA " + std::to_string(d) + " DE DICIEMBRE"},
                    {"g", d == 22 ? Json::array({game}) : Json::array()}});
  Json all = Json::array({{{"mes", "NOVIEMBRE"}, {"offset", 1}, {"days", Json::array()}},
                          {{"mes", "DICIEMBRE"}, {"offset", 3}, {"days", days}}});
  all[0]["mesidx"] = 2;
  std::string good = Json{{"ads", 0}, {"dia", 22}, {"all", all}}.dump();
  struct Junk {
    std::string body;
    bool notice;  // else it is a calendar of sorts, laid out as far as it goes
  } junks[] = {{R"({"all":["x",1,null],"dia":"22"})", true},
               {R"({"all":[{"mes":3,"days":"x","mesidx":"a"}]})", true},
               {R"({"all":[{"mes":3,"days":[1,"x"],"mesidx":"a"}],"dia":[]})", false}};
  for (const Junk& junk : junks) {
    SCOPED_TRACE(junk.body);
    serve("cal23_json", junk.body);
    open("scene_Cal5");
    EXPECT_EQ(showsText("No se pudo cargar"), junk.notice);
    serve("cal23_json", good);
    pull(90);
    h.advance(400);
    auto& cal = *dynamic_cast<screens::scene_Cal5*>(h.runtime().scenes().currentScene());
    EXPECT_EQ(globals().mesidx, 2);
    EXPECT_EQ(cal.selectedDay(), 22);
    EXPECT_TRUE(showsText("DIA 22 DE DICIEMBRE"));
    EXPECT_TRUE(showsText("Arena"));
    EXPECT_FALSE(named("empty")->visible);
    EXPECT_EQ(named("loadNotice"), nullptr);
    h.runtime().scenes().moveTo("test_Start");
    h.advance(500);
    h.runtime().scenes().remove("scene_Cal5");
  }
}

// Offline at first; the connection back, a pull fills the list. A pull that fails over rows
// keeps them and adds no notice.
TEST_F(RefreshTest, APullFillsTheListWhenTheConnectionIsBackAndKeepsRowsWhenItFails) {
  h.prober().online = false;
  serve("teams_json", demoDocument("app_krv4/teams_json.json"));
  open("scene_TeamsV2");
  h.runtime().pressAlertButton(1);
  ASSERT_NE(named("loadNotice"), nullptr);
  h.prober().online = true;
  pull(100);
  h.advance(400);
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(named("loadNotice"), nullptr);

  Group* shown = rows();
  serve("teams_json", "down", 500);
  pull(100);
  h.advance(400);
  EXPECT_EQ(rows(), shown);
  EXPECT_EQ(named("loadNotice"), nullptr);
  h.prober().online = false;
  pull(100);
  h.advance(100);
  EXPECT_EQ(alertsShown(), 2);  // the offline alert of a fresh visit
  // Offline, the rows come again from the answer kept, under the offline band.
  ASSERT_NE(rows(), nullptr);
  EXPECT_NE(named("offlineBand"), nullptr);
  EXPECT_EQ(named("loadNotice"), nullptr);
}

// A box score with the score of a game in progress, opened from its calendar row.
class LiveBoxTest : public RefreshTest {
 protected:
  static std::string box(const std::string& vscore, const char* lv = nullptr) {
    Json header = {{"vioc", "ATL"},       {"hioc", "LOB"},       {"vscore", vscore},
                   {"hscore", "63"},      {"vnick", "Atlantes"}, {"hnick", "Lobos"},
                   {"color1", "#ff0000"}, {"color2", "#00ff00"}, {"stats", ""}};
    if (lv) header["lv"] = lv;
    Json stats = Json::array();
    for (int i = 0; i < 12; ++i)
      stats.push_back({{"grupo", i < 6 ? "V" : "H"},
                       {"num", std::to_string(i + 4)},
                       {"name", "Jugador " + std::to_string(i)},
                       {"s", "0"},
                       {"jj", "20"},
                       {"pts", "8"},
                       {"reb", "3"},
                       {"ast", "2"}});
    return Json{{"header", header},
                {"stats", stats},
                {"img", ""},
                {"video", Json::array()},
                {"news", Json::array()}}
        .dump();
  }
  // The calendar with today's game 1088, scored and live (`lv` "Y"), then a tap on its row.
  void openFromCalendar(const std::string& boxBody) {
    Json game = {{"nr", "1088"}, {"v", "ATL"},     {"h", "LOB"},       {"vs", "58"},
                 {"hs", "63"},   {"t", "EN VIVO"}, {"vn", "Pabellón"}, {"tv", ""},
                 {"lv", "Y"},    {"url", ""},      {"url2", ""},       {"d", "x"}};
    Json days = Json::array();
    for (int d = 1; d <= 31; ++d)
      days.push_back({{"d", "DIA"}, {"g", d == 22 ? Json::array({game}) : Json::array()}});
    Json cal = {
        {"ads", 0},
        {"dia", 22},
        {"all", Json::array({{{"mes", "DIC"}, {"offset", 1}, {"days", days}, {"mesidx", 1}}})}};
    calendar_ = cal.dump();
    serveBox(boxBody);
    open("scene_Cal5");
    auto& c = *dynamic_cast<screens::scene_Cal5*>(h.runtime().scenes().currentScene());
    tapOn(*static_cast<Group&>(*c.gameList()->child(0)).child(win::slotAt::tapArea));
    h.advance(500);
    ASSERT_EQ(h.runtime().scenes().current(), "scene_Box");
  }
  void serveBox(const std::string& body) {
    h.http().clearRoutes();
    h.http().route("/app_krv4/cal23_json.asp", calendar_);
    h.http().route("/app_krv4/box_jsonV23.asp", body);
  }
  int boxAsks() { return asked("box_jsonV23.asp?nr=1088"); }
  std::string calendar_;
  screens::scene_Box& boxScreen() {
    return *dynamic_cast<screens::scene_Box*>(h.runtime().scenes().get("scene_Box"));
  }
};

// Asked when it shows and again at 30 and 60 s; not while a story covers it; again when it shows
// once more. The scores change in place and the scroll stays where the user left it.
TEST_F(LiveBoxTest, AGameInProgressIsAskedEvery30sWhileItShows) {
  openFromCalendar(box("58"));
  EXPECT_TRUE(boxScreen().isLive());
  EXPECT_EQ(boxAsks(), 1);
  boxScreen().scrollView()->scrollTo(-120, 0);
  serveBox(box("61"));
  h.advance(29000);
  EXPECT_EQ(boxAsks(), 1);
  h.advance(1100);
  EXPECT_EQ(boxAsks(), 2);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_TRUE(showsText("61"));
  EXPECT_EQ(boxScreen().scrollView()->contentY(), -120);
  h.advance(30000);
  EXPECT_EQ(boxAsks(), 3);

  h.runtime().scenes().moveTo("sceneWeb", Effect::SlideLeft, 400);
  h.advance(2 * kMinute);
  EXPECT_EQ(boxAsks(), 3);
  h.runtime().scenes().currentScene()->close();
  h.advance(500);
  EXPECT_EQ(boxAsks(), 4);  // on showing again
  h.advance(30000);
  EXPECT_EQ(boxAsks(), 5);

  // Offline: nothing is asked and no alert shows; back online, the asks go on.
  int alerts = alertsShown();
  h.prober().online = false;
  h.advance(kMinute);
  EXPECT_EQ(boxAsks(), 5);
  EXPECT_EQ(alertsShown(), alerts);
  h.prober().online = true;
  h.advance(30000);
  EXPECT_EQ(boxAsks(), 6);
}

// With `refreshSeconds` 0 the box score is asked once per showing; a game that the document
// says is over (`lv` "N") is not asked again either, and one it says is live is.
TEST_F(LiveBoxTest, ZeroSecondsOrAFinishedGameAskOnce) {
  Settings s;
  s.refreshSeconds = 0;
  screens::registerScreen(h.runtime().scenes(), screens::scene::Box, s);
  openFromCalendar(box("58"));
  h.advance(2 * kMinute);
  EXPECT_EQ(boxAsks(), 1);

  h.runtime().scenes().moveTo("scene_Cal5", Effect::SlideRight, 400);
  h.advance(500);
  screens::registerScreen(h.runtime().scenes(), screens::scene::Box, Settings{});
  serveBox(box("58", "N"));
  tapOn(
      *static_cast<Group&>(*dynamic_cast<screens::scene_Cal5*>(h.runtime().scenes().currentScene())
                                ->gameList()
                                ->child(0))
           .child(win::slotAt::tapArea));
  h.advance(500);
  int asks = boxAsks();
  EXPECT_FALSE(boxScreen().isLive());
  h.advance(2 * kMinute);
  EXPECT_EQ(boxAsks(), asks);

  // A box score opened as a final whose document says the game is live is kept fresh.
  h.runtime().scenes().moveTo("test_Start", Effect::SlideRight, 400);
  h.advance(500);
  h.runtime().scenes().remove("scene_Box");
  serveBox(box("58", "Y"));
  globals().lv = "N";
  open("scene_Box");
  asks = boxAsks();
  h.advance(30100);
  EXPECT_EQ(boxAsks(), asks + 1);
}

// In a window a long build is spread over frames (here every text shaped pauses it): the old rows
// and what their taps read stay until the new rows take their place, the new rows are those a
// build in one go makes, and leaving while a build is on its way drops it.
TEST_F(RefreshTest, ABuildSpreadOverFramesKeepsTheOldRowsUntilTheNewAreWhole) {
  using namespace std::chrono_literals;
  serve("standingV2_json", demoDocument("app_krv4/standingV2_json.json"));
  open("scene_Standing");
  ASSERT_NE(rows(), nullptr);
  std::shared_ptr<DisplayObject> before = rows()->shared_from_this();
  const std::vector<std::string> whole = texts(*rows());

  SlicedWork& work = h.runtime().slicedWork();
  work.setSlice(1us);
  pull(90);
  int frames = 0;
  while (rows() == before.get() && frames < 5000) {
    h.frames(1);
    ++frames;
    if (rows() == before.get() && !work.busy()) continue;  // the answer is still on its way
    if (rows() == before.get()) {
      EXPECT_FALSE(before->isRemoved());
    }
  }
  EXPECT_GT(frames, 10);
  ASSERT_NE(rows(), nullptr);
  EXPECT_TRUE(before->isRemoved());
  EXPECT_EQ(texts(*rows()), whole);
  EXPECT_EQ(
      scrollHeight(),
      rows()->height() + screens::screenRow(screens::SceneName{"scene_Standing"}).scrollExtra);

  EXPECT_EQ(targets(*rows()).size(), targets(static_cast<Group&>(*before)).size());

  // Pulled again and left before the build is done: the build is dropped with the screen.
  before = rows()->shared_from_this();
  pull(90);
  for (int i = 0; i < 200 && !work.busy(); ++i) h.frames(1);
  ASSERT_TRUE(work.busy());
  tapOn(*find(h.runtime().stage(), [](const DisplayObject& o) { return o.name == "back"; })[0]);
  h.advance(600);
  EXPECT_FALSE(work.busy());
  EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
  work.setSlice(0us);
}

// The screens that are not lists, built over frames too (every text shaped pauses the build):
// the page shown stays whole until the new one takes its place, and the new one is what a build
// in one go makes.
TEST_F(RefreshTest, EveryPageBuiltOverFramesKeepsTheOldUntilTheNewIsWhole) {
  using namespace std::chrono_literals;
  struct Case {
    const char *screen, *path, *document, *scroll;
    bool inHolder = false;  // the last block stands in a holder that stays
  } cases[] = {{"sceneNewsV6", "newsV6_json", "app_krv4/newsV6_json.json", "newsList"},
               {"scene_Team", "team_json_2023", "app_krv4/team_json_2023.json", "scrollView"},
               {"scene_Box", "box_jsonV23", "app_krv4/box_jsonV23.json", "scrollView"},
               {"scene_Config", "config_json", "app_krv4/config_json.json", "scrollView"},
               {"scene_Cal5", "cal23_json", nullptr, "scrollView", true}};
  // The demo calendar is made by its server: here a month of days with three games each.
  Json days = Json::array();
  for (int d = 1; d <= 31; ++d) {
    Json games = Json::array();
    for (const char* v : {"ZEB", "TOR", "HAL"})
      games.push_back({{"nr", "9"},
                       {"v", v},
                       {"h", "LOB"},
                       {"vs", "70"},
                       {"hs", "81"},
                       {"t", "FINAL"},
                       {"vn", "Arena"},
                       {"tv", "S"},
                       {"lv", "N"},
                       {"url", ""},
                       {"url2", ""},
                       {"d", "x"}});
    days.push_back({{"d", "DIA " + std::to_string(d)}, {"g", games}});
  }
  const std::string calendar =
      Json{{"ads", 0}, {"dia", 5}, {"all", {{{"mes", "DIC"}, {"offset", 3}, {"days", days}}}}}
          .dump();
  SlicedWork& work = h.runtime().slicedWork();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    serve(c.path, c.document ? demoDocument(c.document) : calendar);
    open(c.screen);
    auto view = std::static_pointer_cast<ScrollView>(named(c.scroll));
    ASSERT_NE(view, nullptr);
    Group& content = view->content();
    ASSERT_GT(content.numChildren(), 0u);
    const std::vector<std::string> whole = texts(content);
    std::shared_ptr<DisplayObject> before = content.children().back();
    if (c.inHolder) before = static_cast<Group&>(*before).children().back();

    work.setSlice(1us);
    h.drag(187, 200, 187, 290, 300);
    int building = 0;
    for (int frames = 0; frames < 5000 && !before->isRemoved(); ++frames) {
      h.frames(1);
      building += work.busy() && !before->isRemoved();
    }
    EXPECT_GT(building, 10);
    // Whole in the frame it shows; what it replaced goes over the next frames.
    EXPECT_TRUE(before->isRemoved());
    EXPECT_EQ(texts(content), whole);
    for (int frames = 0; frames < 5000 && work.busy(); ++frames) h.frames(1);
    EXPECT_FALSE(work.busy());
    work.setSlice(0us);

    h.runtime().scenes().moveTo("test_Start");
    h.advance(500);
    h.runtime().scenes().remove(c.screen);
  }
}

}  // namespace
}  // namespace korva::testing
