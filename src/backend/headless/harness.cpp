#include "backend/headless/harness.h"

#include <stdexcept>

namespace korva::headless {

Harness::Harness(HarnessOptions o) : temp_(o.resourceDir) {
  auto device = deviceProfile(o.device);
  if (!device) throw std::invalid_argument("unknown device profile: " + o.device);
  device->isSimulator = o.simulator;
  LocalDate today = o.today;
  device->localDate = [today] { return today; };
  http_ = std::make_shared<FakeHttpClient>([this] { return runtime_ ? runtime_->now() : 0; });
  prober_ = std::make_shared<FakeProber>();
  native_ = std::make_shared<RecordingNative>();
  push_ = std::make_shared<RecordingPush>(device->platformName, o.pushToken);
  analytics_ = std::make_shared<RecordingAnalytics>();
  webViews_ = std::make_shared<RecordingWebViews>();
  Services s;
  s.text = o.text;
  s.http = http_;
  s.prober = prober_;
  s.native = native_;
  s.webViews = webViews_;
  s.push = push_;
  s.analytics = analytics_;
  s.device = *device;
  s.dirs = temp_.dirs();
  runtime_ = std::make_unique<Runtime>(std::move(s));
}

Harness::~Harness() { runtime_.reset(); }

void Harness::advance(double ms) {
  target_ = std::max(target_, runtime_->now()) + msToTicks(ms);
  while (runtime_->now() + kTicksPerFrame <= target_) runtime_->stepFrame();
}

void Harness::frames(int n) {
  for (int i = 0; i < n; ++i) runtime_->stepFrame();
  target_ = runtime_->now();
}

void Harness::tap(double x, double y) {
  runtime_->queueTap(x, y);
  frames(1);
}

}  // namespace korva::headless
