/*
 * Drives everything that changes with time: easing curves, timers, tweens, per-frame listeners and
 * a seeded random source. Timers::fire and Tweens::step are handed the current time and keep it,
 * and whatever is added later counts its delay from that stored time, not from a clock of its own.
 * A tween samples its easing curve at each step and writes the result into its target's
 * properties. Callbacks may add or cancel entries while a pass is under way, so the passes look
 * entries up again by id or hold callbacks back until their loop is done.
 */
#include "platform/timing.h"

#include <algorithm>
#include <cmath>

namespace korva {

double ease(Easing e, double p) {
  p = std::clamp(p, 0.0, 1.0);
  switch (e) {
    case Easing::Linear:
      return p;
    case Easing::InQuad:
      return p * p;
    case Easing::OutQuad:
      return p * (2 - p);
    case Easing::InOutQuad:
      // Both halves give 0.5 at p = 0.5, so the curve has no jump there.
      return p < 0.5 ? 2 * p * p : -1 + (4 - 2 * p) * p;
    case Easing::OutCubic: {
      double q = p - 1;
      return q * q * q + 1;
    }
    case Easing::OutSine:
      return std::sin(p * M_PI / 2);
    case Easing::OutBounce: {
      // Four arcs of one parabola. Since n = d * d, each arc reaches 1 where it meets the next:
      // the first at p = 1/d (about 0.364), the second from its low of 0.75 plus n * (0.5/d)^2 =
      // 0.25.
      const double n = 7.5625, d = 2.75;
      if (p < 1 / d) return n * p * p;
      if (p < 2 / d) {
        p -= 1.5 / d;
        return n * p * p + 0.75;
      }
      if (p < 2.5 / d) {
        p -= 2.25 / d;
        return n * p * p + 0.9375;
      }
      p -= 2.625 / d;
      return n * p * p + 0.984375;
    }
    case Easing::OutInElastic: {
      // Elastic out over the first half, elastic in over the second, meeting at 0.5.
      auto outElastic = [](double t) {
        // The ends are returned as they are because the formula misses at t = 1, where it gives
        // about 1.0005.
        if (t <= 0 || t >= 1) return t;
        return std::pow(2, -10 * t) * std::sin((t - 0.075) * (2 * M_PI) / 0.3) + 1;
      };
      auto inElastic = [](double t) {
        if (t <= 0 || t >= 1) return t;
        double q = t - 1;
        return -std::pow(2, 10 * q) * std::sin((q - 0.075) * (2 * M_PI) / 0.3);
      };
      if (p < 0.5) return outElastic(2 * p) / 2;
      return 0.5 + inElastic(2 * p - 1) / 2;
    }
  }
  return p;
}

// An iterations value of 1 fires once and n > 1 fires n times; 0 or a negative value repeats until
// cancelled.
TimerId Timers::every(double delayMs, std::function<void()> fn, int iterations) {
  Ticks delay = std::max<Ticks>(0, msToTicks(delayMs));
  TimerId id = next_++;
  timers_.push_back({id, now_ + delay, delay, iterations, frame_, std::move(fn)});
  return id;
}

void Timers::cancel(TimerId id) {
  auto it =
      std::find_if(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == id; });
  if (it != timers_.end()) timers_.erase(it);
}

void Timers::cancelAll() {
  timers_.clear();
}

void Timers::fire(Ticks now, std::uint64_t frame) {
  now_ = now;
  frame_ = frame;
  // Due timers in the order of their due time, then creation; callbacks may add or cancel.
  std::vector<std::pair<Ticks, TimerId>> due;
  // The frame test keeps a timer made by a callback, even one with no delay, from firing in the
  // frame that made it.
  for (const auto& e : timers_)
    if (e.due <= now && e.createdFrame < frame) due.emplace_back(e.due, e.id);
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    TimerId id = entry.second;
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == timers_.end()) continue;  // cancelled by an earlier callback
    // A copy, because the callback may cancel its own timer or add others, which would destroy or
    // move the stored function.
    auto fn = it->fn;
    if (it->remaining == 1) {
      timers_.erase(it);
    } else {
      if (it->remaining > 1) --it->remaining;
      // Counts from the old due time, not from now, so lateness does not add up. With a delay of
      // 100, a timer due at 100 but fired at 250 is next due at 200 and catches up once per call.
      it->due += std::max<Ticks>(it->delay, 1);
      it->createdFrame = frame;
    }
    if (fn) fn();
  }
}

namespace {
// The order must match the vals array in Tweens::step, whose index is used as the PropId.
enum PropId { PX, PY, PAlpha, PXScale, PYScale, PRotation, PWidth, PHeight };

double getProp(const DisplayObject& o, int which) {
  switch (which) {
    case PX:
      return o.x;
    case PY:
      return o.y;
    case PAlpha:
      return o.alpha;
    case PXScale:
      return o.scaleX;
    case PYScale:
      return o.scaleY;
    case PRotation:
      return o.rotation;
    case PWidth:
      return o.width();
    case PHeight:
      return o.height();
  }
  return 0;
}

void setProp(DisplayObject& o, int which, double v) {
  switch (which) {
    case PX:
      o.x = v;
      break;
    case PY:
      o.y = v;
      break;
    case PAlpha:
      // Elastic easing overshoots its end values, so alpha is held within 0 to 1.
      o.alpha = std::clamp(v, 0.0, 1.0);
      break;
    case PXScale:
      o.scaleX = v;
      break;
    case PYScale:
      o.scaleY = v;
      break;
    case PRotation:
      o.rotation = v;
      break;
    case PWidth:
      o.setWidth(v);
      break;
    case PHeight:
      o.setHeight(v);
      break;
  }
}
}  // namespace

TweenId Tweens::to(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
  if (!target) return 0;
  TweenId id = next_++;
  Entry e;
  e.id = id;
  e.target = target;
  e.start = now_ + std::max<Ticks>(0, msToTicks(params.delay));
  e.duration = std::max<Ticks>(0, msToTicks(params.time));
  e.params = std::move(params);
  tweens_.push_back(std::move(e));
  return id;
}

void Tweens::cancel(TweenId id) {
  auto it =
      std::find_if(tweens_.begin(), tweens_.end(), [&](const Entry& e) { return e.id == id; });
  if (it != tweens_.end()) tweens_.erase(it);
}

void Tweens::cancelAll() {
  tweens_.clear();
}

void Tweens::cancelTarget(const DisplayObject* target) {
  std::erase_if(tweens_, [&](const Entry& e) {
    auto t = e.target.lock();
    return !t || t.get() == target;
  });
}

void Tweens::step(Ticks now) {
  now_ = now;
  std::vector<std::function<void()>> done;
  // Work on a snapshot of ids: completions run after the step and may add or cancel tweens.
  for (std::size_t i = 0; i < tweens_.size();) {
    Entry& e = tweens_[i];
    auto target = e.target.lock();
    // The tween does not keep its target alive; once the target is gone the tween is dropped and
    // its onComplete never runs.
    if (!target) {
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (now < e.start) {
      ++i;
      continue;
    }
    // Starting values are read at the first step after the delay, so the tween sets out from
    // wherever the object is by then.
    if (!e.started) {
      e.started = true;
      const auto& p = e.params;
      const std::optional<double>* vals[] = {&p.x,      &p.y,        &p.alpha, &p.scaleX,
                                             &p.scaleY, &p.rotation, &p.width, &p.height};
      for (int w = 0; w < 8; ++w)
        if (vals[w]->has_value()) e.props.push_back({w, getProp(*target, w), **vals[w]});
    }
    // A zero duration finishes at once and avoids the division. Otherwise, with start 100,
    // duration 200 and now 150, frac is 0.25; InQuad makes it 0.0625, so a move from 0 to 80
    // stands at 5.
    double frac = e.duration == 0 ? 1.0 : static_cast<double>(now - e.start) / e.duration;
    bool finished = frac >= 1.0;
    double k = finished ? 1.0 : ease(e.params.easing, frac);
    for (const auto& pr : e.props) setProp(*target, pr.which, pr.from + (pr.to - pr.from) * k);
    if (finished) {
      if (e.params.onComplete) done.push_back(std::move(e.params.onComplete));
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (auto& fn : done) fn();
}

int EnterFrame::add(std::function<void()> fn) {
  int id = next_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void EnterFrame::remove(int id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

void EnterFrame::run() {
  // The listeners stay in the order of their ids, so the run walks the ids upwards: one removed
  // by an earlier listener is skipped, one added during the run waits for the next frame, and
  // no frame allocates a list of its own.
  const int last = next_ - 1;
  for (int previous = 0;;) {
    // Searched afresh each turn, as a listener may have changed the list. With ids 1, 2, 3, if 1
    // removes 2 and adds 4, then 3 runs next and 4 is past last.
    auto it = std::upper_bound(listeners_.begin(), listeners_.end(), previous,
                               [](int id, const auto& l) { return id < l.first; });
    if (it == listeners_.end() || it->first > last) return;
    previous = it->first;
    auto fn = it->second;  // a listener may remove itself
    fn();
  }
}

void Random::reseed(std::uint32_t value) {
  std::seed_seq seq{base_, value};
  gen_.seed(seq);
}

double Random::uniform() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(gen_);
}

int Random::between(int low, int high) {
  // The distribution requires low <= high; both bounds can be returned.
  if (high < low) std::swap(low, high);
  return std::uniform_int_distribution<int>(low, high)(gen_);
}

}  // namespace korva
