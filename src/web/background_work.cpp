/*
 * Passes jobs to one worker thread and their completions back through lists guarded by a single
 * mutex. The lock is released while work or a completion runs, so either may call submit.
 * Destruction lets the running job finish, drops the queued ones and runs no completions.
 */
#include "web/background_work.h"

namespace korva::web {

BackgroundWork::~BackgroundWork() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void BackgroundWork::submit(std::function<void()> work, std::function<void()> done) {
  if (instant_) {
    if (work) work();
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(done));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(work), std::move(done)});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void BackgroundWork::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++working_;
    lock.unlock();
    if (job.work) job.work();
    job.work = nullptr;  // what it held goes here, off the event thread
    lock.lock();
    --working_;
    finished_.push_back(std::move(job.done));
    // Both tests are needed: the queue is already empty while the last job still runs, and a
    // waiting collect must not return then.
    if (jobs_.empty() && working_ == 0) idle_.notify_all();
  }
}

void BackgroundWork::collect(bool wait) {
  std::vector<std::function<void()>> ready;
  {
    std::unique_lock lock(mutex_);
    if (wait) idle_.wait(lock, [this] { return jobs_.empty() && working_ == 0; });
    ready.swap(finished_);
  }
  for (auto& done : ready)
    if (done) done();
}

}  // namespace korva::web
