/*
 * Appends one text line per frame to a file that stays open for the object's lifetime.
 */
#include "driver/frame_log.h"

#include <stdexcept>

namespace korva::driver {

FrameLog::FrameLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
  // Throwing here means the destructor does not run, so fclose gets no null.
  if (!file_) throw std::runtime_error("cannot write the frame log " + path);
  std::fputs("# time_ms work_ms present_ms slowest_phase\n", file_);
}

FrameLog::~FrameLog() {
  std::fclose(file_);
}

void FrameLog::write(double timeMs, double workMs, double presentMs, const char* slowest) {
  std::fprintf(file_, "%.1f %.3f %.3f %s\n", timeMs, workMs, presentMs, slowest);
  ++frames_;
}

}  // namespace korva::driver
