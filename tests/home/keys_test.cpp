// The Android back key, which the home screen listens to for the whole app: one press is one
// step back, on the home screen it exits, and while a screen is changing it is left to the
// platform.
#include "fixture.h"

namespace korva::testing {
namespace {

class BackKey : public HomeTest {
 protected:
  explicit BackKey(const std::string& device = "android") : HomeTest(device) {}
  void SetUp() override { start(demoHome()); }
  // Delivers one key event and tells whether the app handled it.
  bool key(KeyPhase phase, const std::string& name = "back") {
    h.runtime().queueKey(name, phase);
    h.frames(1);
    return logged("key").back()["handled"].get<bool>();
  }
  int exits() {
    int n = 0;
    for (const auto& e : logged("note")) n += e.value("exit", false) ? 1 : 0;
    return n;
  }
  void openSettings() {
    h.runtime().scenes().moveTo("scene_Config", Effect::SlideLeft, 400);
    h.frames(1);
  }
};

TEST_F(BackKey, OnTheHomeScreenExitsTheApp) {
  ASSERT_TRUE(globals().isReady);
  EXPECT_TRUE(key(KeyPhase::Down));
  EXPECT_TRUE(h.native().exited);
  EXPECT_TRUE(key(KeyPhase::Up));
  EXPECT_EQ(exits(), 1);
}

TEST_F(BackKey, OnePressIsOneStepBack) {
  openSettings();
  h.advance(450);
  ASSERT_EQ(current(), "scene_Config");
  ASSERT_TRUE(globals().isReady);
  EXPECT_TRUE(key(KeyPhase::Down));
  EXPECT_TRUE(key(KeyPhase::Down));  // a repeat of the same press
  EXPECT_TRUE(key(KeyPhase::Up));
  h.advance(450);
  EXPECT_EQ(StandIn::closes, 1);
  EXPECT_EQ(current(), "scene_HomeV2");
  EXPECT_EQ(exits(), 0);
  EXPECT_TRUE(globals().isReady);
}

TEST_F(BackKey, WhileAScreenIsChangingIsLeftToThePlatform) {
  openSettings();  // loading: isReady is false until it has shown
  ASSERT_FALSE(globals().isReady);
  EXPECT_FALSE(key(KeyPhase::Down));
  EXPECT_FALSE(key(KeyPhase::Up));
  EXPECT_EQ(StandIn::closes, 0);
  h.advance(450);
  EXPECT_EQ(current(), "scene_Config");
  EXPECT_EQ(exits(), 0);
}

TEST_F(BackKey, OnlyBackAndXAreHeard) {
  struct Case {
    const char* name;
    bool handled;
  };
  for (const Case& c : {Case{"menu", false}, Case{"volumeUp", false}, Case{"x", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key(KeyPhase::Down, c.name), c.handled);
    EXPECT_EQ(key(KeyPhase::Up, c.name), c.handled);
  }
  EXPECT_EQ(exits(), 1);
}

class IosBackKey : public BackKey {
 protected:
  IosBackKey() : BackKey("ios") {}
};

TEST_F(IosBackKey, HasNoListener) {
  EXPECT_FALSE(key(KeyPhase::Down));
  EXPECT_EQ(exits(), 0);
}

}  // namespace
}  // namespace korva::testing
