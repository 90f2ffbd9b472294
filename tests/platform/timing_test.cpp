/*
 * Steps a headless runtime frame by frame to check when timers, tweens and enter-frame listeners
 * act, then checks easing curves and seeded random numbers with plain calls. The timed tests
 * register their callbacks or tweens first and then advance the harness. A frame lasts about 16.7
 * ms, so a time that falls between two frames takes effect in the later one.
 */
#include <gtest/gtest.h>

#include "backend/headless/harness.h"

using namespace korva;

TEST(Timers, FireInTheFirstFrameThatReachedTheirTimeNeverTheFrameThatMadeThem) {
  headless::Harness h;
  auto& rt = h.runtime();
  std::vector<std::pair<std::string, std::uint64_t>> fired;
  rt.timers().after(0, [&] { fired.emplace_back("zero", rt.frameNumber()); });
  rt.timers().after(20, [&] { fired.emplace_back("twenty", rt.frameNumber()); });
  std::uint64_t start = rt.frameNumber();
  h.frames(3);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0], std::make_pair(std::string("zero"), start + 1));
  // 20 ms is reached at the second frame (33.3 ms), not the first (16.7 ms).
  EXPECT_EQ(fired[1], std::make_pair(std::string("twenty"), start + 2));
}

TEST(Timers, ZeroDelayMadeInsideATimerRunsNextFrameAndCancelWorks) {
  headless::Harness h;
  auto& rt = h.runtime();
  int inner = 0, cancelled = 0;
  // The inner timer is made while the first frame's timers run, so even without a delay it waits
  // for the second frame.
  rt.timers().after(0, [&] { rt.timers().after(0, [&] { ++inner; }); });
  // 10 ms would be reached in the first frame, at 16.7 ms, so only the cancel keeps this count at
  // 0.
  TimerId id = rt.timers().after(10, [&] { ++cancelled; });
  rt.timers().cancel(id);
  h.frames(1);
  EXPECT_EQ(inner, 0);
  h.frames(1);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST(Tweens, ReachEndValuesWithDefaultTimeDelayAndCompletion) {
  headless::Harness h;
  auto& rt = h.runtime();
  auto r = rt.stage().addRect(0, 0, 10, 10);
  bool done = false;
  TweenParams p;
  p.x = 100;
  p.alpha = 0;
  p.onComplete = [&] { done = true; };
  rt.tweens().to(r, p);  // 500 ms by default
  h.advance(250);
  // Half of 500 ms gives about half of 100; the tolerance covers frames that do not land exactly
  // on 250 ms.
  EXPECT_NEAR(r->x, 50, 2);
  EXPECT_FALSE(done);
  h.advance(260);
  EXPECT_DOUBLE_EQ(r->x, 100);
  EXPECT_DOUBLE_EQ(r->alpha, 0);
  EXPECT_TRUE(done);

  TweenParams d;
  d.y = 40;
  d.time = 100;
  d.delay = 200;
  rt.tweens().to(r, d);
  // The delay comes before the run: 190 ms is still inside the 200 ms wait, and 310 ms is past the
  // end at 200 + 100 = 300 ms.
  h.advance(190);
  EXPECT_DOUBLE_EQ(r->y, 0);
  h.advance(120);
  EXPECT_DOUBLE_EQ(r->y, 40);
}

TEST(Tweens, CancelAllStopsEveryTweenAndATweenOfAGoneObjectIsDropped) {
  headless::Harness h;
  auto& rt = h.runtime();
  auto a = rt.stage().addRect(0, 0, 10, 10);
  TweenParams p;
  p.x = 100;
  rt.tweens().to(a, p);
  {
    // A tween does not keep its target alive: this object dies with the block, and its tween no
    // longer counts after the advance.
    auto gone = makeRect(0, 0, 1, 1);
    rt.tweens().to(gone, p);
  }
  h.advance(100);
  EXPECT_EQ(rt.tweens().count(), 1u);
  double x = a->x;
  rt.tweens().cancelAll();
  h.advance(100);
  EXPECT_EQ(a->x, x);
}

TEST(EnterFrame, RunsInOrderSkipsARemovedListenerAndStartsANewOneNextFrame) {
  headless::Harness h;
  EnterFrame& frames = h.runtime().enterFrame();
  std::vector<std::string> ran;
  int second = 0, added = 0;
  int first = frames.add([&] {
    ran.push_back("first");
    // A removal counts within the running pass, so the second listener loses its turn in this very
    // frame. Removing the same id again in the next frame changes nothing.
    frames.remove(second);
    if (!added) added = frames.add([&] { ran.push_back("added"); });
  });
  second = frames.add([&] { ran.push_back("second"); });
  int self = 0;
  self = frames.add([&] {
    ran.push_back("self");
    frames.remove(self);
  });
  h.frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "self"}));
  ran.clear();
  h.frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));
  frames.remove(first);
  frames.remove(added);
  EXPECT_EQ(frames.count(), 0u);
}

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
  for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad,
                   Easing::OutCubic, Easing::OutSine, Easing::OutBounce, Easing::OutInElastic}) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-9);
    EXPECT_NEAR(ease(e, 1), 1, 1e-9);
  }
  EXPECT_DOUBLE_EQ(ease(Easing::InQuad, 0.5), 0.25);
  EXPECT_DOUBLE_EQ(ease(Easing::OutQuad, 0.5), 0.75);
  EXPECT_NEAR(ease(Easing::OutInElastic, 0.5), 0.5, 1e-9);
}

TEST(Random, IsRepeatableForASeed) {
  Random a(7), b(7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.between(1, 100), b.between(1, 100));
}

TEST(Random, ReseedingMixesTheHostSeedWithTheValue) {
  auto run = [](std::uint32_t host, std::uint32_t value) {
    Random r(host);
    r.between(1, 100);  // what came before does not matter
    r.reseed(value);
    std::vector<int> v;
    // Eight draws from 1 to 1000 make it very unlikely that two different seeds give equal lists
    // by chance.
    for (int i = 0; i < 8; ++i) v.push_back(r.between(1, 1000));
    return v;
  };
  EXPECT_EQ(run(7, 30), run(7, 30));
  EXPECT_NE(run(7, 30), run(8, 30));
  EXPECT_NE(run(7, 30), run(7, 31));
}
