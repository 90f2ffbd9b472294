/*
 * Completes a photo request: the picture goes into the row group at 39 x 39, dimmed when `st` is
 * "0", under a tinted mask.
 */
#include "kit/picture_steps.h"
#include "kit/values.h"

namespace korva::win {

void networkListener(const PictureEvent& e, const Picture& p, bool cached) {
  auto group = liveGroup(p);
  if (!group) return;
  auto img = takePicture(e, p, cached, 39, 39);
  if (!img) return;
  if (text(p.item, "st") == "0") img->alpha = 0.3;
  group->insert(img);
  // Inserted after the picture so that it lies over it, one unit larger.
  auto frame = group->addImage("mask128.png", BaseDir::Resource, 40, 40);
  frame->x = img->x;
  frame->y = img->y;
  frame->setTint({30 / 255.0, 30 / 255.0, 30 / 255.0, 1});
}

}  // namespace korva::win
