/*
 * Both draw methods follow one path: they build a byte key in key_ from what shapes the pixels,
 * look it up in lru_, and blit the raster they find. On a miss seen_ decides whether to render one
 * now or return false, which hands the drawing back to the caller. Position and opacity stay out
 * of the keys, as does a text's colour, so moving or fading reuses a raster. key_ is shared
 * scratch that seenBefore reads, so it must be complete before that call.
 */
#include "render/raster_cache.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/shapes.h"

namespace korva::render {
namespace {

// A raster takes at most this share of the budget, so that the rasters of a frame fit in it
// together; a bigger one is drawn directly (filling that many pixels costs about what copying
// them from a raster does).
constexpr long long kMaxRasterShare = 8;
// Keeps the sides within int, and the byte count of the largest raster at 2^30, before the budget
// check.
constexpr long long kMaxSide = 16384;
constexpr std::size_t kMaxSeen = 8192;

// A scale-only transform: the device scales of x and y; false for anything else.
bool pixelAligned(cairo_t* cr, cairo_matrix_t& m) {
  cairo_get_matrix(cr, &m);
  return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
}

// Appends the raw bytes, so keys match on exact values and sizes that differ in the last bit get
// separate rasters.
void put(std::string& key, double v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  key.append(b, sizeof v);
}

void put(std::string& key, const Color& c) {
  put(key, c.r), put(key, c.g), put(key, c.b), put(key, c.a);
}

}  // namespace

RasterCache::RasterCache(std::size_t byteBudget) : lru_(byteBudget) {}

bool RasterCache::fits(long long bytes) const {
  // With a budget of 8 MiB, a raster may take up to 1 MiB.
  return bytes <= static_cast<long long>(lru_.budget()) / kMaxRasterShare;
}

bool RasterCache::seenBefore() {
  if (seen_.count(key_)) return true;
  // The whole set is dropped when full; a forgotten key without a raster just costs one more
  // direct draw.
  if (seen_.size() >= kMaxSeen) seen_.clear();
  seen_.insert(key_);
  return false;
}

bool RasterCache::drawText(cairo_t* cr, PangoTextMeasurer& text, const Text& t, const Bounds& box,
                           const Color& color, double alpha) {
  cairo_matrix_t m;
  if (!pixelAligned(cr, m)) return false;
  key_.assign(1, 'T');
  put(key_, m.xx), put(key_, m.yy), put(key_, t.fontSize()), put(key_, t.wrapWidth());
  key_ += static_cast<char>(t.align.get());
  key_ += static_cast<char>(std::min(t.maxLines(), 127));
  key_ += t.font();
  // The terminator keeps font and text apart: "ab" with "c" must not give the same key as "a" with
  // "bc".
  key_ += '\0';
  key_ += t.text();
  SurfaceRef mask = lru_.find(key_);
  if (!mask) {
    if (!seenBefore()) return false;
    PangoLayout* layout =
        text.layout(t.text(), t.font(), t.fontSize(), t.wrapWidth(), t.align, t.maxLines());
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    // True because there is nothing left for the caller to draw; no raster is stored.
    if (ink.width <= 0 || ink.height <= 0) return true;  // spaces only
    // Device pixels around the ink, one more on every side for antialiasing.
    const double k = PangoTextMeasurer::layoutScale(t.fontSize());
    const double sx = m.xx * k / PANGO_SCALE, sy = m.yy * k / PANGO_SCALE;
    // At sx = 2 / 1024, ink from 1536 to 10752 covers pixels 3 to 21, so the mask runs from 2 to
    // 22.
    int x0 = static_cast<int>(std::floor(ink.x * sx)) - 1;
    int y0 = static_cast<int>(std::floor(ink.y * sy)) - 1;
    int x1 = static_cast<int>(std::ceil((ink.x + ink.width) * sx)) + 1;
    int y1 = static_cast<int>(std::ceil((ink.y + ink.height) * sy)) + 1;
    if (!fits(static_cast<long long>(x1 - x0) * (y1 - y0))) return false;  // one byte a pixel
    mask = newSurface(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
    if (!mask) return false;
    // Makes mask coordinates count from the layout's origin, both when drawing the glyphs and when
    // placing the mask below.
    cairo_surface_set_device_offset(mask.get(), -x0, -y0);
    cairo_t* mc = cairo_create(mask.get());
    cairo_scale(mc, m.xx * k, m.yy * k);
    pango_cairo_show_layout(mc, layout);
    cairo_destroy(mc);
    cairo_surface_flush(mask.get());
    lru_.store(key_, mask);
    ++renders_;
  }
  double ox = std::round(m.xx * box.xMin + m.x0), oy = std::round(m.yy * box.yMin + m.y0);
  cairo_save(cr);
  // The mask is already in device pixels; keeping the transform would scale it a second time.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
  cairo_mask_surface(cr, mask.get(), ox, oy);
  cairo_restore(cr);
  return true;
}

bool RasterCache::drawShape(cairo_t* cr, const DisplayObject& obj, const Bounds& box,
                            double alpha) {
  const Paint& fill = obj.fill;
  bool stroked = obj.strokeWidth > 0 && obj.strokeColor.a > 0;
  // The key holds no picture name, so shapes filled with different pictures could not be told
  // apart.
  if (fill.kind == Paint::Kind::Image) return false;
  double radius = obj.kind() == ObjectKind::Rect
                      ? static_cast<double>(static_cast<const Rect&>(obj).cornerRadius)
                      : 0.0;
  if (obj.kind() == ObjectKind::Rect && radius <= 0 && !stroked &&
      fill.kind != Paint::Kind::Gradient)
    return false;
  cairo_matrix_t m;
  if (!pixelAligned(cr, m)) return false;
  double w = box.width(), h = box.height();
  // The sides are checked as doubles first: sizes from bad numbers (infinite, or not numbers)
  // fail the comparisons and are drawn directly, without a mask.
  double padSide = 1 + (stroked ? std::ceil(obj.strokeWidth * std::max(m.xx, m.yy) / 2) : 0);
  // A stroke of 3 at scale 2 reaches 3 pixels outside the outline, so padSide is 4 and a side of
  // 50 becomes 108 pixels.
  double wSide = std::ceil(w * m.xx) + 2 * padSide, hSide = std::ceil(h * m.yy) + 2 * padSide;
  if (!(w > 0) || !(h > 0) || !(wSide <= kMaxSide) || !(hSide <= kMaxSide)) return false;
  int pad = static_cast<int>(padSide);
  long long pw = static_cast<long long>(wSide), ph = static_cast<long long>(hSide);
  if (!fits(pw * ph * 4)) return false;

  key_.assign(1, 'S');
  key_ += static_cast<char>(obj.kind());
  put(key_, m.xx), put(key_, m.yy), put(key_, w), put(key_, h), put(key_, radius);
  key_ += static_cast<char>(fill.kind);
  put(key_, fill.color), put(key_, fill.color2);
  key_ += fill.direction;
  key_ += '\0';
  // An invisible stroke adds nothing, so its settings do not split equal shapes into several
  // rasters.
  if (stroked) put(key_, obj.strokeWidth), put(key_, obj.strokeColor);
  // Polygons with boxes of equal size can have different outlines, so the vertices belong in the
  // key.
  if (obj.kind() == ObjectKind::Polygon)
    for (const Point& p : static_cast<const Polygon&>(obj).vertices())
      put(key_, p.x), put(key_, p.y);

  SurfaceRef raster = lru_.find(key_);
  if (!raster) {
    if (!seenBefore()) return false;
    raster = newSurface(CAIRO_FORMAT_ARGB32, static_cast<int>(pw), static_cast<int>(ph));
    if (!raster) return false;
    // Raster space: device pixels from the box's top-left corner.
    cairo_surface_set_device_offset(raster.get(), pad, pad);
    cairo_t* rc = cairo_create(raster.get());
    cairo_scale(rc, m.xx, m.yy);
    cairo_translate(rc, -box.xMin, -box.yMin);
    // Rendered at full opacity, since the real one is applied at the blit; the stroke is drawn
    // even when there is no fill to paint.
    if (setPaintSource(rc, fill, box, 1)) {
      buildPath(rc, obj, box);
      cairo_fill(rc);
    }
    strokeShape(rc, obj, box, 1);
    cairo_destroy(rc);
    cairo_surface_flush(raster.get());
    lru_.store(key_, raster);
    ++renders_;
  }
  double ox = std::round(m.xx * box.xMin + m.x0), oy = std::round(m.yy * box.yMin + m.y0);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, raster.get(), ox, oy);
  // Fades fill and stroke as one picture, so the fill does not show through the stroke where they
  // overlap.
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  return true;
}

}  // namespace korva::render
