// The frame log of --frame-log: one line a frame, "TIME WORK PRESENT PHASE", times in
// milliseconds (TIME since the start, WORK what the frame did before showing it, PRESENT
// showing it) and PHASE the slowest part of the frame: events, update, draw or present.
#pragma once

#include <cstdio>
#include <string>

namespace korva::driver {

class FrameLog {
 public:
  // Opens (truncates) the file; throws std::runtime_error when it cannot.
  explicit FrameLog(const std::string& path);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void write(double timeMs, double workMs, double presentMs, const char* slowest);
  std::size_t frames() const { return frames_; }

 private:
  std::FILE* file_;
  std::size_t frames_ = 0;
};

}  // namespace korva::driver
