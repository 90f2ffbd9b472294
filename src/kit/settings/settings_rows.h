// The settings screen's rows: the notification topics under their headings, each with a
// favourite star, a team logo, a name and a notification switch.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// Rows of the settings list from y 32 down: a heading at each change of `grupo`, then rows 64
// high. A row's star is a 60 x 60 target (named "star", `idx` the row's position from 1) over
// the image "starOn2.png" (alpha 1) when its `onoff2` is 1, else "starOff2.png" (alpha 0.25); a
// row of `tipo` "B" shows no star and takes no star taps. Its switch is a 60 x 60 target (named
// "switch", `idx`) over "on.png" when `onoff` is 1, else "off.png". The images are named
// "starImage" and "switchImage" and carry the row's `idx` too. Sets `ystar` of globals to the
// centre line of the first row with a star and `starIDX` to the position in the group (from 1)
// of the lit star's image.
std::shared_ptr<Group> config(const Json& list, TapListener onSwitch, TapListener onStar);

// The images of the star and the switch states.
inline constexpr const char* kStarOn = "starOn2.png";
inline constexpr const char* kStarOff = "starOff2.png";
inline constexpr double kStarOffAlpha = 0.25;
inline constexpr const char* kSwitchOn = "on.png";
inline constexpr const char* kSwitchOff = "off.png";

}  // namespace korva::win
