// Work done on a thread of its own beside the frames (decoding a page's pictures, laying a long
// page out), so that a frame stays short. The work runs on the thread, in the order it was
// submitted; its completion runs on the event thread, from `collect`. Made `instant`, the work
// runs at once on the caller's thread (headless runs: it takes no virtual time) and its
// completion at the next `collect`.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korva::web {

class BackgroundWork {
 public:
  explicit BackgroundWork(bool instant) : instant_(instant) {}
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  bool instant() const { return instant_; }
  void submit(std::function<void()> work, std::function<void()> done);
  // Runs the completions of the work finished so far; with `wait`, first waits until all the
  // work submitted has finished.
  void collect(bool wait);

 private:
  struct Job {
    std::function<void()> work, done;
  };
  bool instant_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::vector<std::function<void()>> finished_;
  std::size_t working_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // started with the first work

  void run();
};

}  // namespace korva::web
