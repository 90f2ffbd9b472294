// Pre-rendered texts and shapes for frames that only move them. Under a transform that
// neither rotates nor mirrors, a text is drawn from a cached alpha mask of its glyphs and a
// shape from a cached picture of itself, both placed on whole device pixels. A raster is made
// the second time its key is drawn, so that animated sizes do not fill the cache, and only when
// it takes at most an eighth of the cache's byte budget.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/display.h"
#include "render/surface_lru.h"
#include "render/text_layout.h"

namespace korva::render {

class RasterCache {
 public:
  explicit RasterCache(std::size_t byteBudget);

  // Draws a paragraph (top-left of its layout at box's corner) in a solid colour; false when
  // it is to be drawn directly this time.
  bool drawText(cairo_t* cr, PangoTextMeasurer& text, const Text& t, const Bounds& box,
                const Color& color, double alpha);
  // Draws a rect, circle or polygon with its solid or gradient fill and its stroke; false when
  // it is to be drawn directly (a plain rectangle always is: that is already a fast fill).
  bool drawShape(cairo_t* cr, const DisplayObject& obj, const Bounds& box, double alpha);

  std::size_t bytes() const { return lru_.bytes(); }
  std::size_t renders() const { return renders_; }

 private:
  SurfaceLru lru_;
  std::unordered_set<std::string> seen_;  // keys drawn once
  std::size_t renders_ = 0;
  std::string key_;  // scratch, reused between draws

  // True once the key was drawn before; records it otherwise.
  bool seenBefore();
  // Whether a raster of that many bytes is worth keeping.
  bool fits(long long bytes) const;
};

}  // namespace korva::render
