/*
 * Fills the configuration from its defaults plus the settings' package identifier, picks image
 * suffixes by scale and dumps the result as JSON.
 */
#include "app/config.h"

namespace korva {

std::string AppConfig::imageSuffix(double scale) const {
  std::string suffix;
  double best = 0;
  // The highest threshold not above the scale wins, whatever the list order: by default 2.0 gives
  // "@2x" and 3.0 gives "@3x".
  for (const auto& v : imageVariants)
    if (scale >= v.minScale && v.minScale >= best) {
      best = v.minScale;
      suffix = v.suffix;
    }
  return suffix;
}

Json AppConfig::toJson() const {
  Json variants = Json::array();
  for (const auto& v : imageVariants)
    variants.push_back({{"suffix", v.suffix}, {"minScale", v.minScale}});
  return {{"displayName", displayName},
          {"version", version},
          {"buildMode", buildMode},
          {"contentScale", contentScale},
          {"fps", fps},
          {"notificationTypes", notificationTypes},
          {"imageVariants", variants},
          {"packageId", packageId}};
}

AppConfig appConfig(const Settings& settings) {
  AppConfig c;
  c.packageId = settings.packageId;
  return c;
}

}  // namespace korva
