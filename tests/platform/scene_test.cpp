#include <gtest/gtest.h>

#include "backend/headless/harness.h"

using namespace korva;

namespace {
std::vector<std::string> gEvents;

class Probe : public Scene {
 public:
  explicit Probe(std::string n) : name_(std::move(n)) {
    // Recorded in the constructor to show that a scene is built while the one being left is still
    // current: B loads with current=A.
    gEvents.push_back(name_ + ":load current=" + rt().scenes().current());
  }
  void create() override { gEvents.push_back(name_ + ":create"); }
  void show(Phase p) override {
    gEvents.push_back(name_ + ":show " + phaseName(p));
    if (p == Phase::Did && !removeOnShow.empty()) {
      rt().scenes().remove(removeOnShow);
      // Stands before B:destroy in the expected list, which proves that remove only queues the
      // work.
      gEvents.push_back(name_ + ":asked removal");
    }
  }
  void hide(Phase p) override { gEvents.push_back(name_ + ":hide " + phaseName(p)); }
  void destroy() override { gEvents.push_back(name_ + ":destroy"); }
  std::string removeOnShow;

 private:
  std::string name_;
};

struct ScenesTest : ::testing::Test {
  headless::Harness h;
  void SetUp() override {
    gEvents.clear();
    for (std::string n : {"A", "B", "C"})
      h.runtime().scenes().registerScene(n, [n] {
        auto s = std::make_unique<Probe>(n);
        if (n == "A") s->removeOnShow = "B";
        return s;
      });
  }
};
}  // namespace

TEST_F(ScenesTest, LifecycleRunsInOrderAndChangesWaitForTheEndOfTheFrame) {
  auto& sm = h.runtime().scenes();
  ASSERT_TRUE(sm.moveTo("A"));
  EXPECT_TRUE(gEvents.empty());  // nothing happens inside the call
  h.frames(1);
  EXPECT_EQ(sm.current(), "A");

  gEvents.clear();
  sm.moveTo("B", Effect::SlideLeft, 400);
  h.frames(1);
  EXPECT_EQ(
      (std::vector<std::string>{"B:load current=A", "B:create", "A:hide will", "B:show will"}),
      gEvents);
  EXPECT_TRUE(sm.isTransitioning());
  auto* b = sm.get("B");
  EXPECT_GT(b->view().x, 0);  // sliding in from the right
  h.advance(400);
  EXPECT_FALSE(sm.isTransitioning());
  EXPECT_EQ(gEvents.back(), "B:show did");
  EXPECT_EQ(sm.previous(), "A");

  // Back to A: A is still loaded (no create); its show "did" asks B's removal, done at the frame's
  // end.
  gEvents.clear();
  sm.moveTo("A", Effect::SlideRight, 400);
  // A little over the 400 ms slide, so both "did" phases and the removal that follows them have
  // run.
  h.advance(420);
  EXPECT_EQ((std::vector<std::string>{"B:hide will", "A:show will", "B:hide did", "A:show did",
                                      "A:asked removal", "B:destroy"}),
            gEvents);
  EXPECT_FALSE(sm.isLoaded("B"));

  // The next visit loads B afresh.
  gEvents.clear();
  sm.moveTo("B");
  h.frames(1);
  EXPECT_EQ(gEvents[0], "B:load current=A");
  EXPECT_EQ(gEvents[1], "B:create");
}

TEST_F(ScenesTest, AMoveToAnUnknownNameIsRefusedAndLogged) {
  auto& sm = h.runtime().scenes();
  sm.moveTo("A");
  h.frames(1);
  gEvents.clear();
  EXPECT_FALSE(sm.moveTo("scene_Nowhere", Effect::SlideLeft, 400));
  // The spare frames would bring out a move queued in spite of the refusal.
  h.frames(30);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(sm.current(), "A");
  const auto& log = h.runtime().logEntries();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, "scene");
  EXPECT_EQ(log.back().data["refused"], "scene_Nowhere");
}

// Moves asked while a slide runs wait for its end: the slide keeps its full time, the last move
// asked wins and the earlier ones are logged as dropped; the removal of a screen in the slide
// waits too. Meanwhile only the screen on show acts: the scene it left does not.
TEST_F(ScenesTest, MovesAskedDuringASlideWaitForItsEnd) {
  auto& sm = h.runtime().scenes();
  sm.moveTo("A");
  h.frames(1);
  std::uint64_t a = sm.get("A")->serial();
  EXPECT_TRUE(sm.isOnShow(a));
  sm.moveTo("B", Effect::SlideLeft, 400);
  EXPECT_FALSE(sm.isOnShow(a));  // asked to leave
  EXPECT_TRUE(sm.isChanging());
  h.frames(1);
  std::uint64_t b = sm.get("B")->serial();
  EXPECT_TRUE(sm.isOnShow(b));
  h.advance(100);
  sm.moveTo("C", Effect::SlideLeft, 400);
  sm.moveTo("A", Effect::SlideRight, 400);  // the last one asked
  sm.remove("B");
  h.frames(1);
  EXPECT_EQ(sm.current(), "B");
  EXPECT_TRUE(sm.isTransitioning());
  EXPECT_FALSE(sm.isOnShow(b));  // a move away waits
  EXPECT_TRUE(sm.isLoaded("B"));
  EXPECT_FALSE(sm.isLoaded("C"));
  bool dropped = false;
  for (const auto& e : h.runtime().logEntries())
    dropped |= e.kind == "scene" && e.data.value("move", "") == "C" && e.data.contains("dropped");
  EXPECT_TRUE(dropped);
  // The slide to B runs its 400 ms; then the move to A starts, and B goes once it has ended.
  h.advance(250);
  EXPECT_EQ(sm.current(), "B");
  h.advance(100);
  EXPECT_EQ(sm.current(), "A");
  EXPECT_TRUE(sm.isTransitioning());
  EXPECT_TRUE(sm.isLoaded("B"));
  h.advance(450);
  EXPECT_FALSE(sm.isLoaded("B"));
  EXPECT_FALSE(sm.isChanging());
  EXPECT_TRUE(sm.isOnShow(a));
}

// A move to the screen on show, asked during its own slide, neither cuts the slide short nor
// moves again.
TEST_F(ScenesTest, AMoveToTheScreenComingInLeavesItsSlideAlone) {
  auto& sm = h.runtime().scenes();
  sm.moveTo("A");
  h.frames(1);
  sm.moveTo("B", Effect::SlideLeft, 400);
  h.advance(100);
  sm.moveTo("B", Effect::SlideLeft, 400);
  h.frames(1);
  EXPECT_TRUE(sm.isTransitioning());
  EXPECT_GT(sm.get("B")->view().x, 0);
  h.advance(400);
  EXPECT_EQ(sm.current(), "B");
  EXPECT_FALSE(sm.isChanging());
}

// While the screens change, input reaches no screen: a tap during a slide is dropped and logged,
// and a touch that began before a move ends nowhere, even when the move had no slide.
TEST_F(ScenesTest, InputReachesNoScreenWhileTheScreensChange) {
  auto& sm = h.runtime().scenes();
  int taps = 0;
  auto button = [&](const std::string& scene) {
    auto r = sm.get(scene)->view().addRect(100, 100, 200, 200);
    r->onTap = [&](TapEvent&) { return ++taps, true; };
  };
  sm.moveTo("A");
  h.frames(1);
  button("A");
  sm.moveTo("B", Effect::SlideLeft, 400);
  h.frames(1);
  button("B");
  h.runtime().queueTap(100, 100);
  h.frames(1);
  EXPECT_EQ(taps, 0);
  bool logged = false;
  for (const auto& e : h.runtime().logEntries()) logged |= e.kind == "input";
  EXPECT_TRUE(logged);
  int keys = 0;
  h.runtime().addKeyListener([&](const KeyEvent&) { return ++keys, true; });
  h.runtime().queueKey("back", KeyPhase::Down);  // during the slide: the whole press goes
  h.frames(1);
  h.advance(450);
  h.runtime().queueKey("back", KeyPhase::Up);
  h.frames(1);
  EXPECT_EQ(keys, 0);
  h.runtime().queueTap(100, 100);
  h.frames(1);
  EXPECT_EQ(taps, 1);  // on show, B hears taps again

  h.runtime().queueTouch(TouchPhase::Began, 100, 100);
  h.frames(1);
  sm.moveTo("A");  // no slide: it starts and ends in this frame
  h.frames(2);
  ASSERT_EQ(sm.current(), "A");
  h.runtime().queueTouch(TouchPhase::Ended, 100, 100);
  h.frames(1);
  EXPECT_EQ(taps, 1);
  h.runtime().queueTap(100, 100);
  h.frames(1);
  EXPECT_EQ(taps, 2);
}
