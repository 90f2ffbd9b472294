// What picture_player_photo.cpp offers: `silhouette`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/context.h"
#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// A player without a photo: a neutral silhouette in the photo's circle centred on `centre`,
// with the frame of a photo, at the row's opacity (0.3 for a player whose row is dimmed).
void silhouette(Group& group, Point centre, bool dimmed);

}  // namespace korva::win
