// How dumps write numbers, boxes and colours: positions rounded to hundredths (and -0 written
// as 0), a box as [xMin, yMin, xMax, yMax], a colour as "#rrggbb". Shared by the dump and the
// web views' own entries, so that every part of a dump reads alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/types.h"

namespace korva::dumps {

inline double round2(double v) {
  return std::round(v * 100) / 100 + 0.0;
}

inline Json boundsJson(const Bounds& b) {
  return {round2(b.xMin), round2(b.yMin), round2(b.xMax), round2(b.yMax)};
}

inline std::string hexRgb(const Color& c) {
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char buf[12];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

}  // namespace korva::dumps
