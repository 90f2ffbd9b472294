/*
 * Checks the order in which scenes are loaded, shown, hidden and destroyed, using two probes that
 * append their steps to one shared list. A move or removal is only asked for in the call and
 * carried out as frames run, so the tests advance the harness before they read the results. The
 * list is emptied between steps to leave just the latest events. Scene A asks for B's removal once
 * shown, which forces a fresh load on B's next visit.
 */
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
    // The factory captures n by value because it runs after the loop's string is gone.
    for (std::string n : {"A", "B"})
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
