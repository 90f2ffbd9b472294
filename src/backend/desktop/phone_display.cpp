#include "backend/desktop/phone_display.h"

#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <algorithm>
#include <cmath>

#include "backend/desktop/window_geometry.h"
#include "platform/device_profiles.h"

namespace korva::desktop {

namespace {
constexpr double kMinScale = 0.5, kMaxScale = 8;
// How much a difference of widths counts against one of aspects when a profile is chosen: the
// aspect decides what the screens lay out, the width only how much they are scaled.
constexpr double kWidthWeight = 0.5;
}  // namespace

DisplayInfo primaryDisplay() {
  DisplayInfo info;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return info;
  GListModel* monitors = gdk_display_get_monitors(display);
  if (!monitors || g_list_model_get_n_items(monitors) == 0) return info;
  auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0));
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  info.logical = {static_cast<double>(area.width), static_cast<double>(area.height)};
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) gdk_x11_monitor_get_workarea(monitor, &area);
#endif
  info.work = {static_cast<double>(area.width), static_cast<double>(area.height)};
  info.monitorScale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  g_object_unref(monitor);
  return info;
}

bool isPhoneDisplay(Size logical) {
  double shorter = std::min(logical.width, logical.height);
  return shorter > 0 && shorter <= kPhoneDisplaySide;
}

std::string closestProfile(Size logical) {
  double w = std::min(logical.width, logical.height), h = std::max(logical.width, logical.height);
  std::string best = kDeviceProfiles[0];
  if (!(w > 0)) return best;
  double bestDistance = INFINITY;
  for (const char* name : kDeviceProfiles) {
    auto p = deviceProfile(name);
    double distance = std::fabs(std::log((p->contentHeight / p->contentWidth) / (h / w))) +
                      kWidthWeight * std::fabs(std::log(p->contentWidth / w));
    if (distance < bestDistance) bestDistance = distance, best = name;
  }
  return best;
}

WindowPlan planWindow(const std::string& askedDevice, double askedScale,
                      const DisplayInfo& display) {
  WindowPlan plan;
  bool phone = isPhoneDisplay(display.logical);
  plan.device = !askedDevice.empty() ? askedDevice
                : phone              ? closestProfile(display.logical)
                                     : "ios";
  auto profile = deviceProfile(plan.device);
  Size points = profile ? Size{profile->contentWidth, profile->contentHeight} : Size{375, 667};
  if (askedScale > 0) {
    plan.scale = askedScale;
  } else if (phone) {
    // The phone fills the display's width, or its height where the display is wider than the
    // phone (held in landscape, the portrait layout stands in the middle).
    double s =
        std::min(display.logical.width / points.width, display.logical.height / points.height) *
        display.monitorScale;
    plan.scale = std::clamp(s, kMinScale, kMaxScale);
    plan.maximized = true;
  } else {
    plan.scale = fitScale(points, display.work, display.monitorScale);
  }
  return plan;
}

}  // namespace korva::desktop
