/*
 * Scrolls by changing the y of one content group, from 0 at the top down to minOffset() at the
 * end. Drags, scrollBy and scrollTo set that offset or start an animation, step() carries
 * animation and momentum on once a frame, and clamp() keeps the range. When a pull is set, the
 * content can also be dragged past its top, and the pull's handlers hear of it. Separately, each
 * reader has its own list of changes, emptied when it takes them.
 */
#include "platform/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/runtime.h"
#include "platform/timing.h"

namespace korva {

ScrollView::ScrollView(const ScrollViewOptions& o)
    : Group(ObjectKind::ScrollView),
      friction(o.friction),
      viewWidth_(o.width),
      viewHeight_(o.height),
      scrollHeight_(o.scrollHeight) {
  background = o.background;
  x = o.left;
  y = o.top;
  anchorX = anchorY = 0;
  content_ = std::make_shared<Group>();
  content_->name = "scrollContent";
  insert(content_);
}

std::shared_ptr<ScrollView> makeScrollView(const ScrollViewOptions& options) {
  auto view = std::make_shared<ScrollView>(options);
  // Done here and not in the constructor, because tracking needs the shared_ptr that owns the
  // view.
  if (hasRuntime()) rt().trackScrollView(view);
  return view;
}

namespace {
// Changes listed at most between two takes; past that, all of the content counts as changed.
constexpr std::size_t kMaxDamage = 256;
// Readers followed at once; one more pushes out the one that took changes longest ago.
constexpr std::size_t kMaxReaders = 4;
}  // namespace

void ScrollView::noteDamage(const Bounds& before, const DisplayObject* object) {
  std::weak_ptr<const DisplayObject> handle;
  // Held weakly, so a list nobody takes does not keep a removed object alive.
  if (object) handle = object->weak_from_this();
  for (Reader& r : readers_) {
    if (r.overflow) continue;
    if (r.damage.size() >= kMaxDamage) {
      r.overflow = true;
      r.damage.clear();
      continue;
    }
    r.damage.push_back({before, handle});
  }
}

// False means the list cannot be relied on, for a new reader or after an overflow: `out` is then
// empty and all of the content counts as changed. A reader that was pushed out comes back as a new
// one.
bool ScrollView::takeDamage(const void* reader, std::vector<Damage>& out) {
  out.clear();
  auto it = std::find_if(readers_.begin(), readers_.end(),
                         [reader](const Reader& r) { return r.id == reader; });
  bool reliable = it != readers_.end() && !it->overflow;
  if (it == readers_.end()) {
    if (readers_.size() >= kMaxReaders) readers_.erase(readers_.begin());
    readers_.push_back({reader});
    it = std::prev(readers_.end());
  } else {
    // The most recent reader goes last.
    std::rotate(it, std::next(it), readers_.end());
    it = std::prev(readers_.end());
  }
  if (reliable) out.swap(it->damage);
  it->damage.clear();
  it->overflow = false;
  return reliable;
}

void ScrollView::forgetReader(const void* reader) {
  std::erase_if(readers_, [reader](const Reader& r) { return r.id == reader; });
}

double ScrollView::minOffset() const {
  // A view of 400 over content of 1000 gives -600; content shorter than the view gives 0, so it
  // does not scroll.
  return std::min(0.0, viewHeight_ - scrollHeight_);
}

void ScrollView::clamp() {
  double lo = minOffset();
  // A pull under way (dragged or springing back) keeps the content below its top.
  double hi = pull_ && (dragging_ || animating_) ? std::max(0.0, double(content_->y)) : 0.0;
  if (content_->y < lo) {
    content_->y = lo;
    velocity_ = 0;
  }
  if (content_->y > hi) {
    content_->y = hi;
    velocity_ = 0;
  }
}

void ScrollView::setPull(PullOptions options) {
  pull_ = std::move(options);
}

double ScrollView::pullShown(double distance) const {
  double t = pull_ ? pull_->threshold : 0;
  if (distance <= t) return distance;
  // Past the threshold the content follows at a third of the finger's distance, at most 50
  // further. With a threshold of 60, 90 shows as 70 and 300 as 110.
  return t + std::min(50.0, (distance - t) / 3);
}

void ScrollView::tellPull() {
  if (!pull_ || !pull_->onMove) return;
  double offset = pullOffset();
  if (offset == toldOffset_ && phase_ == toldPhase_) return;
  // Remembered before the call, so the handler is not told the same state twice, even if it leads
  // back here.
  toldOffset_ = offset;
  toldPhase_ = phase_;
  pull_->onMove(offset, phase_);
}

void ScrollView::setScrollHeight(double h) {
  scrollHeight_ = std::max(0.0, h);
  // Shorter content can leave the offset out of range: at -600 in a view of 400, a new height of
  // 500 brings it to -100.
  clamp();
}

void ScrollView::scrollTo(double y, double timeMs) {
  velocity_ = 0;
  double target = std::clamp(y, minOffset(), 0.0);
  if (timeMs <= 0) {
    content_->y = target;
    animating_ = false;
    return;
  }
  animating_ = true;
  // No clock is at hand here; the first step() takes its own time as the start.
  animStarted_ = false;
  animFrom_ = content_->y;
  animTo_ = target;
  animDuration_ = msToTicks(timeMs);
}

void ScrollView::dragBegan(double screenY, Ticks now) {
  dragging_ = true;
  animating_ = false;
  velocity_ = 0;
  lastY_ = screenY;
  lastTime_ = now;
  // Caught while springing back: the finger takes the content where it stands.
  double y = pullOffset();
  double t = pull_ ? pull_->threshold : 0;
  // Undoes pullShown so that the content does not jump under the finger: with a threshold of 60, a
  // shown 70 becomes 90 again.
  pulled_ = y <= t ? y : t + 3 * (y - t);
  phase_ = PullPhase::Pulling;
}

void ScrollView::dragMoved(double screenY, Ticks now) {
  if (!dragging_) return;
  double dy = screenY - lastY_;
  if (pull_) {
    // The finger's place past the top, or the content's offset while it is not there yet.
    double raw = (pulled_ > 0 ? pulled_ : double(content_->y)) + dy;
    if (raw > 0) {
      pulled_ = raw;
      content_->y = pullShown(raw);
      dy = 0;  // no momentum out of a pull
    } else {
      pulled_ = 0;
      content_->y = raw;
      clamp();
    }
    phase_ = pulled_ >= pull_->threshold ? PullPhase::Ready : PullPhase::Pulling;
    tellPull();
  } else {
    content_->y += dy;
    clamp();
  }
  Ticks dt = now - lastTime_;
  if (dt > 0) {
    // Speed is in distance per frame: 12 over two frames is 6, and averaged with an earlier 0 it
    // leaves 3.
    double perFrame = dy * static_cast<double>(kTicksPerFrame) / static_cast<double>(dt);
    velocity_ = 0.5 * velocity_ + 0.5 * perFrame;
  }
  lastY_ = screenY;
  lastTime_ = now;
}

void ScrollView::dragEnded(Ticks now) {
  dragging_ = false;
  // A pause before release leaves no momentum.
  if (now - lastTime_ > 6 * kTicksPerFrame) velocity_ = 0;
  if (!pull_ || pullOffset() <= 0) {
    pulled_ = 0;
    return;
  }
  // Decided by the finger's distance, not the damped offset, and read before pulled_ is reset.
  bool refresh = pulled_ >= pull_->threshold;
  pulled_ = 0;
  phase_ = refresh ? PullPhase::Refreshing : PullPhase::Pulling;
  // The drag is over, so the running animation is what lets clamp() leave the content below its
  // top while it springs back.
  scrollTo(0, 250);
  tellPull();
  if (refresh && pull_->onRelease) {
    auto release = pull_->onRelease;  // the handler may set another pull
    release();
  }
}

void ScrollView::scrollBy(double dy) {
  // With no animation left, clamp() stops at the top unless a drag is under way, so this cannot
  // start a pull.
  animating_ = false;
  velocity_ = 0;
  content_->y += dy;
  clamp();
}

void ScrollView::step(Ticks now) {
  if (animating_) {
    if (!animStarted_) {
      animStarted_ = true;
      animStart_ = now;
    }
    double f = animDuration_ > 0 ? static_cast<double>(now - animStart_) / animDuration_ : 1.0;
    if (f >= 1) {
      content_->y = animTo_;
      animating_ = false;
    } else {
      content_->y = animFrom_ + (animTo_ - animFrom_) * ease(Easing::OutQuad, f);
    }
    if (pull_) {
      // The spring back has ended, so the handler hears the plain phase once more.
      if (!animating_) phase_ = PullPhase::Pulling;
      tellPull();
    }
    return;
  }
  if (dragging_ || velocity_ == 0) return;
  content_->y += velocity_;
  // Applied per step, not per elapsed time: a speed of 10 with friction 0.9 moves 10, then 9, then
  // 8.1. The cut below ends what would otherwise creep on.
  velocity_ *= friction;
  if (std::fabs(velocity_) < 0.05) velocity_ = 0;
  clamp();
}

}  // namespace korva
