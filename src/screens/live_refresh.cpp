/*
 * Runs `ask` on a repeating timer while the screen is shown, a game is live and the period is
 * positive. Both setters store their flag and call update(), where a zero `timer_` means stopped.
 */
#include "screens/live_refresh.h"

#include "kit/common/values.h"
#include "platform/runtime.h"

namespace korva::screens {

LiveRefresh::LiveRefresh(double periodMs, std::function<void()> ask)
    : periodMs_(periodMs), ask_(std::move(ask)) {}

LiveRefresh::~LiveRefresh() {
  if (timer_ && hasRuntime()) rt().timers().cancel(timer_);
}

void LiveRefresh::setShown(bool shown) {
  shown_ = shown;
  update();
}

void LiveRefresh::setLive(bool live) {
  live_ = live;
  update();
}

void LiveRefresh::update() {
  bool run = shown_ && live_ && periodMs_ > 0;
  // Repeating a flag leaves the running timer alone, so its period isn't restarted.
  if (run == (timer_ != 0)) return;
  if (!run) {
    rt().timers().cancel(timer_);
    timer_ = 0;
    return;
  }
  timer_ = rt().timers().every(periodMs_, [this] {
    if (ask_) ask_();
  });
}

bool anyLive(const Json& games, const char* key) {
  if (!games.is_array()) return false;
  for (const Json& g : games)
    if (win::text(g, key) == "Y") return true;
  return false;
}

}  // namespace korva::screens
