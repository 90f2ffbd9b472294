#include "kit/common/values.h"
#include "kit/pictures/picture_steps.h"

namespace korva::win {

void photoFrame(Group& group, const Slot& slot) {
  auto frame = group.addImage("mask128.png", BaseDir::Resource, 40, 40);
  frame->x = slot.centre.x;
  frame->y = slot.centre.y;
  frame->setTint({30 / 255.0, 30 / 255.0, 30 / 255.0, 1});
}

void silhouette(Group& group, Point centre, bool dimmed) {
  auto figure = group.addImage("silhouette128.png", BaseDir::Resource, 39, 39);
  figure->x = centre.x;
  figure->y = centre.y;
  figure->name = "silhouette";
  if (dimmed) figure->alpha = 0.3;
  photoFrame(group, {centre, 39, 39});
}

// A player's photo comes without a fade; a player whose `st` is 0 is drawn faded.
void networkListener(const PictureEvent& e, const Picture& p, bool cached) {
  auto group = liveGroup(p);
  if (!group) return;
  auto img = takePicture(e, p, cached, 39, 39);
  if (!img) return;  // the placeholder and the frame stay
  if (text(p.item, "st") == "0") img->alpha = 0.3;
  placePicture(*group, img, p, false);
}

}  // namespace korva::win
