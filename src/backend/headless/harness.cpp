/*
 * Builds a Runtime over fakes and drives it frame by frame, so that a test decides when time
 * passes. The input helpers queue touches on the runtime and then run frames, since a queued touch
 * is delivered in a frame. The harness keeps its own pointers to the fakes it hands over, so a
 * test can set them up or read what they recorded during the run. advance() and frames() share
 * target_, the time the run should have reached.
 */
#include "backend/headless/harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace korva::headless {

double virtualWallClockMs(const LocalDate& today, double sinceStartMs) {
  using namespace std::chrono;
  sys_days day = year{today.year} / month{static_cast<unsigned>(today.month)} /
                 std::chrono::day{static_cast<unsigned>(today.day)};
  // Counted from the Unix epoch: 2 January 1970 gives 86,400,000 + 43,200,000 = 129,600,000 ms.
  double noon = static_cast<double>(duration_cast<milliseconds>(day.time_since_epoch()).count()) +
                12 * 3600 * 1000.0;
  return noon + sinceStartMs;
}

Harness::Harness(HarnessOptions o) : temp_(o.resourceDir) {
  auto device = deviceProfile(o.device);
  if (!device) throw std::invalid_argument("unknown device profile: " + o.device);
  device->isSimulator = o.simulator;
  LocalDate today = o.today;
  device->localDate = [today] { return today; };
  // runtime_ is built last and read at call time, so a call made during construction gets zero
  // elapsed time.
  device->wallClockMs = [this, today] {
    return virtualWallClockMs(today, runtime_ ? runtime_->nowMs() : 0);
  };
  http_ = std::make_shared<FakeHttpClient>([this] { return runtime_ ? runtime_->now() : 0; });
  prober_ = std::make_shared<FakeProber>();
  native_ = std::make_shared<RecordingNative>();
  push_ = std::make_shared<RecordingPush>(device->platformName, o.pushToken);
  analytics_ = std::make_shared<RecordingAnalytics>();
  webViews_ = std::make_shared<web::WebViews>(true);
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

Harness::~Harness() {
  // reset() clears the pointer before it destroys the Runtime, so a clock read during teardown
  // yields 0.
  runtime_.reset();
}

void Harness::advance(double ms) {
  // Time short of a whole frame stays in target_ for the next call: two calls worth 0.6 frame run
  // none, then one, with 0.2 left over.
  target_ = std::max(target_, runtime_->now()) + msToTicks(ms);
  while (runtime_->now() + kTicksPerFrame <= target_) runtime_->stepFrame();
}

void Harness::frames(int n) {
  for (int i = 0; i < n; ++i) runtime_->stepFrame();
  // Drops any remainder advance() had saved.
  target_ = runtime_->now();
}

void Harness::tap(double x, double y) {
  runtime_->queueTap(x, y);
  frames(1);
}

void Harness::tapOn(const DisplayObject& obj) {
  Bounds b = obj.worldBounds();
  tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

void Harness::drag(double x1, double y1, double x2, double y2, double ms) {
  runtime_->queueTouch(TouchPhase::Began, x1, y1);
  frames(1);
  // Rounded up and at least one, so even a drag of 0 ms has a move, which lands on (x2, y2).
  int steps = std::max(1, static_cast<int>(std::ceil(msToTicks(ms) / double(kTicksPerFrame))));
  for (int i = 1; i <= steps; ++i) {
    double f = static_cast<double>(i) / steps;
    runtime_->queueTouch(TouchPhase::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    frames(1);
  }
  runtime_->queueTouch(TouchPhase::Ended, x2, y2);
  frames(1);
}

std::vector<Json> Harness::logged(const std::string& kind) const {
  std::vector<Json> out;
  for (const auto& e : runtime_->logEntries())
    if (e.kind == kind) out.push_back(e.data);
  return out;
}

namespace {
void collect(const Group& g, const std::function<bool(const DisplayObject&)>& pred,
             std::vector<std::shared_ptr<DisplayObject>>& out) {
  for (const auto& c : g.children()) {
    // Tested before its children are searched, so a parent precedes them; they are searched
    // whether or not it matches.
    if (pred(*c)) out.push_back(c);
    // The unchecked cast below relies on this test of the kind.
    if (c->kind() == ObjectKind::Group || c->kind() == ObjectKind::ScrollView)
      collect(static_cast<const Group&>(*c), pred, out);
  }
}
}  // namespace

std::vector<std::shared_ptr<DisplayObject>> findObjects(
    const Group& root, const std::function<bool(const DisplayObject&)>& pred) {
  std::vector<std::shared_ptr<DisplayObject>> out;
  collect(root, pred, out);
  return out;
}

std::vector<std::string> textsBelow(const Group& root) {
  std::vector<std::string> out;
  for (const auto& t :
       findObjects(root, [](const DisplayObject& o) { return o.kind() == ObjectKind::Text; }))
    out.push_back(static_cast<const Text&>(*t).text());
  return out;
}

}  // namespace korva::headless
