// The band behind the status bar of a screen whose content scrolls under it: hidden while the
// content stands at its top, faded in over 150 ms as soon as content passes under the status
// bar (and out again when it is back), so that the status icons never stand over text.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

class StatusBackdrop {
 public:
  static constexpr double kFadeMs = 150;

  // Adds the band, full width from the top edge down to the status bar's height, in `colour`,
  // to `parent` (in front of what was added before). No band where the status bar has no height.
  StatusBackdrop(Group& parent, Color colour);

  // Called once a frame with whether content lies under the status bar now.
  void follow(bool under);
  const std::shared_ptr<Rect>& band() const { return band_; }

 private:
  std::shared_ptr<Rect> band_;
  bool under_ = false;
  Ticks since_ = 0;  // when `under_` last changed
  double from_ = 0;  // the band's alpha then
};

}  // namespace korva::win
