// The frame log of --frame-log: one line a frame, "TIME WORK PRESENT PHASE SCREEN", times in
// milliseconds (TIME since the start, WORK what the frame did before showing it, PRESENT
// showing it), PHASE the slowest part of the frame (events, update, draw or present) and SCREEN
// the scene shown at its end ("FROM>TO" while one slides over another).
#pragma once

#include <cstdio>
#include <string>

#include "platform/runtime.h"

namespace korva::driver {

class FrameLog {
 public:
  // Opens (truncates) the file; throws std::runtime_error when it cannot.
  explicit FrameLog(const std::string& path);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void write(double timeMs, double workMs, double presentMs, const char* slowest,
             const std::string& screen);
  // The SCREEN of a frame of `rt`.
  static std::string screenOf(Runtime& rt);
  std::size_t frames() const { return frames_; }

 private:
  std::FILE* file_;
  std::size_t frames_ = 0;
};

}  // namespace korva::driver
