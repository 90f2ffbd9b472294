/*
 * Draws the share icon over a hidden tap target, both centred 22 in from the right edge.
 */
#include "kit/common/bar_share.h"

#include "app/globals.h"
#include "platform/runtime.h"

namespace korva::win {

std::shared_ptr<Group> barShare(TapListener listener) {
  const Globals& g = globals();
  double w = rt().device().contentWidth;
  double mid = 22 + g.soffset;
  auto group = makeGroup();
  group->name = "share";

  auto target = group->addRect(w - 22, mid, 44, 42);
  target->visible = false;
  // Keeps the target tappable although it is not drawn; without it hiding would cost the button
  // its taps.
  target->hitTestableWhenHidden = true;
  if (listener) target->onTap = std::move(listener);

  auto icon = group->addImage("share.png", BaseDir::Resource, 22, 24);
  icon->x = w - 22;
  icon->y = mid;
  icon->setTint(g.acolorAt(2));
  return group;
}

}  // namespace korva::win
