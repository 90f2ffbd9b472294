/*
 * Takes picture bytes into a queue that one worker thread empties in order, decoding with the
 * mutex released, and hands the pictures back through a result list. The event thread empties that
 * list in collect and runs the completions there. The mutex guards the queue, the results, the
 * count being decoded and the stop flag.
 */
#include "web/picture_decoder.h"

#include "render/images.h"

namespace korva::web {

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void PictureDecoder::submit(std::string bytes, Done done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(bytes), std::move(done)});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void PictureDecoder::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping wins over queued work: jobs not yet begun are dropped and their completions never
    // run.
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++working_;
    lock.unlock();
    render::SurfaceRef picture = render::decodePicture(job.bytes);
    job.bytes = std::string();
    lock.lock();
    --working_;
    results_.push_back({std::move(job.done), std::move(picture)});
    if (jobs_.empty() && working_ == 0) idle_.notify_all();
  }
}

void PictureDecoder::collect(bool wait) {
  std::vector<Result> ready;
  {
    std::unique_lock lock(mutex_);
    if (wait) idle_.wait(lock, [this] { return jobs_.empty() && working_ == 0; });
    ready.swap(results_);
  }
  // The mutex is free here, so a completion may call submit or pending without deadlock.
  for (auto& r : ready)
    if (r.done) r.done(std::move(r.picture));
}

std::size_t PictureDecoder::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + working_ + results_.size();
}

}  // namespace korva::web
