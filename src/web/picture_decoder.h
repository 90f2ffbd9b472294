// Pictures of pages decoded on a thread of their own, so that a frame in which many arrive
// stays short. Completions run on the event thread, from `collect`.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/surface_lru.h"

namespace korva::web {

class PictureDecoder {
 public:
  // Gets the decoded picture; empty when the bytes are no picture.
  using Done = std::function<void(render::SurfaceRef picture)>;

  PictureDecoder() = default;
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  void submit(std::string bytes, Done done);
  // Runs the completions of the pictures decoded so far; with `wait`, first waits until every
  // picture submitted is decoded (headless runs: decoding takes no virtual time).
  void collect(bool wait);
  std::size_t pending() const;

 private:
  struct Job {
    std::string bytes;
    Done done;
  };
  struct Result {
    Done done;
    render::SurfaceRef picture;
  };
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::vector<Result> results_;
  std::size_t working_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // started with the first picture

  void run();
};

}  // namespace korva::web
