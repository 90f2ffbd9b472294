/*
 * Shows a "TOR" picture once it arrives; its live badge hangs on the slot alone, so it can stand
 * there before any picture does.
 */
#include "kit/common/values.h"
#include "kit/pictures/picture_steps.h"
#include "platform/runtime.h"

namespace korva::win {

void netAllOverlays(Group& group, const Picture& p, const Slot& slot) {
  if (p.kind != "TOR" || text(p.item, "days") == "" || text(p.item, "live") != "Y") return;
  double w = rt().device().contentWidth;
  auto badge = group.addImage("live128.png", BaseDir::Resource, 44, 44);
  // The centre sits half a badge plus 22 in from the right edge.
  badge->x = w - 22 - 22;
  badge->y = slot.top() + 5 + 22;
  badge->name = "liveBadge";
}

void netAll(const PictureEvent& e, const Picture& p, bool cached) {
  auto group = liveGroup(p);
  if (!group) return;
  Slot slot = slotOf(p, Completion::NetAll);
  auto img = takePicture(e, p, cached, slot.width, slot.height);
  if (!img) return;  // the placeholder and the badge stay
  placePicture(*group, img, p, true);
}

}  // namespace korva::win
