// A whole platform on the virtual clock with fakes at every seam, for tests: one call builds
// it, `advance` steps frames, `tap` delivers a real hit-tested tap; and the searches of a
// display tree that tests make.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/fakes.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "web/web_views.h"

namespace korva::headless {

// The wall clock of a run on a virtual clock: noon (UTC) of `today`, then the virtual time since
// start-up, so that ages of kept files read the same in every such run.
double virtualWallClockMs(const LocalDate& today, double sinceStartMs);

struct HarnessOptions {
  std::string device = "ios";
  bool simulator = false;
  std::string resourceDir;             // default: none
  std::shared_ptr<TextMeasurer> text;  // default: the approximate built-in metric
  std::string pushToken = "TEST-DEVICE-TOKEN";
  LocalDate today{2026, 12, 22};
};

// The objects below `root`, depth first in drawing order, that satisfy `pred`.
std::vector<std::shared_ptr<DisplayObject>> findObjects(
    const Group& root, const std::function<bool(const DisplayObject&)>& pred);
// The texts of the text objects below `root`, in the same order.
std::vector<std::string> textsBelow(const Group& root);

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();

  Runtime& runtime() { return *runtime_; }
  FakeHttpClient& http() { return *http_; }
  FakeProber& prober() { return *prober_; }
  RecordingNative& native() { return *native_; }
  RecordingPush& push() { return *push_; }
  RecordingAnalytics& analytics() { return *analytics_; }
  // The real web views, pictures decoded without virtual time.
  web::WebViews& webViews() { return *webViews_; }
  const Directories& dirs() const { return temp_.dirs(); }

  // Steps the virtual clock frame by frame until it has advanced by ms.
  void advance(double ms);
  void frames(int n);
  // A tap at a screen point, delivered in the next frame.
  void tap(double x, double y);
  // A tap at the screen centre of an object, hit-tested like any other.
  void tapOn(const DisplayObject& obj);
  // A touch put down at (x1, y1), moved in a straight line frame by frame for `ms` and lifted
  // at (x2, y2), as a finger drags; the frame of the lift is run.
  void drag(double x1, double y1, double x2, double y2, double ms = 300);
  // The data of the runtime log's entries of one kind, in order.
  std::vector<Json> logged(const std::string& kind) const;

 private:
  TempDirs temp_;
  std::shared_ptr<FakeHttpClient> http_;
  std::shared_ptr<FakeProber> prober_;
  std::shared_ptr<RecordingNative> native_;
  std::shared_ptr<RecordingPush> push_;
  std::shared_ptr<RecordingAnalytics> analytics_;
  std::shared_ptr<web::WebViews> webViews_;
  std::unique_ptr<Runtime> runtime_;
  Ticks target_ = 0;
};

}  // namespace korva::headless
