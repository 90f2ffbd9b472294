#include "kit/common/status_backdrop.h"

#include <algorithm>

#include "app/globals.h"
#include "platform/runtime.h"

namespace korva::win {

StatusBackdrop::StatusBackdrop(Group& parent, Color colour) {
  double h = globals().soffset;
  if (h <= 0) return;
  double w = rt().device().contentWidth;
  band_ = parent.addRect(w / 2, h / 2, w, h);
  band_->fill = colour;
  band_->alpha = 0;
  band_->name = "statusBackdrop";
}

// The fade runs on the frame clock rather than as a tween: going back cancels every running
// tween, and the band must still end up where the content says.
void StatusBackdrop::follow(bool under) {
  if (!band_) return;
  Ticks now = rt().now();
  if (under != under_) {
    under_ = under;
    since_ = now;
    from_ = band_->alpha;
  }
  double target = under_ ? 1 : 0;
  if (band_->alpha == target) return;
  double t = std::clamp(ticksToMs(now - since_) / kFadeMs, 0.0, 1.0);
  band_->alpha = from_ + (target - from_) * t;
}

}  // namespace korva::win
