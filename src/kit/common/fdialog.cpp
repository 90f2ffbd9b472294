/*
 * Shows a passing message by building it at its final place and sliding the whole group through
 * its `y`.
 */
#include "kit/common/fdialog.h"

#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::win {

std::shared_ptr<Group> fdialog(Group& parent, const std::string& text) {
  double w = rt().device().contentWidth;
  double h = rt().device().contentHeight;
  auto toast = parent.addGroup();
  toast->name = "toast";
  auto band = toast->addRect(w / 2, h / 2, w, 88);
  band->fill = Color{style::kToastGrey};
  auto label = toast->addText({.text = text,
                               .x = w / 2,
                               .y = h / 2,
                               .fontSize = style::kToastTextSize,
                               .align = TextAlign::Center});
  label->fill = Color{style::kWhite};

  // Both tweens are queued now: the rise ends at 1000 ms and the drop starts at 2500 ms, so they
  // never move `y` together.
  toast->y = h;
  rt().tweens().to(toast, {.y = 0.0, .time = 1000, .easing = Easing::OutBounce});
  rt().tweens().to(toast, {.y = h + 88, .time = 400, .delay = 2500});
  return toast;
}

}  // namespace korva::win
