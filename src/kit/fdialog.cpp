/*
 * Builds the toast at its final place and starts both of its movements at once, shifting only the
 * group.
 */
#include "kit/chrome.h"
#include "kit/style.h"
#include "platform/runtime.h"

namespace korva::win {

std::shared_ptr<Group> fdialog(Group& parent, const std::string& text) {
  double w = rt().device().contentWidth;
  double h = rt().device().contentHeight;
  auto toast = newGroup(&parent);
  toast->name = "toast";
  auto band = newRect(toast.get(), w / 2, h / 2, w, 88);
  band->setFillColor(style::kToastGrey);
  auto label = newText(toast.get(), {.text = text, .x = w / 2, .y = h / 2,
                                     .fontSize = style::kToastTextSize, .align = TextAlign::Center});
  label->setFillColor(style::kWhite);

  toast->y = h;
  rt().tweens().to(toast, {.y = 0.0, .time = 1000, .easing = Easing::OutBounce});
  // The delay counts from now, not from the end of the rise, so the toast rests for 1500 ms in
  // between.
  rt().tweens().to(toast, {.y = h + 88, .time = 400, .delay = 2500});
  return toast;
}

}  // namespace korva::win
