// Timers, tweens and easing on the platform clock. Everything runs on the event thread,
// driven by Runtime::frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva {

enum class Easing {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  OutCubic,
  OutSine,
  OutBounce,
  OutInElastic
};
// Progress 0..1 of a curve at time fraction p in 0..1 (elastic curves overshoot).
double ease(Easing e, double p);

using TimerId = std::uint64_t;

class Timers {
 public:
  // Runs fn once the clock has reached now + delayMs, in a later frame than this call.
  TimerId after(double delayMs, std::function<void()> fn) {
    return every(delayMs, std::move(fn), 1);
  }
  // Runs fn every periodMs, `times` times in all (0: until cancelled).
  TimerId every(double periodMs, std::function<void()> fn, int times = 0);
  void cancel(TimerId id);
  void cancelAll();
  std::size_t count() const { return timers_.size(); }
  // Fires every timer due at `now` that was created before this frame.
  void fire(Ticks now, std::uint64_t frame);
  void setClock(Ticks now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }

 private:
  struct Entry {
    TimerId id;
    Ticks due, delay;
    int remaining;
    std::uint64_t createdFrame;
    std::function<void()> fn;
  };
  std::vector<Entry> timers_;
  TimerId next_ = 1;
  Ticks now_ = 0;
  std::uint64_t frame_ = 0;
};

using TweenId = std::uint64_t;

struct TweenParams {
  std::optional<double> x, y, alpha, scaleX, scaleY, rotation, width, height;
  double time = 500;  // ms
  double delay = 0;   // ms
  Easing easing = Easing::Linear;
  std::function<void()> onComplete;
};

class Tweens {
 public:
  // Animates the given properties from their values when the tween starts (after its delay).
  TweenId to(const std::shared_ptr<DisplayObject>& target, TweenParams params);
  void cancel(TweenId id);
  void cancelAll();
  void cancelTarget(const DisplayObject* target);
  std::size_t count() const { return tweens_.size(); }
  void step(Ticks now);
  void setClock(Ticks now) { now_ = now; }

 private:
  struct Prop {
    int which;
    double from, to;
  };
  struct Entry {
    TweenId id;
    std::weak_ptr<DisplayObject> target;
    TweenParams params;
    Ticks start;  // when the delay ends
    Ticks duration;
    bool started = false;
    std::vector<Prop> props;
  };
  std::vector<Entry> tweens_;
  TweenId next_ = 1;
  Ticks now_ = 0;
};

// Per-frame listeners.
class EnterFrame {
 public:
  int add(std::function<void()> fn);
  void remove(int id);
  void run();
  std::size_t count() const { return listeners_.size(); }

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

// Seedable random numbers.
class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : base_(seed), gen_(seed) {}
  // The host's seed (fixed headless, random or --seed in a window).
  void seed(std::uint32_t s) {
    base_ = s;
    gen_.seed(s);
  }
  // Starts a new sequence from the host's seed mixed with `value` (a screen seeds with the time
  // in seconds): the same seed and value give the same sequence.
  void reseed(std::uint32_t value);
  double uniform();                // [0, 1)
  int between(int low, int high);  // low..high inclusive

 private:
  std::uint32_t base_;
  std::mt19937 gen_;
};

}  // namespace korva
