#include "driver/headless_host.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "platform/device_profiles.h"
#include "render/png_shot.h"
#include "render/text_layout.h"

namespace korva::driver {

HeadlessHost::HeadlessHost(HeadlessConfig config) : config_(std::move(config)) {
  auto device = deviceProfile(config_.device);
  if (!device) throw std::invalid_argument("unknown device profile: " + config_.device);
  if (config_.scale != 0) {
    if (!(config_.scale >= 0.5 && config_.scale <= 8))
      throw std::invalid_argument("the pixel scale must be between 0.5 and 8");
    device->pixelScale = config_.scale;
  }
  device->isSimulator = config_.simulator;
  if (config_.today) {
    LocalDate today = *config_.today;
    device->localDate = [today] { return today; };
  } else {
    device->localDate = [] {
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    };
  }

  Services s;
  if (config_.dataDir.empty()) {
    temp_ = std::make_unique<headless::TempDirs>(config_.resourceDir);
    s.dirs = temp_->dirs();
  } else {
    s.dirs = headless::dataDirectories(config_.dataDir, config_.resourceDir);
  }
  http_ = std::make_shared<HoldingHttpClient>(config_.http, /*inStartOrder=*/true);
  prober_ = std::make_shared<SwitchProber>(config_.prober);
  push_ = std::make_shared<headless::RecordingPush>(device->platformName, config_.pushToken);
  s.text = std::make_shared<render::PangoTextMeasurer>();
  s.http = config_.http ? http_ : nullptr;
  s.prober = prober_;
  s.native = std::make_shared<headless::RecordingNative>();
  webViews_ = std::make_shared<web::WebViews>(true);
  s.webViews = webViews_;
  s.push = push_;
  s.analytics = std::make_shared<headless::RecordingAnalytics>();
  s.device = *device;
  runtime_ = std::make_unique<Runtime>(std::move(s));
  runtime_->random().seed(config_.seed);
  if (!config_.frameLog.empty()) frameLog_ = std::make_unique<FrameLog>(config_.frameLog);
}

HeadlessHost::~HeadlessHost() {
  renderer_.reset();
  runtime_.reset();
}

bool HeadlessHost::advance(double ms, const std::function<void(double)>& beforeFrame) {
  Runtime& rt = *runtime_;
  Ticks start = rt.now();
  target_ = std::max(target_, start) + msToTicks(ms);
  while (rt.now() + kTicksPerFrame <= target_) {
    if (rt.exitRequested()) return false;
    // The network is instant in virtual time: what was started is finished before the frame.
    // What the frame starts answers only then: never in the same frame, however fast.
    if (auto& http = rt.services().http) {
      if (http->pending() > 0) http->waitIdle(config_.networkWaitMs);
      http->deliverOnlyEarlierRequests();
    }
    if (beforeFrame) beforeFrame(ticksToMs(rt.now() + kTicksPerFrame - start));
    auto began = std::chrono::steady_clock::now();
    rt.stepFrame();
    if (frameLog_) {
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
              .count();
      frameLog_->write(rt.nowMs(), ms, 0, "update", FrameLog::screenOf(rt));
    }
    frameDone();
  }
  return !rt.exitRequested();
}

void HeadlessHost::settle() {
  if (renderer_) renderer_->images().waitIdle();
}

bool HeadlessHost::saveShot(const std::string& file, std::string& error) {
  if (!renderer_) {
    renderer_ = std::make_unique<render::Renderer>(runtime_->dirs(), runtime_->device().pixelScale);
    // Shots show every picture, however fast it was decoded: identical runs, identical pixels.
    renderer_->images().collectOnlyOnWait(true);
    renderer_->images().setVariants(config_.imageVariants);
  }
  double scale = renderer_->pixelScale();
  if (render::writeShot(*runtime_, *renderer_, file,
                        [this, scale](cairo_t* cr) { webViews_->draw(cr, scale); }))
    return true;
  error = "cannot write the shot " + file;
  return false;
}

}  // namespace korva::driver
