// Steps that the picture completions share.
#pragma once

#include <memory>

#include "kit/pictures/picture.h"

namespace korva::win {

// Where a picture's slot stands in its row group and how big it is, from the document's sizes
// and the kind: the place the picture will take.
struct Slot {
  Point centre;
  double width = 0, height = 0;
  double top() const { return centre.y - height / 2; }
  double bottom() const { return centre.y + height / 2; }
};
Slot slotOf(const Picture& picture, Completion completion);

// What goes over a picture, drawn when its slot is laid out so that it shows before the picture
// arrives (and stays when it never does): the overlays of `net`'s kinds (with the caller's
// overlay and a poll card's poll), the live badge of `netAll`, the round frame of a player's
// photo. Inserted into `group` after the slot's placeholder.
void netOverlays(Group& group, const Picture& picture, const Slot& slot);
void netAllOverlays(Group& group, const Picture& picture, const Slot& slot);
void photoFrame(Group& group, const Slot& slot);

// The row group, when it is still on screen.
std::shared_ptr<Group> liveGroup(const Picture& picture);
// The picture to place: null when the event has its error flag set or there is nothing to show;
// a cached file is opened from the temporary directory at the event's centre, a downloaded one
// is the event's target. It is sized width x height and tagged with the item's `idx`.
std::shared_ptr<Image> takePicture(const PictureEvent& event, const Picture& picture, bool cached,
                                   double width, double height);
// Puts the picture into the group just above its placeholder (under the overlays); with `fade`
// it fades in from 0 to 1 in 250 ms. The placeholder goes once the picture is fully shown.
void placePicture(Group& group, const std::shared_ptr<Image>& image, const Picture& picture,
                  bool fade);

}  // namespace korva::win
