// The display the window opens on, and what it makes of it: on a phone's display (a shorter side
// of at most 480 logical pixels) the window opens maximized, so that the phone's shell shows it
// full screen, as the profile closest to the display's size and aspect, scaled to fill it; on
// any other display the phone is fitted into the monitor's work area. An asked profile or scale
// wins. The choice is pure arithmetic on what the display reports, tested without one.
#pragma once

#include <string>

#include "platform/types.h"

namespace korva::desktop {

// The shorter side, in logical pixels, of the largest display that is taken for a phone's.
inline constexpr double kPhoneDisplaySide = 480;

struct DisplayInfo {
  Size logical;             // the monitor's size in logical pixels; 0 x 0 when unknown
  Size work;                // what the desktop's panels leave of it (the whole where unknown)
  double monitorScale = 1;  // device pixels per logical pixel
};

// The display of the monitor the window opens on (the first); zeros without one.
DisplayInfo primaryDisplay();

// A phone's display: its shorter side is at most kPhoneDisplaySide (held either way).
bool isPhoneDisplay(Size logical);

// The profile whose aspect and width are closest to the display's held upright.
std::string closestProfile(Size logical);

struct WindowPlan {
  std::string device;      // the profile the app runs as
  double scale = 2;        // device pixels per point
  bool maximized = false;  // the window opens maximized, at the size of the monitor
};

// The window for `display`: `askedDevice` "" takes the display's profile (ios on a desktop),
// `askedScale` 0 the display's scale. An asked scale opens the window at that size, not maximized.
WindowPlan planWindow(const std::string& askedDevice, double askedScale,
                      const DisplayInfo& display);

}  // namespace korva::desktop
