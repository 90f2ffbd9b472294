#include "platform/input_router.h"

#include <cmath>

namespace korva {

namespace {
constexpr double kTapSlop = 10;  // points a touch may move and still be a tap
}  // namespace

namespace {
bool selfHittable(const DisplayObject& o) {
  return (o.visible && o.alpha > 0) || o.hitTestableWhenHidden;
}

bool pointInside(const DisplayObject& o, double x, double y) {
  Point p = o.screenToLocal(x, y);
  return o.localBox().contains(p.x, p.y);
}

// Whether a point may be over one of the group's children: inside their extent, with a
// margin for the rounding of mapping the point through each child instead.
bool insideExtent(const Group& g, double x, double y) {
  constexpr double kMargin = 1e-6;
  Point p = g.screenToLocal(x, y);
  Bounds b = g.childExtent();
  return p.x >= b.xMin - kMargin && p.x <= b.xMax + kMargin && p.y >= b.yMin - kMargin &&
         p.y <= b.yMax + kMargin;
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
    // A point outside the group's (kept) extent is outside every child's box: a long list's
    // rows are skipped whole instead of each object being mapped and measured.
    if (o->kind() == ObjectKind::Group && !insideExtent(g, x, y)) return false;
    bool any = false;
    // The last child is in front, so the walk runs backwards; |= keeps it going after a hit, since
    // objects further back may get the event if the front ones decline it.
    for (std::size_t i = g.numChildren(); i-- > 0;)
      any |= collectHits(g.child(i), x, y, forTouch, out);
    // A scroll view counts as hit anywhere in its box, even between its rows.
    if (o->kind() == ObjectKind::ScrollView) any = true;
    if (any && wants) out.push_back(o);
    return any;
  }
  if (!pointInside(*o, x, y)) return false;
  if (wants) out.push_back(o);
  return true;
}

// Finds the innermost scroll view at the point, front ones first. Objects that are not groups are
// passed over, so one lying over a scroll view does not hide it.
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

InputRouter::InputRouter(std::shared_ptr<Group> stage, std::function<bool()> modal, CallLogger log,
                         std::function<WebViewFactory*()> pages)
    : stage_(std::move(stage)),
      modal_(std::move(modal)),
      log_(std::move(log)),
      pages_(std::move(pages)) {}

void InputRouter::queueTap(double x, double y) {
  queue_.push_back({InputEvent::Kind::Tap, TouchPhase::Began, x, y});
}

void InputRouter::queueTouch(TouchPhase phase, double x, double y) {
  queue_.push_back({InputEvent::Kind::Touch, phase, x, y});
}

void InputRouter::queueWheel(double x, double y, double dy, double dx) {
  InputEvent e{InputEvent::Kind::Wheel, TouchPhase::Moved, x, y};
  e.dy = dy;
  e.dx = dx;
  queue_.push_back(e);
}

void InputRouter::queueKey(const std::string& name, KeyPhase phase) {
  InputEvent e{InputEvent::Kind::Key};
  e.key = name;
  e.keyPhase = phase;
  queue_.push_back(e);
}

int InputRouter::addKeyListener(KeyListener listener) {
  int id = nextKeyListener_++;
  keyListeners_.emplace_back(id, std::move(listener));
  return id;
}

void InputRouter::removeKeyListener(int id) {
  std::erase_if(keyListeners_, [&](const auto& l) { return l.first == id; });
}

std::vector<std::shared_ptr<DisplayObject>> InputRouter::candidates(double x, double y,
                                                                    bool forTouch) const {
  std::vector<std::shared_ptr<DisplayObject>> out;
  collectHits(stage_, x, y, forTouch, out);
  return out;
}

std::vector<std::shared_ptr<DisplayObject>> InputRouter::hitTest(double x, double y) const {
  return candidates(x, y, false);
}

bool InputRouter::dispatchTap(double x, double y) {
  for (auto& obj : candidates(x, y, false)) {
    // The hits were gathered before any listener ran, so an earlier one may have removed this
    // object; the shared pointers keep it alive meanwhile.
    if (obj->isRemoved() && obj != stage_) continue;
    TapEvent ev{x, y, 1, obj};
    auto listener = obj->onTap;  // the handler may replace or drop itself
    if (listener && listener(ev)) return true;
  }
  return false;
}

void InputRouter::deliver(Ticks now) {
  now_ = now;
  while (!queue_.empty()) {
    InputEvent e = std::move(queue_.front());
    queue_.pop_front();
    deliverOne(e);
  }
  // A touch held while the screens change ends now, not on a later screen.
  ScreenState screens = screens_ ? screens_() : ScreenState{};
  if (touch_.active && (screens.changing || screens.moves != touch_.moves)) endTouchNowhere();
}

void InputRouter::deliverOne(const InputEvent& e) {
  ScreenState screens = screens_ ? screens_() : ScreenState{};
  if (touch_.active && screens.moves != touch_.moves) endTouchNowhere();
  if (screens.changing) return deliverWhileChanging(e);
  if (e.kind == InputEvent::Kind::Tap) voidTouch_ = false;
  if (voidTouch_ && e.kind == InputEvent::Kind::Touch) {
    // The rest of a touch that a screen change ended goes nowhere; a new touch is heard again.
    if (e.phase != TouchPhase::Began) {
      if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) voidTouch_ = false;
      return;
    }
    voidTouch_ = false;
  }
  bool modal = modal_ && modal_();
  switch (e.kind) {
    case InputEvent::Kind::Key:
      // The rest of a press dropped while the screens changed is dropped too: the listeners hear
      // a whole press or none of it.
      if (keysDropped_.count(e.key)) return dropKey(e);
      return deliverKey(e);
    case InputEvent::Kind::Wheel: {
      if (modal) return;
      WebViewFactory* pages = pages_ ? pages_() : nullptr;
      if (pages && pages->wheel(e.x, e.y, e.dx, e.dy)) return;
      if (auto s = scrollViewAt(stage_, e.x, e.y)) s->scrollBy(e.dy);
      return;
    }
    case InputEvent::Kind::Tap:
      if (modal) return;
      routeTouch({InputEvent::Kind::Touch, TouchPhase::Began, e.x, e.y});
      routeTouch({InputEvent::Kind::Touch, TouchPhase::Ended, e.x, e.y});
      return;
    case InputEvent::Kind::Touch:
      if (modal && e.phase == TouchPhase::Began) return;
      routeTouch(e);
      return;
  }
}

void InputRouter::deliverKey(const InputEvent& e) {
  if (e.keyPhase == KeyPhase::Down)
    keysDown_.insert(e.key);
  else
    keysDown_.erase(e.key);
  KeyEvent ke{e.key, e.keyPhase};
  bool handled = false;
  auto listeners = keyListeners_;
  for (auto& [id, fn] : listeners)
    if (fn && fn(ke)) {
      handled = true;
      break;
    }
  log_("key", {{"name", e.key},
               {"phase", e.keyPhase == KeyPhase::Down ? "down" : "up"},
               {"handled", handled}});
}

// While the screens change only a shown web page hears touches and wheels; the rest is dropped.
void InputRouter::deliverWhileChanging(const InputEvent& e) {
  endTouchNowhere();
  bool modal = modal_ && modal_();
  WebViewFactory* pages = pages_ ? pages_() : nullptr;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      // The repeats and the release of a press heard before the change get their answer.
      if (keysDown_.count(e.key)) return deliverKey(e);
      return dropKey(e);
    case InputEvent::Kind::Wheel:
      if (!modal && pages) pages->wheel(e.x, e.y, e.dx, e.dy);
      return;
    case InputEvent::Kind::Tap:
      if (!modal && !pageTouch_ && pages && pages->touch(TouchPhase::Began, e.x, e.y, now_)) {
        pages->touch(TouchPhase::Ended, e.x, e.y, now_);
        return;
      }
      logDropped(e);
      return;
    case InputEvent::Kind::Touch:
      if (!(modal && e.phase == TouchPhase::Began) && routeTouchToPage(e)) return;
      if (e.phase == TouchPhase::Began) {
        logDropped(e);
        voidTouch_ = true;
      } else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) {
        voidTouch_ = false;
      }
      return;
  }
}

// The touch under way on a scene ends without a tap: its object hears it cancelled, a drag lets
// go of its scroll view, and the rest of it goes nowhere.
void InputRouter::endTouchNowhere() {
  if (!touch_.active) return;
  Touch t = std::exchange(touch_, Touch{});
  voidTouch_ = true;
  if (auto scroll = alive(t.scroll); scroll && t.scrolling) scroll->dragEnded(now_);
  if (auto f = alive(t.focus); f && f->onTouch) {
    TouchEvent te{TouchPhase::Cancelled, t.xStart, t.yStart, t.xStart, t.yStart, f};
    auto listener = f->onTouch;
    listener(te);
  }
}

void InputRouter::dropKey(const InputEvent& e) {
  if (e.keyPhase == KeyPhase::Down)
    keysDropped_.insert(e.key);
  else
    keysDropped_.erase(e.key);
  log_("key", {{"name", e.key},
               {"phase", e.keyPhase == KeyPhase::Down ? "down" : "up"},
               {"handled", false},
               {"dropped", "the screens are changing"}});
}

void InputRouter::logDropped(const InputEvent& e) {
  log_("input", {{"dropped", e.kind == InputEvent::Kind::Tap ? "tap" : "touch"},
                 {"x", e.x},
                 {"y", e.y},
                 {"reason", "the screens are changing"}});
}

// A touch that begins on a shown web page belongs to the page until it ends; any other goes to
// the scenes.
void InputRouter::routeTouch(const InputEvent& e) {
  if (!routeTouchToPage(e)) handleTouch(e);
}

// Whether the touch event went to a shown web page.
bool InputRouter::routeTouchToPage(const InputEvent& e) {
  WebViewFactory* pages = pages_ ? pages_() : nullptr;
  if (e.phase == TouchPhase::Began) {
    if (pageTouch_ && pages) pages->touch(TouchPhase::Cancelled, e.x, e.y, now_);
    pageTouch_ = pages && !touch_.active && pages->touch(TouchPhase::Began, e.x, e.y, now_);
    return pageTouch_;
  }
  if (!pageTouch_) return false;
  if (pages) pages->touch(e.phase, e.x, e.y, now_);
  if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) pageTouch_ = false;
  return true;
}

void InputRouter::handleTouch(const InputEvent& e) {
  auto send = [&](const std::shared_ptr<DisplayObject>& obj, TouchPhase phase) {
    if (!obj || !obj->onTouch) return false;
    TouchEvent te{phase, e.x, e.y, touch_.xStart, touch_.yStart, obj};
    auto listener = obj->onTouch;
    return listener(te);
  };
  switch (e.phase) {
    case TouchPhase::Began: {
      touch_ = Touch{true, e.x, e.y};
      if (screens_) touch_.moves = screens_().moves;
      for (auto& obj : candidates(e.x, e.y, true))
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

}  // namespace korva
