/*
 * Opens the log with a header line and appends one formatted line for each write; the one stream
 * stays open from construction to destruction.
 */
#include "driver/frame_log.h"

#include <stdexcept>

namespace korva::driver {

FrameLog::FrameLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
  if (!file_) throw std::runtime_error("cannot write the frame log " + path);
  std::fputs("# time_ms work_ms present_ms slowest_phase screen\n", file_);
}

FrameLog::~FrameLog() {
  std::fclose(file_);
}

void FrameLog::write(double timeMs, double workMs, double presentMs, const char* slowest,
                     const std::string& screen) {
  // An empty screen name is written as "-", so that the line still has five columns.
  std::fprintf(file_, "%.1f %.3f %.3f %s %s\n", timeMs, workMs, presentMs, slowest,
               screen.empty() ? "-" : screen.c_str());
  ++frames_;
}

}  // namespace korva::driver

namespace korva::driver {

std::string FrameLog::screenOf(Runtime& rt) {
  SceneManager& scenes = rt.scenes();
  // A slide from A to B gives "A>B".
  if (scenes.isTransitioning() && !scenes.previous().empty())
    return scenes.previous() + ">" + scenes.current();
  return scenes.current();
}

}  // namespace korva::driver
