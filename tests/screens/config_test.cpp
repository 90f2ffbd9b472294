// The settings screen through real taps: where the rows and the hints stand, the switches with
// the topic list, the push calls and "prefs.json", the favourite star with the home screen's
// button, the first-visits overlay, and the screen without its document.
#include "app/loadsave.h"
#include "kit/settings/settings_rows.h"
#include "screen_fixture.h"
#include "screens/scene_Config.h"

namespace korva::testing {
namespace {

// Builds one entry of the settings list. The code fills both "cod" and "ioc", so the entry written
// to the topic list is the same text a case passes in.
Json topic(const std::string& cod, const std::string& nr, const std::string& grupo,
           const std::string& tipo = "T") {
  return {{"cod", cod},     {"nr", nr},     {"ioc", cod}, {"descrip", "Equipo " + cod},
          {"grupo", grupo}, {"tipo", tipo}, {"onoff", 0}, {"onoff2", 0}};
}

class ConfigTest : public ScreenTest {
 protected:
  // gtest builds a fresh fixture for each test, so these globals are the state every test starts
  // from: one subscribed topic, stored with its trailing comma, and no star set here.
  ConfigTest() : ScreenTest(KORVA_RES_DIR) {
    globals().isiOS = true;
    globals().remoteRegistration = 1;  // registered: topics switch at once
    globals().ioc = "KRV1,";
    globals().fav = "ZEB";
    // The home screen's favourite button, as the settings screen finds it.
    button = h.runtime().stage().addImage("gear128c.png", BaseDir::Resource, 44, 44);
    // The dimmed look is what the button must return to when the star is cleared, so the star test
    // checks this alpha and the gear picture again.
    button->alpha = 0.3;
    globals().starOBJ = button;
  }
  void serve(const Json& list) { serveBody(list.dump()); }
  void serveBody(const std::string& body) { h.http().route("/app_krv4/config_json.asp", body); }
  void serveDemo() { serveBody(demoDocument("app_krv4/config_json.json")); }
  // Opens the screen and lets the overlay of the first two visits go.
  void openConfig(bool waitForOverlay = true) {
    // After open() the screen has already been shown for 100 ms. The overlay is gone 4400 ms after
    // showing, so waiting another 4400 ms ends just past that point and taps reach the rows.
    open("scene_Config");
    if (waitForOverlay) h.advance(4400);
  }
  // Moves away before removing the scene, so that a loop can open the screen again and have it
  // count a new visit. Pointers taken from screen() must not be used after this.
  void leave() {
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove("scene_Config");
    h.frames(2);
  }
  screens::scene_Config* screen() {
    return dynamic_cast<screens::scene_Config*>(h.runtime().scenes().get("scene_Config"));
  }
  // Finds a row's part by name and row number. The numbers start at 1 and run on across groups
  // without counting headings, so the first EQUIPOS row of the demo is 3. Returns null if nothing
  // matches, and the tap helpers dereference it unchecked, so tap only rows the served list holds.
  std::shared_ptr<DisplayObject> part(const char* name, int idx) {
    for (const auto& o : find(*screen()->rowsGroup(), [&](const DisplayObject& o) {
           return o.name == name && o.fieldText("idx") == std::to_string(idx);
         }))
      return o;
    return nullptr;
  }
  // A missing part gives an empty name, so a comparison fails with a readable message instead of
  // crashing. The cast is unchecked: pass only names that belong to images.
  std::string file(const char* name, int idx) {
    auto o = part(name, idx);
    return o ? static_cast<const Image&>(*o).file : "";
  }
  void tapSwitch(int idx) { tapOn(*part("switch", idx)); }
  void tapStar(int idx) { tapOn(*part("star", idx)); }
  Json prefs() { return loadsave::loadTable("prefs.json"); }
  // Reads the whole push log and skips entries without a topic. The log grows throughout a test,
  // so later checks look at the last call or at the difference from an earlier count.
  std::vector<std::string> pushCalls() {
    std::vector<std::string> calls;
    for (const Json& e : logged("push"))
      if (e.contains("topic")) calls.push_back(e.value("call", "") + " " + e.value("topic", ""));
    return calls;
  }
  static double centreY(const DisplayObject& o) {
    Bounds b = o.worldBounds();
    return (b.yMin + b.yMax) / 2;
  }
  std::shared_ptr<Image> button;
};

TEST_F(ConfigTest, RowsAndHintsStandWhereTheLayoutPutsThem) {
  struct Case {
    const char* what;
    std::function<void()> serve;
    // The hints end at the top of the first row that has a star. With a starred first row centred
    // at 160 that is 160 - 32 = 128. In the demo two league rows and a heading come before it,
    // three steps of 64, so 128 + 192 = 320.
    double hints;
  } cases[] = {
      // The demo list starts with two league rows without a star.
      {"demo", [this] { serveDemo(); }, 320},
      {"first row starred", [this] { serve(Json::array({topic("ZEB", "1", "EQUIPOS")})); }, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.serve();
    // The hints are measured while the overlay still stands, so there is no wait. The two cases
    // are visits one and two; a third would find the overlay moved off the screen.
    openConfig(false);
    ASSERT_NE(screen()->rowsGroup(), nullptr);
    EXPECT_EQ(screen()->chrome().title()->text(), "NOTIFICACIONES");
    auto headings =
        find(*screen()->rowsGroup(), [](const DisplayObject& o) { return o.name == "heading"; });
    EXPECT_EQ(centreY(*headings.front()), 96);
    auto rows =
        find(*screen()->rowsGroup(), [](const DisplayObject& o) { return o.name == "row"; });
    EXPECT_EQ(centreY(*rows.front()), 160);
    EXPECT_EQ(screen()->scrollView()->scrollHeight(), screen()->rowsGroup()->height() + 44 + 64);
    auto hints =
        find(*screen()->overlay(), [](const DisplayObject& o) { return o.name == "hint"; });
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0]->worldBounds().yMax, c.hints);
    EXPECT_EQ(hints[0]->worldBounds().xMin, 12);
    EXPECT_EQ(hints[1]->worldBounds().yMax, c.hints);
    EXPECT_EQ(hints[1]->worldBounds().xMax, 375 - 22);
    EXPECT_EQ(static_cast<const Image&>(*hints[0]).file, "hfav2.png");
    leave();
    h.http().clearRoutes();
  }
}

TEST_F(ConfigTest, ASwitchBothWaysChangesTheTopicsThePushServiceAndThePreferences) {
  serveDemo();
  openConfig();
  int tor = 4;  // GENERAL: KRV1, KRVRES; EQUIPOS: ZEB, TOR, ...
  EXPECT_EQ(file("switchImage", 1), "on.png") << "KRV1 is subscribed";
  EXPECT_EQ(file("switchImage", tor), "off.png");

  tapSwitch(tor);
  EXPECT_EQ(file("switchImage", tor), "on.png");
  EXPECT_EQ(globals().ioc, "KRV1,TOR,");
  // Comparing the full list also proves that opening the screen made no topic call of its own.
  EXPECT_EQ(pushCalls(), std::vector<std::string>{"subscribe TOR"});
  EXPECT_EQ(
      prefs(),
      Json({{"login", 1}, {"ioc", "KRV1,TOR,"}, {"fav", "ZEB"}, {"star", ""}, {"starNR", ""}}));
  EXPECT_TRUE(h.runtime().activityIndicator());
  // The indicator stays for about a second after the tap: still on at 950 ms, off by 1050 ms.
  h.advance(950);
  EXPECT_TRUE(h.runtime().activityIndicator());
  h.advance(100);
  EXPECT_FALSE(h.runtime().activityIndicator());

  tapSwitch(tor);
  EXPECT_EQ(file("switchImage", tor), "off.png");
  EXPECT_EQ(globals().ioc, "KRV1,");
  EXPECT_EQ(pushCalls().back(), "unsubscribe TOR");
  EXPECT_EQ(prefs()["ioc"], "KRV1,");

  // A league row has no star but switches.
  tapSwitch(2);
  EXPECT_EQ(globals().ioc, "KRV1,KRVRES,");
}

TEST_F(ConfigTest, LeavingRightAfterASwitchLeavesNoIndicatorOn) {
  serveDemo();
  openConfig();
  tapSwitch(4);
  EXPECT_TRUE(h.runtime().activityIndicator());
  screen()->close();
  // Half a second is less than the indicator's usual second, so the scene is removed while the
  // indicator is still due to be on.
  h.advance(500);
  h.runtime().scenes().remove("scene_Config");  // as the home screen does once shown
  h.frames(2);
  EXPECT_FALSE(h.runtime().activityIndicator());
  // Runs well past the moment the indicator would have ended by itself, to show that nothing turns
  // it on again after the scene has gone.
  h.advance(1500);
  EXPECT_FALSE(h.runtime().activityIndicator());
}

TEST_F(ConfigTest, TheTopicListHoldsWholeEntries) {
  // The stored text is a comma-ended list, and a plain text search would find "A1," inside "BA1,".
  // So A1 must show off for "BA1,", and switching it off in "BA1,A1," must leave BA1 whole.
  // Repeated entries all go at once, and a last entry without its comma gets one before the next
  // is added.
  struct Case {
    std::string stored, cod;
    bool on;            // the switch as shown
    std::string after;  // ioc after one tap on the switch
  } cases[] = {
      {"BA1,A1,", "A1", true, "BA1,"},
      {"BA1,", "A1", false, "BA1,A1,"},
      {"KRV1,", "KRV1", true, ""},
      {"A1,X,A1,", "A1", true, "X,"},
      {"KRV1", "ZEB", false, "KRV1,ZEB,"},
      {"KRV1,", "", false, "KRV1,"},     // no topic code: nothing happens
      {"KRV1,", "A,B", false, "KRV1,"},  // a comma would split the entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + " / " + c.cod);
    loadsave::saveTable({{"login", 5}}, "config.json");  // no overlay
    globals().ioc = c.stored;
    std::size_t calls = pushCalls().size();
    // Emptied before the tap, so that a tap which saves nothing reads back as "(none)" below.
    loadsave::saveTable(Json::object(), "prefs.json");
    serve(Json::array({topic(c.cod, "1", "EQUIPOS")}));
    openConfig(false);
    EXPECT_EQ(file("switchImage", 1), c.on ? "on.png" : "off.png");
    tapSwitch(1);
    EXPECT_EQ(globals().ioc, c.after);
    bool acts = !c.cod.empty() && c.cod.find(',') == std::string::npos;
    EXPECT_EQ(pushCalls().size() - calls, acts ? 1u : 0u);
    EXPECT_EQ(prefs().value("ioc", std::string("(none)")), acts ? c.after : "(none)");
    // A tap that acts flips the switch, so the result is on exactly when it was off before. The
    // two codes that do nothing start off and must stay off.
    EXPECT_EQ(file("switchImage", 1), acts != c.on ? "on.png" : "off.png");
    leave();
    h.http().clearRoutes();
  }
}

TEST_F(ConfigTest, OneStarAtMostAndTheHomeButtonFollows) {
  serveDemo();
  openConfig();
  int zeb = 3, tor = 4;
  EXPECT_EQ(part("starImage", 1)->alpha, 0) << "league rows have no star";
  EXPECT_EQ(file("starImage", zeb), "starOff2.png");
  EXPECT_EQ(part("starImage", zeb)->alpha, 0.25);

  tapStar(zeb);
  EXPECT_EQ(file("starImage", zeb), "starOn2.png");
  EXPECT_EQ(part("starImage", zeb)->alpha, 1);
  EXPECT_EQ(globals().star, "ZEB");
  EXPECT_EQ(globals().starNR, "1");
  EXPECT_EQ(button->file, "128/ZEB.png");
  EXPECT_EQ(button->alpha, 1);
  EXPECT_EQ(prefs()["star"], "ZEB");

  // Starring another row puts the first one out without a tap on it, and the button and
  // preferences follow the new row.
  tapStar(tor);
  EXPECT_EQ(file("starImage", zeb), "starOff2.png");
  EXPECT_EQ(part("starImage", zeb)->alpha, 0.25);
  EXPECT_EQ(file("starImage", tor), "starOn2.png");
  EXPECT_EQ(button->file, "128/TOR.png");
  EXPECT_EQ(prefs()["starNR"], "2");

  // A second tap on the lit star clears the favourite altogether, and the button goes back to the
  // look the fixture gave it.
  tapStar(tor);
  EXPECT_EQ(file("starImage", tor), "starOff2.png");
  EXPECT_EQ(globals().star, "");
  EXPECT_EQ(globals().starNR, "");
  EXPECT_EQ(globals().starIDX, -1);
  EXPECT_EQ(button->file, "gear128c.png");
  EXPECT_EQ(button->alpha, 0.3);
  // The topic list is unchanged after all the star taps: a favourite does not subscribe to
  // anything.
  EXPECT_EQ(prefs(),
            Json({{"login", 1}, {"ioc", "KRV1,"}, {"fav", "ZEB"}, {"star", ""}, {"starNR", ""}}));

  // A tap where a league row's star would be does nothing.
  h.tap(22, centreY(*part("starImage", 1)));
  EXPECT_EQ(globals().star, "");
  EXPECT_EQ(file("starImage", 1), "starOff2.png");
}

TEST_F(ConfigTest, AStoredFavouriteIsLitAndAHostileCodeShowsTheNeutralLogo) {
  // Only the code is set, before opening, so the screen has to find the row to light by its code.
  globals().star = "TOR";
  serve(Json::array({topic("ZEB", "1", "EQUIPOS"), topic("TOR", "2", "EQUIPOS"),
                     topic("../../x", "3", "EQUIPOS")}));
  openConfig();
  EXPECT_EQ(file("starImage", 2), "starOn2.png");
  tapStar(1);
  EXPECT_EQ(file("starImage", 2), "starOff2.png") << "the stored favourite goes out";
  tapStar(3);
  // The code is kept as served; only the picture name is replaced, since "128/../../x.png" would
  // lead out of the picture folder.
  EXPECT_EQ(globals().star, "../../x");
  EXPECT_EQ(button->file, "128/XXX.png");
}

TEST_F(ConfigTest, TheOverlayShowsOnTheFirstTwoVisitsAndSwallowsTapsUntilItHasFaded) {
  serveDemo();
  for (int visit = 1; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    open("scene_Config");  // shown 400 ms after the move began, 100 ms ago
    EXPECT_EQ(screen()->visit(), visit);
    EXPECT_EQ(loadsave::loadTable("config.json"), Json({{"login", visit}}));
    bool shows = visit < 3;
    // Once done, the overlay is parked at 1000.5, below the 667-high screen, rather than removed.
    EXPECT_EQ(screen()->overlay()->y, shows ? 0 : 1.5 * 667);
    h.advance(4000);  // 4100 after show "did": fading
    tapSwitch(4);
    EXPECT_EQ(globals().ioc, shows ? "KRV1," : "KRV1,TOR,");
    if (shows) {
      tapOn(*screen()->chrome().bar->child(1));  // the back arrow
      h.advance(100);
      EXPECT_EQ(h.runtime().scenes().current(), "scene_Config");
      h.advance(200);  // 4400 after show "did"
      EXPECT_EQ(screen()->overlay()->y, 1.5 * 667);
      tapSwitch(4);
      EXPECT_EQ(globals().ioc, "KRV1,TOR,");
    }
    // The globals outlive the screen. Without this reset, the next visit's tap would switch TOR
    // off instead of on.
    globals().ioc = "KRV1,";
    leave();
  }
}

TEST_F(ConfigTest, BackDuringTheOverlayStopsItsFade) {
  serveDemo();
  open("scene_Config");
  h.advance(4000);
  EXPECT_GT(h.runtime().tweens().count(), 0u);
  screen()->close();  // the back key
  // Checked with no frame in between: close() itself must end the fade, not a later step of the
  // transition.
  EXPECT_EQ(h.runtime().tweens().count(), 0u);
  h.advance(500);
  EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
}

TEST_F(ConfigTest, WithoutItsListTheScreenStaysEmptyAndTheOverlayHasNoHints) {
  struct Case {
    const char* what;
    std::function<void()> serve;
    std::size_t alerts;
  } cases[] = {
      {"offline", [this] { h.prober().online = false; }, 1},
      {"error", [this] { h.http().route("/app_krv4/config_json.asp", "", 503); }, 0},
      {"not a list", [this] { serveBody(R"({"rows":[]})"); }, 0},
      {"empty", [this] { serveBody("[]"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the visit count so that each case is a first visit and shows the overlay; otherwise
    // the third and fourth would find it parked.
    loadsave::saveTable({{"login", 0}}, "config.json");
    std::size_t alerts = logged("alert").size();
    c.serve();
    open("scene_Config");
    EXPECT_EQ(screen()->rowsGroup(), nullptr);
    EXPECT_FALSE(h.runtime().activityIndicator());
    // Only the offline case raises an alert. An error status, a document of the wrong shape and an
    // empty list leave the screen empty without one.
    EXPECT_EQ(logged("alert").size() - alerts, c.alerts);
    if (h.runtime().openAlert()) h.runtime().pressAlertButton(1);
    EXPECT_EQ(screen()->overlay()->y, 0);
    EXPECT_TRUE(find(*screen()->overlay(), [](const DisplayObject& o) {
                  return o.name == "hint";
                }).empty());
    leave();
    h.prober().online = true;
    h.http().clearRoutes();
  }
}

}  // namespace
}  // namespace korva::testing
