// Basic value types shared by the whole platform: colours, paints, points, rectangles, JSON.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/json_map.h"

namespace korva {

// Documents keep the service's key order; large objects are indexed (json_map.h).
using Json = nlohmann::basic_json<IndexedMap>;

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
};

// Axis-aligned rectangle in screen points.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(double x, double y) const {
    return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
  bool intersects(const Bounds& o) const {
    return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
  }
};

// What a laid-out paragraph takes: its box (the wrap width, or the one line's width, by the
// height of its lines) and the extent of those lines inside the box, relative to its top-left
// corner (narrower than the box when every line is shorter than the wrap width), and whether
// text was left out under a line ceiling (the last line shown then ends in an ellipsis).
struct TextMetrics {
  Size size;
  Bounds lines;
  bool ellipsized = false;
};

// A scale variant of the resource pictures: the file with `suffix` before its extension is
// drawn from a pixel scale of `minScale` on (e.g. "@2x" from 1.5).
struct ImageVariant {
  std::string suffix;
  double minScale = 1;
};

// The four directories a file operation may name.
enum class BaseDir { Documents, Caches, Resource, Temporary };

// What fills a shape: nothing, one colour, a linear gradient or an image.
struct Paint {
  enum class Kind { None, Solid, Gradient, Image };
  Kind kind = Kind::None;
  Color color;                     // Solid; first colour of a gradient
  Color color2;                    // second colour of a gradient
  std::string direction = "down";  // gradient direction: "down", "up", "left", "right"
  std::string image;               // image file name for Kind::Image
  BaseDir imageDir = BaseDir::Resource;

  Paint() = default;
  // A plain colour: `obj->fill = Color{...}`.
  Paint(Color c) : kind(Kind::Solid), color(c) {}  // NOLINT(google-explicit-constructor)

  bool operator==(const Paint&) const = default;

  static Paint none() { return {}; }
  static Paint solid(Color c) {
    Paint p;
    p.kind = Kind::Solid;
    p.color = c;
    return p;
  }
  static Paint gradient(Color from, Color to, std::string dir) {
    Paint p;
    p.kind = Kind::Gradient;
    p.color = from;
    p.color2 = to;
    p.direction = std::move(dir);
    return p;
  }
  static Paint imageFill(std::string file, BaseDir dir = BaseDir::Resource) {
    Paint p;
    p.kind = Kind::Image;
    p.image = std::move(file);
    p.imageDir = dir;
    return p;
  }
};

// Platform time: integer ticks of 1/60 ms, so that both a frame (1/60 s = 1000 ticks)
// and a millisecond (60 ticks) are exact.
using Ticks = std::int64_t;
constexpr Ticks kTicksPerMs = 60;
constexpr Ticks kTicksPerFrame = 1000;
// Every number from outside (documents, notifications, pages, the command line) becomes an
// integer through this: `d` rounded toward zero into T's range, saturating at its ends, 0 for NaN
// (a plain cast of a number outside the range is undefined behaviour).
template <class T>
constexpr T saturatingCast(double d) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (std::isnan(d)) return 0;
  // The ends as doubles: the lowest is exact (a power of two), the highest rounds up to one
  // past it, so that everything below it converts.
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (d <= lo) return std::numeric_limits<T>::min();
  if (d >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(d);
}

// The longest delay or duration: a thousand years, far from the end of the ticks' range, so
// that "now" plus any delay stays in it.
constexpr double kMaxDurationMs = 1000.0 * 365 * 24 * 3600 * 1000;
inline Ticks msToTicks(double ms) {
  if (std::isnan(ms)) return 0;
  double clamped = ms < -kMaxDurationMs  ? -kMaxDurationMs
                   : ms > kMaxDurationMs ? kMaxDurationMs
                                         : ms;
  return saturatingCast<Ticks>(clamped * kTicksPerMs + 0.5);
}
inline double ticksToMs(Ticks t) {
  return static_cast<double>(t) / kTicksPerMs;
}

}  // namespace korva
