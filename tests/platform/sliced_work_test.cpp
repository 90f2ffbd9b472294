#include "platform/sliced_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/json_read.h"

using namespace korva;
using namespace std::chrono_literals;

namespace {

// A step of a task that takes longer than any slice below, so that each pause point after it
// finds the slice spent.
void slowStep(std::string& trace, char c) {
  auto until = SlicedWork::Clock::now() + 20us;
  while (SlicedWork::Clock::now() < until) {
  }
  trace += c;
}

struct Flag {
  bool& set;
  ~Flag() { set = true; }
};

}  // namespace

// Without a slice a task is a plain call; with one it pauses where it may once the slice is
// spent and goes on, in order, in later frames; finishAll runs what is left at once.
TEST(SlicedWork, ATaskPausesAtItsPausePointsAndGoesOnInLaterFrames) {
  SlicedWork work;
  std::string trace;
  auto body = [&trace] {
    for (char c : std::string("abcd")) {
      slowStep(trace, c);
      SlicedWork::mayPause();
    }
  };
  auto whole = work.start(body);
  EXPECT_FALSE(whole->running());
  EXPECT_EQ(trace, "abcd");

  trace.clear();
  work.setSlice(1us);
  work.beginFrame();
  auto task = work.start(body);
  EXPECT_TRUE(task->running());
  EXPECT_TRUE(work.busy());
  EXPECT_EQ(trace, "a");
  work.beginFrame();
  work.resume();
  EXPECT_EQ(trace, "ab");
  work.finishAll();
  EXPECT_EQ(trace, "abcd");
  EXPECT_FALSE(task->running());
  EXPECT_FALSE(work.busy());

  // Outside a task, and inside a NoPause scope, mayPause does nothing.
  SlicedWork::mayPause();
  trace.clear();
  work.beginFrame();
  auto held = work.start([&trace] {
    SlicedWork::NoPause hold;
    for (char c : std::string("xyz")) {
      slowStep(trace, c);
      SlicedWork::mayPause();
    }
  });
  EXPECT_FALSE(held->running());
  EXPECT_EQ(trace, "xyz");
}

// A cancelled task unwinds from its pause point: what it holds is released, the code after the
// point never runs; a task started inside another runs whole, inside it.
TEST(SlicedWork, CancelUnwindsAPausedTaskAndNestedTasksRunWhole) {
  SlicedWork work;
  work.setSlice(1us);
  std::string trace;
  bool released = false;
  work.beginFrame();
  auto task = work.start([&] {
    Flag held{released};
    slowStep(trace, 'a');
    work.start([&trace] {
      slowStep(trace, 'b');
      SlicedWork::mayPause();
      slowStep(trace, 'c');
    });
    SlicedWork::mayPause();
    trace += 'd';
  });
  EXPECT_EQ(trace, "abc");
  ASSERT_TRUE(task->running());
  EXPECT_FALSE(released);
  task->cancel();
  EXPECT_FALSE(task->running());
  EXPECT_TRUE(released);
  EXPECT_FALSE(work.busy());
  work.resume();
  EXPECT_EQ(trace, "abc");

  // Destroying the work cancels what is still paused.
  bool alsoReleased = false;
  {
    SlicedWork other;
    other.setSlice(1us);
    other.beginFrame();
    other.start([&] {
      Flag held{alsoReleased};
      slowStep(trace, 'e');
      SlicedWork::mayPause();
      trace += 'f';
    });
  }
  EXPECT_TRUE(alsoReleased);
  EXPECT_EQ(trace, "abce");
}

// An exception a task lets out reaches whoever ran the slice it was thrown in.
TEST(SlicedWork, AnExceptionOfATaskReachesTheFrameThatRanIt) {
  SlicedWork work;
  work.setSlice(1us);
  std::string trace;
  work.beginFrame();
  auto task = work.start([&trace] {
    slowStep(trace, 'a');
    SlicedWork::mayPause();
    throw std::runtime_error("bad document");
  });
  ASSERT_TRUE(task->running());
  work.beginFrame();
  EXPECT_THROW(work.resume(), std::runtime_error);
  EXPECT_FALSE(task->running());
  EXPECT_FALSE(work.busy());
}

// A tree or a document let go of inside a task goes a piece at a time over the frames; a tree
// that something else still holds stays whole.
TEST(SlicedWork, ReleasedTreesAndDocumentsGoOverSeveralFrames) {
  SlicedWork work;
  auto feed = std::make_shared<Group>();
  std::vector<std::weak_ptr<DisplayObject>> rows;
  for (int i = 0; i < 200; ++i) {
    auto row = feed->addGroup();
    row->addRect(0, 0, 10, 10);
    row->addText({.text = "fila"});
    rows.push_back(row);
  }
  auto held = feed->addGroup();
  held->addRect(0, 0, 1, 1);
  Json doc = Json::array();
  for (int i = 0; i < 200; ++i) doc.push_back(Json{{"name", std::string(40, 'x')}, {"n", i}});

  work.setSlice(1us);
  work.beginFrame();
  auto task = work.start([&work, feed = std::move(feed), doc = std::move(doc)]() mutable {
    releaseInSlices(std::move(feed));
    releaseInSlices(std::move(doc));
  });
  EXPECT_TRUE(work.busy());
  auto gone = [&rows] {
    return std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.expired(); });
  };
  const auto firstFrame = gone();
  EXPECT_LT(firstFrame, 200);
  work.finishAll();
  EXPECT_FALSE(task->running());
  EXPECT_EQ(gone(), 200);
  // Taken out of the tree, but whole.
  EXPECT_EQ(held->numChildren(), 1u);
  EXPECT_TRUE(held->isRemoved());
  EXPECT_EQ(held->parent(), nullptr);
}

// A task that gives the frame back goes on in the next frame, never again in the frame that
// paused it. Before it shows what it built it goes on in a fresh frame when it has already
// worked a while in this one; right after showing it always does.
TEST(SlicedWork, WhatATaskBuiltShowsInAFrameThatDoesNoneOfItsBuilding) {
  SlicedWork work;
  work.setSlice(1us);
  std::string trace;
  work.beginFrame();
  auto task = work.start([&trace] {
    slowStep(trace, 'a');
    SlicedWork::mayPause();
    trace += 'b';
    SlicedWork::pauseBeforeShowing();  // hardly any work in this frame: goes right on
    trace += 'c';
    auto until = SlicedWork::Clock::now() + 2ms;
    while (SlicedWork::Clock::now() < until) {
    }
    SlicedWork::pauseBeforeShowing();  // worked a while: the next frame
    trace += 'S';
    SlicedWork::pauseAfterShowing();  // always the next frame
    trace += 'e';
  });
  EXPECT_EQ(trace, "a");
  work.resume();  // the same frame: it does not go on
  EXPECT_EQ(trace, "a");
  std::vector<std::string> frames;
  for (int i = 0; i < 3; ++i) {
    work.beginFrame();
    work.resume();
    frames.push_back(trace);
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"abc", "abcS", "abcSe"}));
  EXPECT_FALSE(task->running());

  // Outside a task they do nothing, and finishAll runs through them.
  SlicedWork::pauseBeforeShowing();
  SlicedWork::pauseAfterShowing();
  trace.clear();
  work.beginFrame();
  work.start([&trace] {
    slowStep(trace, 'x');
    SlicedWork::pauseAfterShowing();
    trace += 'y';
    SlicedWork::pauseAfterShowing();
    trace += 'z';
  });
  EXPECT_EQ(trace, "x");
  work.finishAll();
  EXPECT_EQ(trace, "xyz");
}

// A busy frame may give the tasks less than the slice: they pause at the first point past it.
TEST(SlicedWork, ABusyFrameGivesTheTasksLessThanTheSlice) {
  SlicedWork work;
  work.setSlice(1s);
  std::string trace;
  auto body = [&trace] {
    for (char c : std::string("abc")) {
      slowStep(trace, c);
      SlicedWork::mayPause();
    }
  };
  work.beginFrame(1us);
  auto task = work.start(body);
  EXPECT_EQ(trace, "a");
  work.beginFrame();  // the whole slice again
  work.resume();
  EXPECT_EQ(trace, "abc");
  EXPECT_FALSE(task->running());
}
