// The phone profiles the app runs as, in a window or headless.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/services.h"

namespace korva {

// Every profile's name, as --device takes it.
inline constexpr std::array<const char*, 4> kDeviceProfiles{"ios", "ios-tall", "android",
                                                            "linux-phone"};

// "ios" (375 x 667, status bar 20), "ios-tall" (375 x 812, 44), "android" (360 x 640, 24) and
// "linux-phone" (360 x 720, 24: a 720 x 1440 Linux phone at scale 2, otherwise as android).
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
  } else if (name == "linux-phone") {
    d.platformName = "android", d.model = "Linux phone", d.contentWidth = 360,
    d.contentHeight = 720;
    d.statusBarHeight = 24;
  } else {
    return std::nullopt;
  }
  d.profile = name;
  return d;
}

// "ios, ios-tall, android, linux-phone": the names for a message.
inline std::string deviceProfileList() {
  std::string out;
  for (const char* name : kDeviceProfiles) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

}  // namespace korva
