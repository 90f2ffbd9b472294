/*
 * Completes a picture request by sizing the picture to its kind's width, adding it to the row
 * group and fading it in, with a badge over it for some "TOR" items. It does nothing once the
 * group is gone.
 */
#include "kit/picture_steps.h"
#include "kit/values.h"
#include "platform/runtime.h"

namespace korva::win {

void netAll(const PictureEvent& e, const Picture& p, bool cached) {
  auto group = liveGroup(p);
  if (!group) return;
  double width = netAllWidth(p.kind);
  auto img = takePicture(e, p, cached, width, sizeRule(p.ww, p.hh, width));
  if (!img) return;
  group->insert(img);
  if (p.kind == "TOR" && text(p.item, "days") != "" && text(p.item, "live") == "Y") {
    double w = rt().device().contentWidth;
    // `y` is the picture's centre, so half the height leads to its top edge.
    double top = img->y - img->height() / 2;
    auto badge = group->addImage("live128.png", BaseDir::Resource, 44, 44);
    badge->x = w - 22 - 22;
    badge->y = top + 5 + 22;
    badge->name = "liveBadge";
  }
  fadeIn(img);
}

}  // namespace korva::win
