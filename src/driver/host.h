// What a script runs on: a backend that owns the runtime and its frame loop, headless on the
// virtual clock or in a window on the real one.
#pragma once

#include <functional>
#include <string>

#include "driver/control_services.h"
#include "platform/runtime.h"

namespace korva::driver {

class Host {
 public:
  virtual ~Host() = default;

  virtual Runtime& runtime() = 0;
  // Runs frames until `ms` more milliseconds have passed. `beforeFrame`, when given, runs
  // before each frame with the time that frame stands at, counted from the call. False when
  // the run has to end: the app asked to exit or the window was closed.
  virtual bool advance(double ms, const std::function<void(double elapsedMs)>& beforeFrame) = 0;
  // Writes a screenshot as PNG; false with the reason when it cannot.
  virtual bool saveShot(const std::string& file, std::string& error) = 0;
  // Waits for what is still on its way to a shot or a dump (pictures being decoded), so that
  // identical runs write identical files.
  virtual void settle() {}
  // Hands a notification event to the app at the next frame.
  virtual void notify(const Json& event) = 0;

  // A script's finger: a tap, or one phase of a touch, at a point of the screen. Straight into
  // the runtime's input, unless the host sends it the way its screen's touches come.
  virtual void tap(double x, double y) { runtime().queueTap(x, y); }
  virtual void touch(TouchPhase phase, double x, double y) { runtime().queueTouch(phase, x, y); }

  // The decorators that `hold`/`release` and `offline`/`online` steer.
  virtual HoldingHttpClient& holds() = 0;
  virtual SwitchProber& prober() = 0;

  // Runs `fn` once, when the first frame has been drawn (headless: stepped).
  void onFirstFrame(std::function<void()> fn) { firstFrame_ = std::move(fn); }

 protected:
  void frameDone() {
    if (!firstFrame_) return;
    auto fn = std::move(firstFrame_);
    firstFrame_ = nullptr;
    fn();
  }

 private:
  std::function<void()> firstFrame_;
};

}  // namespace korva::driver
