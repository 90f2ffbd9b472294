// The screen template: load, create, the data listener's failure paths, back and removal.
#include "kit/common/bar.h"
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// Opens the list screens by scene name and checks what they share: the bar and the scroll view
// stand before the answer arrives, the rows come with it, and a bad answer leaves the page bare.
// Routes are set before a screen opens, because building it sends the request, while a screen
// still loaded is shown again without one. Loops therefore move to test_Start, remove the screen
// and run a frame before the next round. The last test builds bars directly and checks what they
// do with taps.
const std::string kTeams =
    R"([{"ioc":"ZEB","descrip":"Cebras","nr":"1"},{"ioc":"TOR","descrip":"Toros","nr":"2"}])";

TEST_F(ScreenTest, LoadAndCreateBuildTheBarAndTheScrollViewAndFetch) {
  h.http().route("/app_krv4/standingV2_json.asp", R"({"standing":[{"grupo":"A","nr":"1"}]})");
  h.runtime().scenes().moveTo("scene_Standing", Effect::SlideLeft, 400);
  // A single frame loads and creates the screen but leaves the slide and the request unfinished,
  // which is why isReady is still false and the indicator is on.
  h.frames(1);
  EXPECT_EQ(h.runtime().stageBackground, (Color{15 / 255.0, 15 / 255.0, 15 / 255.0, 1}));
  EXPECT_FALSE(globals().isReady);
  EXPECT_TRUE(h.runtime().activityIndicator());
  EXPECT_EQ(requests(), std::vector<std::string>{service::standingUrl()});
  auto* s = screen("scene_Standing");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->previousScreen(), "test_Start");
  ScrollView* v = s->scrollView();
  EXPECT_EQ(v->x, 0);
  EXPECT_EQ(v->y, 64);
  EXPECT_EQ(v->viewWidth(), 375);
  EXPECT_EQ(v->viewHeight(), 667 - 64);
  EXPECT_DOUBLE_EQ(v->friction, 0.978);
  // 2000 is the height the view has before any rows; once they are built it becomes their own
  // height plus 108, as checked at the end.
  EXPECT_EQ(v->scrollHeight(), 2000);
  EXPECT_EQ(v->background.kind, Paint::Kind::None);
  auto shown = texts(s->view());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "POSICIONES"), shown.end());

  // 500 ms cover the 400 ms slide, after which isReady turns true, and the answer that brings the
  // rows.
  h.advance(500);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_TRUE(globals().isReady);
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(scrollHeight(), rows()->height() + 44 + 64);
}

TEST_F(ScreenTest, OfflineShowsTheAlertOnceAndLeavesTheScreenEmpty) {
  h.prober().online = false;
  open("scene_TeamsV2");
  auto alerts = logged("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["message"], "Error de Conexion. Verifique que tenga acceso al Internet.");
  // The connection is probed before anything is sent, so being offline leaves no request behind.
  EXPECT_TRUE(requests().empty());
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(rows(), nullptr);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_TeamsV2");
}

// An answer with its error flag set, or a body that is not the expected document, leaves the
// bar over an empty page with the indicator off.
TEST_F(ScreenTest, AnErrorOrAnUnexpectedBodyBuildsNothing) {
  // The first case sends a well-formed body with status 500, so the error alone must stop the
  // build. The others answer 200 with text that is not JSON, a wrong shape, an empty list or an
  // entry without the fields a row needs.
  struct Case {
    std::string screen, path, body;
    int status;
  } cases[] = {
      {"scene_Standing", "standingV2_json", R"({"standing":[{"grupo":"A"}]})", 500},
      {"scene_Standing", "standingV2_json", "<html>busy</html>", 200},
      {"scene_Standing", "standingV2_json", R"([{"grupo":"A"}])", 200},
      {"scene_Standing", "standingV2_json", R"({"standing":{"grupo":"A"}})", 200},
      {"scene_Standing", "standingV2_json", R"({"standing":[]})", 200},
      {"scene_Leaders", "leaders_json", R"({"grupo":"P"})", 200},
      {"scene_TeamsV2", "teams_json", "", 200},
      {"scene_TeamsV2", "teams_json", "[]", 200},
      {"scene_Live", "live_json", R"([{"ma":"A")", 200},
      {"scene_Playlist", "playlist_json", R"([{"snippet":{}}])", 200},
      {"scene_Playlist", "playlist_json", R"({"items":[{"snippet":{"title":"no default"}}]})", 200},
      {"scene_Ticket", "tickets_json", "null", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen + " " + c.body);
    h.http().clearRoutes();
    h.http().route("/app_krv4/" + c.path, c.body, c.status);
    open(c.screen);
    EXPECT_EQ(h.runtime().scenes().current(), c.screen);
    EXPECT_EQ(rows(), nullptr);
    // The height is still the initial 2000, which shows that the step that fits it to the rows did
    // not run.
    EXPECT_EQ(scrollHeight(), 2000);
    EXPECT_FALSE(h.runtime().activityIndicator());
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove(c.screen);
    h.frames(1);
  }
  // Unlike a missing connection, a bad answer is passed over without an alert.
  EXPECT_TRUE(logged("alert").empty());
}

TEST_F(ScreenTest, AnAnswerForARemovedScreenIsIgnoredAndTheIndicatorGoesOff) {
  // The last value delays the answer by 2000 ms, long enough for the screen to be left and removed
  // while its request is still under way.
  h.http().route({"/app_krv4/teams_json.asp", 200, kTeams, 2000});
  open("scene_TeamsV2");
  EXPECT_TRUE(h.runtime().activityIndicator());
  h.tap(22, 42);  // the back arrow
  h.advance(500);
  h.runtime().scenes().remove("scene_TeamsV2");
  h.frames(1);
  ASSERT_FALSE(h.runtime().scenes().isLoaded("scene_TeamsV2"));
  // This takes the clock past the delayed answer. It must switch the indicator off although its
  // screen is gone, and must not put any rows on the stage.
  h.advance(2000);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_TRUE(
      find(h.runtime().stage(), [](const DisplayObject& o) { return o.name == "teams"; }).empty());
}

TEST_F(ScreenTest, BackCancelsTweensAndSlidesRightToThePreviousScreen) {
  h.http().route("/app_krv4/teams_json.asp", kTeams);
  // The arrow and close() have to behave alike, so both go through the same checks.
  for (bool byKeyPath : {false, true}) {
    SCOPED_TRACE(byKeyPath ? "close" : "back arrow");
    open("scene_TeamsV2");
    auto spinning = (screen("scene_TeamsV2")->view()).addRect(0, 0, 10, 10);
    // The tween would run for five seconds, far longer than the slide back, so a count of zero one
    // frame later can only come from cancelling it.
    h.runtime().tweens().to(spinning, {.rotation = 360.0, .time = 5000});
    if (byKeyPath)
      screen("scene_TeamsV2")->close();
    else
      h.tap(22, 42);
    h.frames(1);
    EXPECT_EQ(h.runtime().tweens().count(), 0u);
    auto moves = logged("scene");
    EXPECT_EQ(moves.back()["move"], "test_Start");
    EXPECT_EQ(moves.back()["effect"], "slideRight");
    EXPECT_EQ(moves.back()["time"], 400);
    // 300 ms is still inside the 400 ms slide; the 150 ms that follow bring it to 450, past the
    // end.
    h.advance(300);
    EXPECT_TRUE(h.runtime().scenes().isTransitioning());
    h.advance(150);
    EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
    // Still loaded: a move back shows it as it was, without a new request.
    std::size_t before = requests().size();
    open("scene_TeamsV2");
    EXPECT_EQ(requests().size(), before);
    ASSERT_NE(rows(), nullptr);
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove("scene_TeamsV2");
    h.frames(1);
  }
}

// Coming back from the team page: the screens that list it remove it and show the status bar;
// the leaders screen removes nothing. The screen is not fetched again.
TEST_F(ScreenTest, ShowDidRemovesTheScreensOnTheRemovalList) {
  h.runtime().scenes().registerScene("scene_Team", [] { return std::make_unique<StandIn>(); });
  h.http().route("/app_krv4/", "[]");
  // removesTeam also gives the expected status bar: a screen that removes the team page shows the
  // bar again, and the leaders screen leaves both as they were.
  struct Case {
    std::string screen;
    bool removesTeam;
    bool darkBackground;
  } cases[] = {{"scene_Standing", true, false}, {"scene_Leaders", false, false},
               {"scene_TeamsV2", true, true},   {"scene_Ticket", true, true},
               {"scene_Playlist", true, true},  {"scene_Live", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    open(c.screen);
    EXPECT_EQ(screen(c.screen)->scrollView()->background.kind,
              c.darkBackground ? Paint::Kind::Solid : Paint::Kind::None);
    h.runtime().scenes().moveTo("scene_Team", Effect::SlideLeft, 400);
    h.advance(500);
    h.runtime().setStatusBar(false);
    std::size_t before = requests().size();
    h.runtime().scenes().currentScene()->close();
    h.advance(500);
    EXPECT_EQ(h.runtime().scenes().current(), c.screen);
    EXPECT_EQ(h.runtime().scenes().isLoaded("scene_Team"), !c.removesTeam);
    EXPECT_EQ(h.runtime().statusBar().shown, c.removesTeam);
    EXPECT_EQ(requests().size(), before);
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove(c.screen);
    h.runtime().scenes().remove("scene_Team");
    h.frames(1);
  }
}

TEST_F(ScreenTest, TheBarSwallowsTapsAndItsTitleIsUpperCase) {
  auto bar = win::bar("posiciones", "", {});
  // An empty arrow text gives five children; the bar with an arrow further down has six.
  EXPECT_EQ(bar->numChildren(), 5u);
  EXPECT_EQ(static_cast<Text&>(*bar->child(2)).text(), "POSICIONES");
  EXPECT_FALSE(bar->child(4)->visible);
  // Accented letters take two bytes in UTF-8, so a byte-wise conversion of ASCII letters would
  // leave them in lower case.
  EXPECT_EQ(win::upper("camión ñandú"), "CAMIÓN ÑANDÚ");

  // Rows scrolled beneath the bar never take a tap through it, with or without a listener.
  int beneath = 0;
  auto row = (h.runtime().stage()).addRect(187, 30, 375, 60);
  // The listener counts the tap and returns true through the comma operator, so any tap that got
  // through the bar would show in beneath.
  row->onTap = [&](TapEvent&) { return ++beneath, true; };
  // Inserted after the row, the bar lies above it and is offered the tap first.
  h.runtime().stage().insert(bar);
  for (double x : {22.0, 187.0, 300.0}) h.tap(x, 42);
  EXPECT_EQ(beneath, 0);
  int backs = 0;
  auto withArrow = win::bar("x", "\uF104", [&](TapEvent&) { return ++backs, true; });
  EXPECT_EQ(withArrow->numChildren(), 6u);
  h.runtime().stage().insert(withArrow);
  // The second bar lies on top of the first, and its arrow takes the tap exactly once while the
  // row's count stays at zero.
  h.tap(22, 42);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(beneath, 0);
}

}  // namespace
}  // namespace korva::testing
