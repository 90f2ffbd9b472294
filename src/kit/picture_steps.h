// Steps that the picture completions share.
#pragma once

#include <memory>

#include "kit/images.h"

namespace korva::win {

// The row group, when it is still on screen.
std::shared_ptr<Group> liveGroup(const Picture& picture);
// The picture to place: null when the event has its error flag set or there is nothing to show;
// a cached file is opened from the temporary directory at the event's centre, a downloaded one
// is the event's target. It is sized width x height and tagged with the item's `idx`.
std::shared_ptr<Image> takePicture(const PictureEvent& event, const Picture& picture, bool cached,
                                   double width, double height);
// Opacity from 0 to 1 in 250 ms.
void fadeIn(const std::shared_ptr<DisplayObject>& obj);

}  // namespace korva::win
