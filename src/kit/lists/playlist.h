// What playlist.cpp offers: `playlist`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The video rows from playlist records (`descrip`, `img`, `imgURL`, `ww`, `hh`, `url`): each
// thumbnail (kind "TOR", downloaded from `imgURL`) over a tap area reaching 64 below it, carrying
// `idx` and `url`, the title 5 below the thumbnail; the next row 74 below the thumbnail.
std::shared_ptr<Group> playlist(const Json& records, TapListener listener);

}  // namespace korva::win
