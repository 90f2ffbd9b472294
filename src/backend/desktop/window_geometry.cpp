/*
 * Converts between points, logical pixels and device pixels, and picks the scale at which the
 * phone fits a work area or a window area.
 */
#include "backend/desktop/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace korva::desktop {

namespace {
constexpr double kMinScale = 0.5, kMaxScale = 8;
}

double fitScale(Size points, Size workLogical, double monitorScale) {
  // Written as a negated test so that NaN is refused too.
  if (!(points.width > 0 && points.height > 0 && monitorScale > 0)) return 2;
  double w = workLogical.width * monitorScale;
  double h = std::max(0.0, workLogical.height - kWindowFrameAllowance) * monitorScale;
  // The tighter side decides: 390x844 points in 1920x1080 at monitor scale 1 gives min(4.92, 1040
  // / 844) = 1.23.
  double s = std::min(w / points.width, h / points.height);
  if (!std::isfinite(s)) return 2;
  return std::clamp(s, kMinScale, kMaxScale);
}

int PhoneGeometry::pixelWidth() const {
  // The small subtraction keeps rounding noise just above a whole number from adding a pixel.
  return std::max(1, static_cast<int>(std::ceil(points.width * scale - 1e-9)));
}

int PhoneGeometry::pixelHeight() const {
  return std::max(1, static_cast<int>(std::ceil(points.height * scale - 1e-9)));
}

Size PhoneGeometry::logicalSize() const {
  return {points.width * logicalPerPoint(), points.height * logicalPerPoint()};
}

Point PhoneGeometry::toPoints(double logicalX, double logicalY) const {
  double k = logicalPerPoint();
  return {logicalX / k, logicalY / k};
}

PhoneGeometry geometryForArea(Size points, Size area, double monitorScale, double preferredScale) {
  PhoneGeometry g{points, monitorScale > 0 ? monitorScale : 1, preferredScale};
  if (!(area.width > 0 && area.height > 0 && points.width > 0 && points.height > 0)) return g;
  Size preferred = g.logicalSize();
  if (std::fabs(preferred.width - area.width) <= 1 &&
      std::fabs(preferred.height - area.height) <= 1)
    return g;
  double s = std::min(area.width / points.width, area.height / points.height) * g.monitorScale;
  // Wider limits than fitScale's, 0.1 to 16, because the area is given and the phone has to follow
  // it.
  g.scale = std::clamp(s, 0.1, kMaxScale * 2);
  return g;
}

}  // namespace korva::desktop
