#include "driver/window_host.h"

#include <chrono>
#include <cmath>
#include <random>

#include "platform/thread_priority.h"

namespace korva::driver {

namespace {
constexpr std::size_t kWindowLogCapacity = 20000;
// What long builds may take of a frame (8.3 ms at 120 Hz): the rest is left to the frame's own
// work and its drawing.
constexpr std::chrono::microseconds kBuildSlice{2500};
}  // namespace

WindowHost::WindowHost(WindowConfig config)
    : backend_(config.desktop), pushes_(std::move(config.pushes)) {
  // Before any thread of the window's starts: decoding runs below the frames.
  setBackgroundBelowEventThread(true);
  if (!config.frameLog.empty()) {
    frameLog_ = std::make_unique<FrameLog>(config.frameLog);  // throws when it cannot be written
    backend_.onFrameTimes([this, log = frameLog_.get()](const desktop::FrameTimes& t) {
      log->write(t.startMs, t.workMs(), t.presentMs, t.slowestPhase(),
                 runtime_ ? FrameLog::screenOf(*runtime_) : std::string());
    });
  }
  Services s = backend_.makeServices();
  http_ = std::make_shared<HoldingHttpClient>(config.http);
  prober_ = std::make_shared<SwitchProber>(config.prober);
  s.http = config.http ? http_ : nullptr;
  s.prober = prober_;
  if (config.today) {
    LocalDate today = *config.today;
    s.device.localDate = [today] { return today; };
  }
  runtime_ = std::make_unique<Runtime>(std::move(s));
  // A window may run for hours: the log keeps its latest entries only.
  runtime_->callLog().setCapacity(kWindowLogCapacity);
  runtime_->slicedWork().setSlice(kBuildSlice);
  // No frame waits for the disk: durable writes go to the writer's own thread.
  runtime_->writer().setBackground(true);
  // Nor for the network: the online probe connects from a thread of its own.
  runtime_->probes().setOffThread(true);
  runtime_->random().seed(config.seed ? *config.seed : std::random_device{}());
}

WindowHost::~WindowHost() {
  runtime_.reset();
}

bool WindowHost::advance(double ms, const std::function<void(double)>& beforeFrame) {
  Runtime& rt = *runtime_;
  const Ticks start = backend_.now();
  const bool endless = !std::isfinite(ms);
  const Ticks end = endless ? 0 : start + msToTicks(ms);
  Ticks next = start;
  while (true) {
    if (!backend_.pump(rt)) return false;
    Ticks t = backend_.now();
    if (!endless && t >= end) return true;
    if (beforeFrame) beforeFrame(ticksToMs(t - start));
    if (pushes_)
      for (const Json& event : pushes_()) rt.deliverNotification(event);
    backend_.update(rt, t);
    backend_.present(rt);
    frameDone();
    if (rt.exitRequested()) return false;
    next += kTicksPerFrame;
    t = backend_.now();
    if (t >= next + kTicksPerFrame) {
      next = t;  // fell behind: no burst of frames to catch up
    } else if (t < next) {
      Ticks until = endless ? next : std::min(next, end);
      if (until > t) SDL_Delay(static_cast<Uint32>((until - t + kTicksPerMs - 1) / kTicksPerMs));
    }
  }
}

void WindowHost::settle() {
  // A build spread over frames ends now, and the frame shows it.
  Runtime& rt = *runtime_;
  if (!rt.slicedWork().busy()) return;
  rt.slicedWork().finishAll();
  backend_.present(rt);
}

bool WindowHost::saveShot(const std::string& file, std::string& error) {
  if (backend_.saveShot(file)) return true;
  error =
      "cannot write the shot " + file + " (no frame was drawn yet, or the file cannot be written)";
  return false;
}

void WindowHost::notify(const Json& event) {
  runtime_->timers().after(0, [event] {
    if (hasRuntime()) rt().deliverNotification(event);
  });
}

}  // namespace korva::driver
