#include "launch/window_host.h"

#include <glib.h>

#include <chrono>
#include <cmath>
#include <random>

#include "app/push_socket.h"
#include "platform/system_banner.h"
#include "platform/thread_priority.h"

namespace korva::driver {

namespace {
constexpr std::size_t kWindowLogCapacity = 20000;
// What long builds may take of a frame (8.3 ms at 120 Hz): the rest is left to the frame's own
// work and its drawing.
constexpr std::chrono::microseconds kBuildSlice{2500};
// How long a dump waits for the pages' answers.
constexpr gint64 kPageAnswerUs = 2'000'000;
// The gallery's windows: how long a shot waits for a page to load, in steps, and for its fade.
constexpr int kPageLoadSteps = 160;
constexpr double kPageStepMs = 50, kPageFadeMs = 600;
// The finger of a script's touches (a touchscreen's sequences are the toolkit's own).
constexpr desktop::ContactId kScriptFinger = 1;
}  // namespace

WindowHost::WindowHost(WindowConfig config)
    : backend_(config.desktop),
      pushes_(std::move(config.pushes)),
      appName_(config.desktop.title),
      pagesBeforeShots_(config.pagesBeforeShots),
      scriptTouch_(config.scriptTouch) {
  // Before any thread of the window's starts: decoding runs below the frames.
  setBackgroundBelowEventThread(true);
  if (!config.frameLog.empty())
    frameLog_ = std::make_unique<FrameLog>(config.frameLog);  // throws when it cannot be written
  backend_.onFrameTimes([this](const desktop::FrameTimes& t) {
    if (frameLog_)
      frameLog_->write(t.startMs, t.workMs(), t.presentMs, t.slowestPhase(),
                       runtime_ ? FrameLog::screenOf(*runtime_) : std::string());
    frameDone();
  });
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
  backend_.attach(*runtime_);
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
  backend_.onTick(nullptr);
  runtime_.reset();
}

// Frames run on the ticks of the window's frame clock, until `ms` have passed.
bool WindowHost::advance(double ms, const std::function<void(double)>& beforeFrame) {
  Runtime& rt = *runtime_;
  const Ticks start = backend_.now();
  const bool endless = !std::isfinite(ms);
  const Ticks end = endless ? 0 : start + msToTicks(ms);
  bool done = false;
  backend_.onTick([&](Ticks t) {
    if (done) return;
    if (!endless && t >= end) {
      done = true;
      return;
    }
    if (beforeFrame) beforeFrame(ticksToMs(t - start));
    if (pushes_)
      for (Json& event : pushes_()) {
        auto mark = event.find(push_socket::kPreviewOnlyKey);
        const bool previewOnly = mark != event.end() && mark->is_boolean() && mark->get<bool>();
        event.erase(push_socket::kPreviewOnlyKey);
        receivePush(rt, event, appName_, previewOnly);
      }
    backend_.update(rt, t);
    backend_.draw(rt);
  });
  while (!done && backend_.iterate()) {
  }
  backend_.onTick(nullptr);
  return done && backend_.isOpen();
}

bool WindowHost::pageLoading() {
  for (const auto& view : backend_.webViews().views())
    if (view->describe().value("state", "") == "loading") return true;
  return false;
}

void WindowHost::settle() {
  // A build spread over frames ends now, and the next paint shows it; the pages answer what a
  // dump shows of them.
  Runtime& rt = *runtime_;
  if (pagesBeforeShots_ && pageLoading()) {
    for (int i = 0; i < kPageLoadSteps && pageLoading(); ++i)
      if (!advance(kPageStepMs, {})) return;
    advance(kPageFadeMs, {});  // a page that has come fades in
  }
  if (rt.slicedWork().busy()) {
    rt.slicedWork().finishAll();
    backend_.draw(rt);
  }
  auto& pages = backend_.webViews();
  pages.refresh();
  gint64 until = g_get_monotonic_time() + kPageAnswerUs;
  while (!pages.answered() && g_get_monotonic_time() < until)
    g_main_context_iteration(nullptr, TRUE);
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

namespace korva::driver {

void WindowHost::tap(double x, double y) {
  if (!scriptTouch_) return Host::tap(x, y);
  backend_.fingerAt(kScriptFinger, desktop::ContactEvent::Down, x, y);
  backend_.fingerAt(kScriptFinger, desktop::ContactEvent::Up, x, y);
}

void WindowHost::touch(TouchPhase phase, double x, double y) {
  if (!scriptTouch_) return Host::touch(phase, x, y);
  using desktop::ContactEvent;
  ContactEvent event = phase == TouchPhase::Began   ? ContactEvent::Down
                       : phase == TouchPhase::Moved ? ContactEvent::Move
                       : phase == TouchPhase::Ended ? ContactEvent::Up
                                                    : ContactEvent::Cancel;
  backend_.fingerAt(kScriptFinger, event, x, y);
}

}  // namespace korva::driver
