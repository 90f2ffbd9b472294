/*
 * Turns display objects into cairo paths and paints into cairo sources, in the coordinates of the
 * box given. Stroking builds its outline through buildPath and then sets its own solid source,
 * while setPaintSource leaves the path alone, so a path and its paint can be prepared in either
 * order. Nothing is kept between calls: the path or source of the context is replaced and not
 * restored.
 */
#include "render/shapes.h"

#include <algorithm>
#include <numbers>

namespace korva::render {

void buildPath(cairo_t* cr, const DisplayObject& obj, const Bounds& box) {
  cairo_new_path(cr);
  double w = box.width(), h = box.height();
  switch (obj.kind()) {
    case ObjectKind::Rect: {
      // Capped at half the shorter side so that corners cannot overlap: radius 30 on a 100 x 20
      // box becomes 10.
      double r = std::min({static_cast<const Rect&>(obj).cornerRadius.get(), w / 2, h / 2});
      if (!(r > 0)) {
        cairo_rectangle(cr, box.xMin, box.yMin, w, h);
        break;
      }
      constexpr double q = std::numbers::pi / 2;
      // cairo_arc draws a line from the current point to its start, so the corners, taken in order
      // from the top right, also produce the straight edges.
      cairo_arc(cr, box.xMax - r, box.yMin + r, r, -q, 0);
      cairo_arc(cr, box.xMax - r, box.yMax - r, r, 0, q);
      cairo_arc(cr, box.xMin + r, box.yMax - r, r, q, 2 * q);
      cairo_arc(cr, box.xMin + r, box.yMin + r, r, 2 * q, 3 * q);
      cairo_close_path(cr);
      break;
    }
    case ObjectKind::Circle:
      // Only the width sets the radius; the height just places the centre.
      cairo_arc(cr, (box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2, w / 2, 0,
                2 * std::numbers::pi);
      cairo_close_path(cr);
      break;
    case ObjectKind::Polygon: {
      const auto& vs = static_cast<const Polygon&>(obj).vertices();
      if (vs.size() < 2) break;
      double vx0 = vs[0].x, vx1 = vs[0].x, vy0 = vs[0].y, vy1 = vs[0].y;
      for (const Point& p : vs) {
        vx0 = std::min(vx0, p.x), vx1 = std::max(vx1, p.x);
        vy0 = std::min(vy0, p.y), vy1 = std::max(vy1, p.y);
      }
      // Vertices are relative to the centre of their bounding box, which is the box's centre.
      double dx = (box.xMin + box.xMax) / 2 - (vx0 + vx1) / 2;
      double dy = (box.yMin + box.yMax) / 2 - (vy0 + vy1) / 2;
      cairo_move_to(cr, vs[0].x + dx, vs[0].y + dy);
      for (std::size_t i = 1; i < vs.size(); ++i) cairo_line_to(cr, vs[i].x + dx, vs[i].y + dy);
      cairo_close_path(cr);
      break;
    }
    case ObjectKind::Line: {
      const auto& ps = static_cast<const Line&>(obj).points;
      if (ps.size() < 2) break;
      // The points are used as they stand, without the box, and the path stays open so that no
      // stroke joins the last to the first.
      cairo_move_to(cr, ps[0].x, ps[0].y);
      for (std::size_t i = 1; i < ps.size(); ++i) cairo_line_to(cr, ps[i].x, ps[i].y);
      break;
    }
    default:
      cairo_rectangle(cr, box.xMin, box.yMin, w, h);
      break;
  }
}

void strokeShape(cairo_t* cr, const DisplayObject& obj, const Bounds& box, double alpha) {
  const Color& c = obj.strokeColor;
  if (obj.strokeWidth <= 0 || c.a <= 0) return;
  buildPath(cr, obj, box);
  cairo_set_line_width(cr, obj.strokeWidth);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
  cairo_stroke(cr);
}

bool setPaintSource(cairo_t* cr, const Paint& paint, const Bounds& box, double alpha) {
  if (paint.kind == Paint::Kind::Solid) {
    const Color& c = paint.color;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
    return true;
  }
  // The source is still the previous one here.
  if (paint.kind != Paint::Kind::Gradient) return false;
  // The first colour stands where the direction starts: "down" runs from top to bottom.
  double x0 = box.xMin, y0 = box.yMin, x1 = box.xMin, y1 = box.yMax;
  // Any other direction keeps the downward axis; "left" over x 0 to 100 runs from 100 to 0.
  if (paint.direction == "up") {
    y0 = box.yMax, y1 = box.yMin;
  } else if (paint.direction == "right") {
    y1 = box.yMin, x1 = box.xMax;
  } else if (paint.direction == "left") {
    x0 = box.xMax, y1 = box.yMin;
  }
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  const Color &a = paint.color, &b = paint.color2;
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a * alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a * alpha);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern.
  cairo_pattern_destroy(p);
  return true;
}

}  // namespace korva::render
