// Where the phone stands in the window: its scale in device pixels per point, the largest that
// fits the monitor's work area unless one is asked, and the mapping between the window's
// logical pixels and the phone's points. Pure arithmetic, so that it is tested without a display.
#pragma once

#include "platform/types.h"

namespace korva::desktop {

// Logical pixels of the window's title bar and frame kept free of the work area's height when
// the phone is fitted (a window manager puts them around the phone).
inline constexpr double kWindowFrameAllowance = 40;

// The largest scale (device pixels per point) at which a phone of `points` fits a work area of
// `workLogical` logical pixels on a monitor of `monitorScale` device pixels per logical pixel,
// with the window frame's allowance; at least 0.5, at most 8.
double fitScale(Size points, Size workLogical, double monitorScale);

// The phone drawn into an area of the window.
struct PhoneGeometry {
  Size points;              // the phone's content size in points
  double monitorScale = 1;  // device pixels per logical pixel
  double scale = 2;         // device pixels per point
  // Device pixels of the frame drawn.
  int pixelWidth() const;
  int pixelHeight() const;
  // Logical pixels per point.
  double logicalPerPoint() const { return scale / monitorScale; }
  Size logicalSize() const;
  Point toPoints(double logicalX, double logicalY) const;
};

// The geometry for an area of `area` logical pixels: the phone fills it with its aspect kept.
// When the area is within a pixel of the phone at `preferredScale`, that scale is kept exactly
// (so that the frame is pixel for pixel the same as a headless shot at that scale).
PhoneGeometry geometryForArea(Size points, Size area, double monitorScale, double preferredScale);

}  // namespace korva::desktop
