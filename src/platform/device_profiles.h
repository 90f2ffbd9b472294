// The phone profiles the app runs as, in a window or headless.
#pragma once

#include <optional>
#include <string>

#include "platform/services.h"

namespace korva {

// "ios" (375 x 667, status bar 20), "ios-tall" (375 x 812, 44), "android" (360 x 640, 24).
inline std::optional<DeviceInfo> deviceProfile(const std::string& name) {
  DeviceInfo d;
  if (name == "ios") {
    d.platformName = "ios", d.model = "iPhone8,1", d.contentWidth = 375, d.contentHeight = 667;
    d.statusBarHeight = 20;
  } else if (name == "ios-tall") {
    d.platformName = "ios", d.model = "iPhone10,3", d.contentWidth = 375, d.contentHeight = 812;
    d.statusBarHeight = 44, d.safeArea = {44, 0, 34, 0};
  } else if (name == "android") {
    d.platformName = "android", d.model = "Pixel 3", d.contentWidth = 360, d.contentHeight = 640;
    d.statusBarHeight = 24;
  } else {
    return std::nullopt;
  }
  return d;
}

}  // namespace korva
