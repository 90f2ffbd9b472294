/*
 * Owns the services of a running app and advances its parts in a fixed order once a frame. The
 * constructor wraps four backend services so that their calls reach the log, puts the scene layer
 * on the stage and makes itself the current runtime. Callers queue input or start requests at any
 * point of a frame; frame() sets the clocks, delivers the input, moves what depends on time,
 * collects completions and applies scene changes last. Alerts wait in a queue whose front is the
 * open one.
 */
#include "platform/runtime.h"

#include <chrono>
#include <cmath>

#include "platform/json_read.h"

namespace korva {

namespace {
// Not owned. The constructor sets it as its last step, and the destructor clears it.
Runtime* gCurrent = nullptr;
// What long builds may take of a frame in which two screens are drawn, one sliding over the other.
constexpr std::chrono::microseconds kSliceWhileSliding{1000};
TextMeasurer* gMeasurer = nullptr;
std::uint64_t gMeasurerGeneration = 0;
}  // namespace

void setTextMeasurer(TextMeasurer* measurer) {
  gMeasurer = measurer;
  // Goes up even when the same measurer is set again, so a stored number that still matches means
  // no call came in between.
  ++gMeasurerGeneration;
}
std::uint64_t textMeasurerGeneration() {
  return gMeasurerGeneration;
}
TextMeasurer* textMeasurer() {
  return gMeasurer;
}

Runtime& rt() {
  // Throws instead of returning null; code that may run without a runtime asks hasRuntime() first,
  // as makeScrollView does.
  if (!gCurrent) throw std::logic_error("no runtime is running");
  return *gCurrent;
}
bool hasRuntime() {
  return gCurrent != nullptr;
}
void setCurrentRuntime(Runtime* runtime) {
  gCurrent = runtime;
}

const std::string& Directories::path(BaseDir d) const {
  switch (d) {
    case BaseDir::Documents:
      return documents;
    case BaseDir::Caches:
      return caches;
    case BaseDir::Resource:
      return resource;
    case BaseDir::Temporary:
      return temporary;
  }
  return documents;
}

// The router's callbacks reach alerts_ and log_ through `this`. Both are declared after input_ and
// do not exist yet while it is constructed, so the callbacks must not run before the constructor
// body.
Runtime::Runtime(Services services)
    : services_(std::move(services)),
      stage_(std::make_shared<Group>()),
      input_(
          stage_, [this] { return openAlert() != nullptr; },
          [this](const char* kind, Json data) { log(kind, std::move(data)); },
          [this] { return services_.webViews.get(); }) {
  stage_->name = "stage";
  // Every call to a backend service goes through a decorator that writes it to the log.
  CallLogger logger = [this](const char* kind, Json data) { log(kind, std::move(data)); };
  // The decorator replaces the plain service in services_, so callers that go through services()
  // are logged too.
  services_.http = std::make_shared<LoggedHttpClient>(std::move(services_.http), logger);
  services_.native = std::make_shared<LoggedNativeUi>(std::move(services_.native), logger);
  services_.push = std::make_shared<LoggedPushService>(std::move(services_.push), logger);
  services_.analytics = std::make_shared<LoggedAnalytics>(std::move(services_.analytics), logger);
  scenes_ = std::make_unique<SceneManager>(*this);
  stage_->insert(scenes_->layerGroup());
  input_.watchScreens([this] {
    // unique_ptr::reset clears the pointer before it deletes the manager, so a question that comes
    // while scenes are being destroyed finds null here.
    if (!scenes_) return InputRouter::ScreenState{};
    return InputRouter::ScreenState{scenes_->isChanging(), scenes_->movesStarted()};
  });
  setTextMeasurer(services_.text.get());
  setCurrentRuntime(this);
}

// Work and scenes go first, while rt() still answers, so a scene's destroy() can use the log or
// the timers.
Runtime::~Runtime() {
  work_.cancelAll();
  scenes_.reset();
  tweens_.cancelAll();
  timers_.cancelAll();
  // Another runtime may have taken over already; its pointers must stay.
  if (gCurrent == this) gCurrent = nullptr;
  if (gMeasurer == services_.text.get()) gMeasurer = nullptr;
}

std::string Runtime::path(const std::string& file, BaseDir dir) const {
  const std::string& base = services_.dirs.path(dir);
  // Without a base the name is used as it is; base "/tmp" and file "a.png" give "/tmp/a.png".
  if (base.empty()) return file;
  return base + "/" + file;
}

void Runtime::frame(Ticks now) {
  // The clock never runs back: with now_ at 500, a call with 480 stays at 500, though the frame
  // number still rises.
  now_ = std::max(now, now_);
  ++frame_;
  // While one screen slides over another both are drawn: long builds get less of the frame.
  work_.beginFrame(scenes_->isTransitioning() ? kSliceWhileSliding
                                              : std::chrono::microseconds::max());
  // Both clocks are set before input is delivered, so a timer or tween started by a handler counts
  // from this frame and not the one before.
  timers_.setClock(now_, frame_);
  tweens_.setClock(now_);
  input_.deliver(now_);
  timers_.fire(now_, frame_);
  tweens_.step(now_);
  stepScrollViews();
  scenes_->step(now_);
  enterFrame_.run();
  services_.http->poll();
  work_.resume();
  services_.push->poll();
  if (services_.webViews) services_.webViews->step(now_);
  // Comes last so that moves asked for by any step above, and those released by a slide that ended
  // in scenes_->step, start in this same frame.
  scenes_->endOfFrame();
}

void Runtime::trackScrollView(const std::shared_ptr<ScrollView>& view) {
  scrollViews_.push_back(view);
}

void Runtime::stepScrollViews() {
  // Only scroll views that still exist and sit in a group move; gone ones are forgotten.
  std::erase_if(scrollViews_, [](const std::weak_ptr<ScrollView>& w) { return w.expired(); });
  // Walks by index because a step can call a pull handler, which may make a scroll view and grow
  // this vector; iterators would then be invalid.
  for (std::size_t i = 0; i < scrollViews_.size(); ++i)
    if (auto view = alive(scrollViews_[i])) view->step(now_);
}

// --- input ------------------------------------------------------------------------------

void Runtime::queueTap(double x, double y) {
  input_.queueTap(x, y);
}
void Runtime::queueTouch(TouchPhase phase, double x, double y) {
  input_.queueTouch(phase, x, y);
}
void Runtime::queueWheel(double x, double y, double dy, double dx) {
  input_.queueWheel(x, y, dy, dx);
}
void Runtime::queueKey(const std::string& name, KeyPhase phase) {
  input_.queueKey(name, phase);
}
int Runtime::addKeyListener(KeyListener listener) {
  return input_.addKeyListener(std::move(listener));
}
void Runtime::removeKeyListener(int id) {
  input_.removeKeyListener(id);
}
std::vector<std::shared_ptr<DisplayObject>> Runtime::hitTest(double x, double y) {
  return input_.hitTest(x, y);
}
bool Runtime::dispatchTap(double x, double y) {
  return input_.dispatchTap(x, y);
}

// --- native UI ----------------------------------------------------------------------------

int Runtime::showAlert(const std::string& title, const std::string& message,
                       std::vector<std::string> buttons, std::function<void(int)> onComplete) {
  // Ids count from 1. An alert shown while another is open waits behind it.
  int id = nextAlert_++;
  log("alert", {{"id", id}, {"title", title}, {"message", message}, {"buttons", buttons}});
  alerts_.push_back({id, title, message, std::move(buttons), std::move(onComplete)});
  return id;
}

bool Runtime::pressAlertButton(int index) {
  if (alerts_.empty()) return false;
  Alert a = std::move(alerts_.front());
  if (index < 1 || index > static_cast<int>(a.buttons.size())) {
    // A refused index puts the alert back, so it stays open with its callback.
    alerts_.front() = std::move(a);
    return false;
  }
  // Leaves the queue before the callback runs, so the callback sees the next alert as open and can
  // queue another.
  alerts_.pop_front();
  log("alert", {{"id", a.id},
                {"pressed", a.buttons[static_cast<std::size_t>(index - 1)]},
                {"index", index}});
  if (a.onComplete) a.onComplete(index);
  return true;
}

bool Runtime::pressAlertButton(const std::string& label) {
  if (alerts_.empty()) return false;
  const auto& b = alerts_.front().buttons;
  // The first of equal labels wins. With "OK" and "Cancel", the label "Cancel" matches at i = 1
  // and presses index 2.
  for (std::size_t i = 0; i < b.size(); ++i)
    if (b[i] == label) return pressAlertButton(static_cast<int>(i + 1));
  return false;
}

void Runtime::holdActivityIndicator(const void* user, bool on) {
  if (on)
    indicatorUsers_.insert(user);
  else
    indicatorUsers_.erase(user);
  // Users form a set, not a count: one that turns it on twice lets go with a single off, and the
  // indicator stays on while another user remains.
  indicator_ = !indicatorUsers_.empty();
}

void Runtime::setStatusBar(bool shown, const std::string& style) {
  statusBar_.shown = shown;
  statusBar_.style = style;
}

bool Runtime::openUrl(const std::string& url) {
  return services_.native->openUrl(url);
}

bool Runtime::canShowBrowserSheet() {
  return services_.native->canShowBrowserSheet();
}

void Runtime::showBrowserSheet(const std::string& url) {
  services_.native->showBrowserSheet(url);
}

void Runtime::share(const std::string& message, const std::string& url,
                    const std::string& imagePath) {
  services_.native->share(message, url, imagePath);
}

void Runtime::playVideo(const std::string& url) {
  services_.native->playVideo(url);
}

void Runtime::exitApp() {
  exitRequested_ = true;
  services_.native->exitApp();
}

std::shared_ptr<WebView> Runtime::newWebView(double x, double y, double w, double h) {
  // Null when the backend has no web views.
  return services_.webViews ? services_.webViews->create(x, y, w, h) : nullptr;
}

// --- network ------------------------------------------------------------------------------

void Runtime::httpGet(const std::string& url, HttpCallback done) {
  services_.http->get(url, std::move(done));
}

void Runtime::httpGetJson(const std::string& url, HttpCallback done) {
  services_.http->getJson(url, std::move(done));
}

void Runtime::httpDownload(const std::string& url, const std::string& fileName, BaseDir dir,
                           HttpCallback done) {
  services_.http->download(url, path(fileName, dir), std::move(done));
}

bool Runtime::probe(std::string& errorText) {
  if (!services_.prober) {
    errorText = "no content service is configured";
    return false;
  }
  return services_.prober->probe(errorText);
}

// --- push and analytics -----------------------------------------------------------------------

void Runtime::pushRegister() {
  services_.push->registerForPush();
}
void Runtime::pushSubscribe(const std::string& topic) {
  services_.push->subscribe(topic);
}
void Runtime::pushUnsubscribe(const std::string& topic) {
  services_.push->unsubscribe(topic);
}
std::optional<std::string> Runtime::pushToken() {
  return services_.push->deviceToken();
}

void Runtime::setNotificationListener(std::function<void(const Json&)> listener) {
  notificationListener_ = std::move(listener);
}

void Runtime::deliverNotification(const Json& event) {
  // Parsed events are bounded already; this keeps an event built by other means from taking
  // the copies and walks below deeper than the stack allows.
  if (!withinDepth(event)) {
    // Logs a fixed text and not the event, since putting the event into the entry would copy it.
    log("note", {{"notification",
                  "refused: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"}});
    return;
  }
  log("push", {{"event", event}});
  if (notificationListener_) notificationListener_(event);
}

void Runtime::analyticsLog(const std::string& name) {
  services_.analytics->logEvent(name);
}

void Runtime::log(const std::string& kind, Json data) {
  // Stamped with the frame's clock, so entries written during one frame share one time.
  log_.add(nowMs(), kind, std::move(data));
}

}  // namespace korva
