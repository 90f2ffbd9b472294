#include "app/loadsave.h"
#include "app/main.h"
#include "fixture.h"

namespace korva::testing {
namespace {

// Stands in for the home screen: records what globals hold when it is created.
struct ProbeHome : Scene {
  // Static because the runtime creates the scene through a factory and the test never holds the
  // object.
  static inline Json seen;
  void create() override {
    seen = {{"notif", globals().notif}, {"ioc", globals().ioc}, {"isReady", globals().isReady}};
  }
};

class Startup : public AppTest {
 protected:
  explicit Startup(headless::HarnessOptions o = {}) : AppTest(std::move(o)) {
    settings.service = "http://league.test";
    // The snapshot outlives a test, so it is cleared here; otherwise values seen by an earlier
    // test could pass for this one's.
    ProbeHome::seen = nullptr;
  }
  // Left to each test, since one of them needs the scene to be missing.
  void registerHome() {
    h.runtime().scenes().registerScene(kHomeScene, [] { return std::make_unique<ProbeHome>(); });
  }
  // The start-up steps and the notification deliveries, in the order the log has them.
  std::vector<std::string> steps() {
    std::vector<std::string> out;
    for (const auto& e : h.runtime().logEntries()) {
      // Notes without "start" are skipped. A delivery is listed with a prefix, for example
      // "push:remote", so its place among the steps can be compared.
      if (e.kind == "note" && e.data.contains("start")) out.push_back(e.data["start"]);
      if (e.kind == "push" && e.data.contains("event"))
        out.push_back("push:" + e.data["event"]["type"].get<std::string>());
    }
    return out;
  }
  Settings settings;
};

TEST_F(Startup, StepsInOrderAndMoveToHome) {
  registerHome();
  startApp(h.runtime(), settings, std::nullopt);
  EXPECT_EQ(steps(),
            (std::vector<std::string>{"globals", "statusBarHidden", "deviceProfile",
                                      "statusBarShown", "notificationListener", "prefs", "home"}));
  EXPECT_TRUE(h.runtime().statusBar().shown);
  EXPECT_EQ(h.runtime().statusBar().style, "light");
  EXPECT_EQ(h.runtime().stageBackground, (Color{1, 1, 1, 1}));
  const Globals& g = globals();
  EXPECT_EQ(g.urlFotos, "http://league.test/files/fotos/");
  EXPECT_EQ(g.url, g.urlFotos);
  EXPECT_EQ(g.style, "3");
  EXPECT_TRUE(g.isColor);
  EXPECT_EQ(g.bg, 8);
  // The "home" step only asks for the move; the scene is created in this frame.
  h.frames(1);
  EXPECT_EQ(h.runtime().scenes().current(), kHomeScene);
  // The home scene is created before the app counts as ready, but with the preferences already in
  // place.
  EXPECT_EQ(ProbeHome::seen["isReady"], false);
  EXPECT_EQ(ProbeHome::seen["ioc"], "KRV1,");
}

TEST_F(Startup, LaunchNotificationIsHandledBeforePrefsAndHome) {
  registerHome();
  startApp(h.runtime(), settings,
           Json{{"type", "remote"}, {"custom", {{"gcm.notification.custom", "NR:4711"}}}});
  EXPECT_EQ(steps(), (std::vector<std::string>{"globals", "statusBarHidden", "deviceProfile",
                                               "statusBarShown", "notificationListener",
                                               "push:remote", "prefs", "home"}));
  h.frames(1);
  // Searching backwards from position 0 tests for a prefix: "NR:4711" must give a text that begins
  // with 4711, whatever follows it.
  EXPECT_EQ(ProbeHome::seen["notif"].get<std::string>().rfind("4711", 0), 0u);
}

TEST_F(Startup, WithoutAHomeScreenTheMoveIsRefused) {
  startApp(h.runtime(), settings, std::nullopt);
  h.frames(1);
  EXPECT_EQ(h.runtime().scenes().current(), "");
  auto scenes = logged("scene");
  // The refusal is the only scene entry, and start-up itself still runs to its end.
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["refused"], kHomeScene);
}

TEST_F(Startup, FirstLaunchPreferences) {
  // A value other than the default, so that finding it replaced proves start-up sets the field
  // instead of leaving it.
  globals().team = "5";
  startApp(h.runtime(), settings, std::nullopt);
  const Globals& g = globals();
  EXPECT_EQ(g.ioc, "KRV1,");
  EXPECT_EQ(g.fav, "ZEB");
  EXPECT_EQ(g.star, "");
  EXPECT_EQ(g.starNR, "");
  EXPECT_EQ(g.team, "") << "start-up sets the defaults";
}

TEST_F(Startup, StoredPreferencesAreCopied) {
  loadsave::saveTable(
      {{"login", 1}, {"ioc", "KRV1,LOB,"}, {"fav", "ZEB"}, {"star", "LOB"}, {"starNR", 7}},
      "prefs.json");
  startApp(h.runtime(), settings, std::nullopt);
  const Globals& g = globals();
  EXPECT_EQ(g.ioc, "KRV1,LOB,");
  EXPECT_EQ(g.star, "LOB");
  // Stored as the number 7 above, but held as text in the globals.
  EXPECT_EQ(g.starNR, "7");
}

TEST_F(Startup, PreferencesOfTheWrongShapeDoNotStopTheApp) {
  // Fields that are present with the wrong type become empty text and do not take their defaults.
  loadsave::saveTable({{"ioc", Json::array()}, {"star", nullptr}}, "prefs.json");
  startApp(h.runtime(), settings, std::nullopt);
  EXPECT_EQ(globals().ioc, "");
  EXPECT_EQ(globals().star, "");
  // Here the whole file has the wrong shape, so the defaults apply as if it were missing. The
  // start is repeated on the same runtime.
  loadsave::saveTable(Json::array({1, 2}), "prefs.json");
  startApp(h.runtime(), settings, std::nullopt);
  EXPECT_EQ(globals().ioc, "KRV1,");
}

TEST_F(Startup, WithoutAServiceItSaysSoOnce) {
  startApp(h.runtime(), Settings{}, std::nullopt);
  int said = 0;
  // Adds one for each note that has the key, so a second message would make the count 2.
  for (const auto& n : logged("note")) said += n.contains("service");
  EXPECT_EQ(said, 1);
  EXPECT_EQ(globals().urlFotos, "");
  EXPECT_FALSE(globals().isOnline());
}

struct ProfileCase {
  std::string device;
  bool simulator;
  bool isAndroid, isiOS;
  std::string platform;
  double soffset;
};

class DeviceProfile : public Startup, public ::testing::WithParamInterface<ProfileCase> {
 protected:
  // The options are needed before the base class exists, so they come from a static function.
  // GetParam works there because the framework sets the parameter before it constructs the test.
  DeviceProfile() : Startup(options()) {}
  static headless::HarnessOptions options() {
    auto o = onDevice(GetParam().device);
    o.simulator = GetParam().simulator;
    return o;
  }
};

TEST_P(DeviceProfile, FilledFromTheDevice) {
  const auto& c = GetParam();
  // Shows that the values checked below come from startApp and were not there already.
  EXPECT_EQ(globals().platform, "X") << "before start-up";
  startApp(h.runtime(), settings, std::nullopt);
  const Globals& g = globals();
  EXPECT_EQ(g.isAndroid, c.isAndroid);
  EXPECT_EQ(g.isiOS, c.isiOS);
  EXPECT_EQ(g.platform, c.platform);
  EXPECT_EQ(g.isSimulator, c.simulator);
  EXPECT_TRUE(g.isStatus);
  EXPECT_EQ(g.soffset, c.soffset);
  // Half the offset: 44 gives 22 and 24 gives 12.
  EXPECT_EQ(g.soffset2, c.soffset / 2);
}

// The simulator flag varies apart from the device, and "linux-phone" expects the same profile as
// "android".
INSTANTIATE_TEST_SUITE_P(Devices, DeviceProfile,
                         ::testing::Values(ProfileCase{"ios", false, false, true, "I", 20},
                                           ProfileCase{"ios-tall", true, false, true, "I", 44},
                                           ProfileCase{"android", false, true, false, "A", 24},
                                           ProfileCase{"android", true, true, false, "A", 24},
                                           ProfileCase{"linux-phone", false, true, false, "A",
                                                       24}));

}  // namespace
}  // namespace korva::testing
