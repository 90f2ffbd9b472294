// The application configuration that the platform reads before any app code runs.
#pragma once

#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/types.h"

namespace korva {

struct AppConfig {
  std::string displayName = "KORVA";
  std::string version = "5.0.0";
  std::string buildMode = "release";
  std::string contentScale = "adaptive";
  int fps = 60;
  std::vector<std::string> notificationTypes{"badge", "sound", "alert"};  // iPhone
  std::vector<ImageVariant> imageVariants{{"@2x", 1.5}, {"@3x", 2.5}};
  std::string packageId;
  // The desktop's application id of the window (a D-Bus name).
  std::string applicationId = "org.korva.Korva";

  // The suffix of the image variant for a content scale factor ("" below every threshold).
  std::string imageSuffix(double scale) const;
  Json toJson() const;
};

// The configuration of this build; the package identifier comes from the settings.
AppConfig appConfig(const Settings& settings);

}  // namespace korva
