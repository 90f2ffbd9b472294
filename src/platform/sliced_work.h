// Work that can take longer than a frame, run on the event thread in slices. A task runs on a
// stack of its own; at the points that call SlicedWork::mayPause() (a text about to be shaped,
// the costly step of building a long list) it gives the frame back once its slice is spent and
// goes on where it stopped in the next frame. Everything still happens on the event thread, in
// the order the task's code says: only the frames in between see it half done.
//
// Without a slice (the default, and every headless run) a task runs whole when started, exactly
// as a plain call would.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korva {

class SlicedWork;

// A started task: whether it still runs, and a way to stop it.
class SlicedTask {
 public:
  ~SlicedTask();
  SlicedTask(const SlicedTask&) = delete;
  SlicedTask& operator=(const SlicedTask&) = delete;

  bool running() const { return state_ != State::Done; }
  // Stops a task that still runs: its stack unwinds from the point where it paused (its
  // destructors run; the code after that point does not). Called from inside the task, the task
  // stops at its next pause point.
  void cancel();

 private:
  friend class SlicedWork;
  enum class State { Fresh, Running, Paused, Done };
  SlicedTask(SlicedWork& work, std::function<void()> body);
  struct Stack;
  SlicedWork* work_;
  std::function<void()> body_;
  State state_ = State::Fresh;
  bool cancelled_ = false;
  std::uint64_t notBefore_ = 0;  // the first frame whose resume() may go on with it
  std::unique_ptr<Stack> stack_;
  void switchIn();
  void switchOut();
  static void entry(unsigned lo, unsigned hi);
};

class SlicedWork {
 public:
  using Clock = std::chrono::steady_clock;

  SlicedWork() = default;
  ~SlicedWork();
  SlicedWork(const SlicedWork&) = delete;
  SlicedWork& operator=(const SlicedWork&) = delete;

  // The time the tasks may run in one frame; zero runs every task whole when it starts.
  void setSlice(std::chrono::microseconds slice) { slice_ = slice; }
  std::chrono::microseconds slice() const { return slice_; }

  // Starts a frame's slice: the tasks started or resumed in this frame share it. A busy frame
  // (two screens drawn while one slides over the other) may give them less than the slice.
  void beginFrame(std::chrono::microseconds most = std::chrono::microseconds::max()) {
    frameStart_ = Clock::now();
    frameSlice_ = std::min(slice_, most);
    ++frame_;
  }

  // Runs `body` now, until the frame's slice is spent; what is left runs in later frames' resume().
  // A task started from inside another one runs whole, inside it.
  std::shared_ptr<SlicedTask> start(std::function<void()> body);
  // Goes on with the paused tasks, oldest first, until the frame's slice is spent (once a frame).
  void resume();
  // Runs every paused task to its end now (before a dump or a screenshot reads the tree).
  void finishAll();
  // Cancels every paused task (see SlicedTask::cancel).
  void cancelAll();
  // Whether a task is paused, waiting for the next frame.
  bool busy() const { return !paused_.empty(); }

  // From inside a task: gives the frame back when the slice is spent, and stops here when the
  // task was cancelled. Anywhere else, or inside a NoPause scope, it does nothing.
  static void mayPause();
  // From inside a task, just before it puts what it built on screen: when the task has already
  // worked for a while in this frame, it goes on at the start of the next one, so that the frame
  // that first draws the new content does none of its building. Anywhere else it does nothing.
  static void pauseBeforeShowing();
  // From inside a task that has just put what it built on screen: goes on in the next frame, so
  // that the frame that draws it first does nothing more of the task (letting go of what it
  // replaced, say). Anywhere else it does nothing.
  static void pauseAfterShowing();

  // Holds pauses off while a piece of code must not be left half done (a cached extent being
  // worked out, a change being noted).
  class NoPause {
   public:
    NoPause();
    ~NoPause();
    NoPause(const NoPause&) = delete;
    NoPause& operator=(const NoPause&) = delete;
  };

 private:
  friend class SlicedTask;
  std::chrono::microseconds slice_{0};
  std::chrono::microseconds frameSlice_{0};  // this frame's
  Clock::time_point frameStart_{};
  std::uint64_t frame_ = 0;  // frames begun
  std::vector<std::shared_ptr<SlicedTask>> paused_;
  bool finishing_ = false;  // finishAll: the tasks run without pausing
  void run(const std::shared_ptr<SlicedTask>& task, Clock::time_point deadline);
  void forget(const SlicedTask* task);
  static void pauseForNextFrame(bool onlyAfterWork);
};

}  // namespace korva
