#include "platform/runtime.h"

#include <cmath>

namespace korva {

namespace {
Runtime* gCurrent = nullptr;
TextMeasurer* gMeasurer = nullptr;
constexpr double kTapSlop = 10;  // points a touch may move and still be a tap
}  // namespace

void setTextMeasurer(TextMeasurer* measurer) {
  gMeasurer = measurer;
}
TextMeasurer* textMeasurer() {
  return gMeasurer;
}

Runtime& rt() {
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

Runtime::Runtime(Services services)
    : services_(std::move(services)), stage_(std::make_shared<Group>()) {
  stage_->name = "stage";
  scenes_ = std::make_unique<SceneManager>(*this);
  stage_->insert(scenes_->layerGroup());
  setTextMeasurer(services_.text.get());
  setCurrentRuntime(this);
}

Runtime::~Runtime() {
  scenes_.reset();
  tweens_.cancelAll();
  timers_.cancelAll();
  if (gCurrent == this) gCurrent = nullptr;
  if (gMeasurer == services_.text.get()) gMeasurer = nullptr;
}

std::string Runtime::path(const std::string& file, BaseDir dir) const {
  const std::string& base = services_.dirs.path(dir);
  if (base.empty()) return file;
  return base + "/" + file;
}

void Runtime::frame(Ticks now) {
  now_ = std::max(now, now_);
  ++frame_;
  timers_.setClock(now_, frame_);
  tweens_.setClock(now_);
  while (!input_.empty()) {
    InputEvent e = std::move(input_.front());
    input_.pop_front();
    deliverInput(e);
  }
  timers_.fire(now_, frame_);
  tweens_.step(now_);
  stepScrollViews();
  scenes_->step(now_);
  enterFrame_.run();
  if (services_.http) services_.http->poll();
  if (services_.push) services_.push->poll();
  if (services_.webViews) services_.webViews->step(now_);
  scenes_->endOfFrame();
}

void Runtime::trackScrollView(const std::shared_ptr<ScrollView>& view) {
  scrollViews_.push_back(view);
}

void Runtime::stepScrollViews() {
  // Only scroll views that still exist and sit in a group move; gone ones are forgotten.
  std::erase_if(scrollViews_, [](const std::weak_ptr<ScrollView>& w) { return w.expired(); });
  for (std::size_t i = 0; i < scrollViews_.size(); ++i)
    if (auto view = alive(scrollViews_[i])) view->step(now_);
}

// --- input ------------------------------------------------------------------------------

void Runtime::queueTap(double x, double y) {
  input_.push_back({InputEvent::Kind::Tap, TouchPhase::Began, x, y});
}

void Runtime::queueTouch(TouchPhase phase, double x, double y) {
  input_.push_back({InputEvent::Kind::Touch, phase, x, y});
}

void Runtime::queueWheel(double x, double y, double dy, double dx) {
  InputEvent e{InputEvent::Kind::Wheel, TouchPhase::Moved, x, y};
  e.dy = dy;
  e.dx = dx;
  input_.push_back(e);
}

void Runtime::queueKey(const std::string& name, KeyPhase phase) {
  InputEvent e{InputEvent::Kind::Key};
  e.key = name;
  e.keyPhase = phase;
  input_.push_back(e);
}

int Runtime::addKeyListener(KeyListener listener) {
  int id = nextKeyListener_++;
  keyListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Runtime::removeKeyListener(int id) {
  std::erase_if(keyListeners_, [&](const auto& l) { return l.first == id; });
}

namespace {
bool selfHittable(const DisplayObject& o) {
  return (o.visible && o.alpha > 0) || o.hitTestableWhenHidden;
}

bool pointInside(const DisplayObject& o, double x, double y) {
  Point p = o.screenToLocal(x, y);
  return o.localBox().contains(p.x, p.y);
}

// Walks front to back; appends objects with a listener under the point. Returns whether any
// object of the subtree is under the point (so a group with a listener takes the hit too).
bool collectHits(const std::shared_ptr<DisplayObject>& o, double x, double y, bool forTouch,
                 std::vector<std::shared_ptr<DisplayObject>>& out) {
  if (!selfHittable(*o)) return false;
  bool wants = forTouch ? static_cast<bool>(o->onTouch) : static_cast<bool>(o->onTap);
  if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
    if (o->kind() == ObjectKind::ScrollView && !pointInside(*o, x, y)) return false;
    auto& g = static_cast<Group&>(*o);
    bool any = false;
    for (std::size_t i = g.numChildren(); i-- > 0;)
      any |= collectHits(g.child(i), x, y, forTouch, out);
    if (o->kind() == ObjectKind::ScrollView) any = true;
    if (any && wants) out.push_back(o);
    return any;
  }
  if (!pointInside(*o, x, y)) return false;
  if (wants) out.push_back(o);
  return true;
}

std::shared_ptr<ScrollView> scrollViewAt(const std::shared_ptr<DisplayObject>& o, double x,
                                         double y) {
  if (!selfHittable(*o)) return nullptr;
  if (o->kind() != ObjectKind::Group && o->kind() != ObjectKind::ScrollView) return nullptr;
  if (o->kind() == ObjectKind::ScrollView && !pointInside(*o, x, y)) return nullptr;
  auto& g = static_cast<Group&>(*o);
  for (std::size_t i = g.numChildren(); i-- > 0;)
    if (auto s = scrollViewAt(g.child(i), x, y)) return s;
  if (o->kind() == ObjectKind::ScrollView) return std::static_pointer_cast<ScrollView>(o);
  return nullptr;
}
}  // namespace

std::vector<std::shared_ptr<DisplayObject>> Runtime::hitCandidates(double x, double y,
                                                                   bool forTouch) {
  std::vector<std::shared_ptr<DisplayObject>> out;
  collectHits(stage_, x, y, forTouch, out);
  return out;
}

std::vector<std::shared_ptr<DisplayObject>> Runtime::hitTest(double x, double y) {
  return hitCandidates(x, y, false);
}

bool Runtime::dispatchTap(double x, double y) {
  for (auto& obj : hitCandidates(x, y, false)) {
    if (obj->isRemoved() && obj != stage_) continue;
    TapEvent ev{x, y, 1, obj};
    auto listener = obj->onTap;  // the handler may replace or drop itself
    if (listener && listener(ev)) return true;
  }
  return false;
}

void Runtime::deliverInput(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key: {
      KeyEvent ke{e.key, e.keyPhase};
      bool handled = false;
      auto listeners = keyListeners_;
      for (auto& [id, fn] : listeners)
        if (fn && fn(ke)) {
          handled = true;
          break;
        }
      log("key", {{"name", e.key},
                  {"phase", e.keyPhase == KeyPhase::Down ? "down" : "up"},
                  {"handled", handled}});
      return;
    }
    case InputEvent::Kind::Wheel: {
      if (openAlert()) return;
      // Web pages lie over the scenes: they take a wheel over them first.
      if (services_.webViews && services_.webViews->wheel(e.x, e.y, e.dx, e.dy)) return;
      if (auto s = scrollViewAt(stage_, e.x, e.y)) s->scrollBy(e.dy);
      return;
    }
    case InputEvent::Kind::Tap:
      if (openAlert()) return;
      routeTouch({InputEvent::Kind::Touch, TouchPhase::Began, e.x, e.y});
      routeTouch({InputEvent::Kind::Touch, TouchPhase::Ended, e.x, e.y});
      return;
    case InputEvent::Kind::Touch:
      if (openAlert() && e.phase == TouchPhase::Began) return;
      routeTouch(e);
      return;
  }
}

// A touch that begins on a shown web page belongs to the page until it ends; any other goes to
// the scenes.
void Runtime::routeTouch(const InputEvent& e) {
  auto* pages = services_.webViews.get();
  if (e.phase == TouchPhase::Began) {
    if (pageTouch_ && pages) pages->touch(TouchPhase::Cancelled, e.x, e.y, now_);
    pageTouch_ = pages && !touch_.active && pages->touch(TouchPhase::Began, e.x, e.y, now_);
    if (pageTouch_) return;
  } else if (pageTouch_) {
    if (pages) pages->touch(e.phase, e.x, e.y, now_);
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) pageTouch_ = false;
    return;
  }
  handleTouch(e);
}

void Runtime::handleTouch(const InputEvent& e) {
  auto send = [&](const std::shared_ptr<DisplayObject>& obj, TouchPhase phase) {
    if (!obj || !obj->onTouch) return false;
    TouchEvent te{phase, e.x, e.y, touch_.xStart, touch_.yStart, obj};
    auto listener = obj->onTouch;
    return listener(te);
  };
  switch (e.phase) {
    case TouchPhase::Began: {
      touch_ = Touch{true, e.x, e.y};
      for (auto& obj : hitCandidates(e.x, e.y, true))
        if (send(obj, TouchPhase::Began)) {
          touch_.focus = obj;
          break;
        }
      touch_.scroll = scrollViewAt(stage_, e.x, e.y);
      return;
    }
    case TouchPhase::Moved: {
      if (!touch_.active) return;
      auto scroll = alive(touch_.scroll);
      if (!touch_.scrolling && scroll && std::fabs(e.y - touch_.yStart) > kTapSlop) {
        touch_.scrolling = true;
        if (auto f = alive(touch_.focus)) send(f, TouchPhase::Cancelled);
        touch_.focus.reset();
        scroll->dragBegan(touch_.yStart, now_);
      }
      if (touch_.scrolling && scroll) {
        scroll->dragMoved(e.y, now_);
      } else if (auto f = alive(touch_.focus)) {
        send(f, TouchPhase::Moved);
      }
      return;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      if (!touch_.active) return;
      bool wasScrolling = touch_.scrolling;
      if (auto scroll = alive(touch_.scroll); scroll && wasScrolling) scroll->dragEnded(now_);
      if (auto f = alive(touch_.focus)) send(f, e.phase);
      double moved = std::hypot(e.x - touch_.xStart, e.y - touch_.yStart);
      touch_ = Touch{};
      if (e.phase == TouchPhase::Ended && !wasScrolling && moved <= kTapSlop) dispatchTap(e.x, e.y);
      return;
    }
  }
}

// --- native UI ----------------------------------------------------------------------------

int Runtime::showAlert(const std::string& title, const std::string& message,
                       std::vector<std::string> buttons, std::function<void(int)> onComplete) {
  int id = nextAlert_++;
  log("alert", {{"id", id}, {"title", title}, {"message", message}, {"buttons", buttons}});
  alerts_.push_back({id, title, message, std::move(buttons), std::move(onComplete)});
  return id;
}

bool Runtime::pressAlertButton(int index) {
  if (alerts_.empty()) return false;
  Alert a = std::move(alerts_.front());
  if (index < 1 || index > static_cast<int>(a.buttons.size())) {
    alerts_.front() = std::move(a);
    return false;
  }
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
  for (std::size_t i = 0; i < b.size(); ++i)
    if (b[i] == label) return pressAlertButton(static_cast<int>(i + 1));
  return false;
}

void Runtime::setActivityIndicator(bool on) {
  indicator_ = on;
}

void Runtime::setStatusBar(bool shown, const std::string& style) {
  statusBar_.shown = shown;
  statusBar_.style = style;
}

bool Runtime::openUrl(const std::string& url) {
  bool ok = services_.native && services_.native->openUrl(url);
  log("open", {{"url", url}, {"opened", ok}});
  return ok;
}

bool Runtime::canShowBrowserSheet() {
  return services_.native && services_.native->canShowBrowserSheet();
}

void Runtime::showBrowserSheet(const std::string& url) {
  log("open", {{"url", url}, {"sheet", true}});
  if (services_.native) services_.native->showBrowserSheet(url);
}

void Runtime::share(const std::string& message, const std::string& url,
                    const std::string& imagePath) {
  log("share", {{"message", message}, {"url", url}, {"image", imagePath}});
  if (services_.native) services_.native->share(message, url, imagePath);
}

void Runtime::playVideo(const std::string& url) {
  log("video", {{"url", url}});
  if (services_.native) services_.native->playVideo(url);
}

void Runtime::exitApp() {
  log("note", {{"exit", true}});
  exitRequested_ = true;
  if (services_.native) services_.native->exitApp();
}

std::shared_ptr<WebView> Runtime::newWebView(double x, double y, double w, double h) {
  return services_.webViews ? services_.webViews->create(x, y, w, h) : nullptr;
}

// --- network ------------------------------------------------------------------------------

void Runtime::failWithoutService(HttpCallback done) {
  timers_.after(0, [done = std::move(done)] {
    if (done) done({true, 0, "", "no content service is configured", ""});
  });
}

void Runtime::httpGet(const std::string& url, HttpCallback done) {
  log("request", {{"url", url}});
  if (!services_.http) return failWithoutService(std::move(done));
  services_.http->get(url, std::move(done));
}

void Runtime::httpDownload(const std::string& url, const std::string& fileName, BaseDir dir,
                           HttpCallback done) {
  log("request", {{"url", url}, {"download", fileName}});
  if (!services_.http) return failWithoutService(std::move(done));
  std::string dest = path(fileName, dir);
  // The client may be shared and outlive this runtime: the completion checks it is still here.
  std::weak_ptr<bool> life = life_;
  services_.http->download(url, dest, [this, life, done, dest](const HttpResponse& r) {
    if (!r.isError && !life.expired()) log("file", {{"path", dest}, {"by", "download"}});
    if (done) done(r);
  });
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
  log("push", {{"call", "register"}});
  if (services_.push) services_.push->registerForPush();
}

void Runtime::pushSubscribe(const std::string& topic) {
  log("push", {{"call", "subscribe"}, {"topic", topic}});
  if (services_.push) services_.push->subscribe(topic);
}

void Runtime::pushUnsubscribe(const std::string& topic) {
  log("push", {{"call", "unsubscribe"}, {"topic", topic}});
  if (services_.push) services_.push->unsubscribe(topic);
}

std::optional<std::string> Runtime::pushToken() {
  return services_.push ? services_.push->deviceToken() : std::nullopt;
}

void Runtime::setNotificationListener(std::function<void(const Json&)> listener) {
  notificationListener_ = std::move(listener);
}

void Runtime::deliverNotification(const Json& event) {
  log("push", {{"event", event}});
  if (notificationListener_) notificationListener_(event);
}

void Runtime::analyticsLog(const std::string& name) {
  log("analytics", {{"event", name}});
  if (services_.analytics) services_.analytics->logEvent(name);
}

void Runtime::log(const std::string& kind, Json data) {
  log_.push_back({nowMs(), kind, std::move(data)});
}

}  // namespace korva
