/*
 * Copies the visible part of a page to the screen from kept surfaces, drawing only the strips it
 * lacks. A call to draw fixes the tile size from page width and scale, walks the rows and columns
 * in view, fills gaps through the caller's callback, and then trims what has gone unused. Surfaces
 * of dropped tiles pass through a small spare list and come back cleared. The clock, raised once
 * per draw, is what ranks tiles by age.
 */
#include "web/page_tiles.h"

#include <algorithm>
#include <cmath>

namespace korva::web {

namespace {
constexpr std::size_t kMaxSpare = 4;  // a screen of strips: a new page draws into them
}  // namespace

void PageTiles::invalidate() {
  for (auto& [key, tile] : tiles_) keep(std::move(tile.surface));
  tiles_.clear();
}

// Takes the surface by value, so one that finds the list full is released on return; null is
// ignored.
void PageTiles::keep(render::SurfaceRef s) {
  if (s && spare_.size() < kMaxSpare) spare_.push_back(std::move(s));
}

// A cleared surface of w x h pixels, from the spare ones when one has that size.
render::SurfaceRef PageTiles::surface(int w, int h) {
  for (auto it = spare_.begin(); it != spare_.end(); ++it) {
    if (it->width() != w || it->height() != h) continue;
    render::SurfaceRef s = std::move(*it);
    spare_.erase(it);
    cairo_t* c = cairo_create(s.get());
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    cairo_paint(c);
    cairo_destroy(c);
    return s;
  }
  return render::newSurface(CAIRO_FORMAT_ARGB32, w, h);
}

void PageTiles::draw(cairo_t* cr, double left, double top, double viewW, double viewH,
                     double scrollX, double scrollY, double pageW, double pageH, double scale,
                     const DrawPage& drawPage) {
  // A page 800.5 points wide gets one column of 801; one of 1500 gets columns of 512, three of
  // them. The floor of 1 keeps the divisions below from dividing by zero.
  int columnPoints =
      pageW <= kMaxStripPoints ? std::max(1, static_cast<int>(std::ceil(pageW))) : kColumnPoints;
  if (scale != scale_ || columnPoints != columnPoints_) {
    invalidate();
    // Spares of the old size would never match again and would fill the list's few places.
    spare_.clear();
    scale_ = scale;
    columnPoints_ = columnPoints;
  }
  ++clock_;
  const int tileW = static_cast<int>(std::ceil(columnPoints * scale));
  const int tileH = static_cast<int>(std::ceil(kRowPoints * scale));
  // The ranges are half-open: scrolled to 300 with a view 600 high, rows run from 1 to ceil(900 /
  // 256) = 4, so 1, 2 and 3 are shown.
  int col0 = std::max(0, static_cast<int>(std::floor(scrollX / columnPoints)));
  int row0 = std::max(0, static_cast<int>(std::floor(scrollY / kRowPoints)));
  int col1 = static_cast<int>(std::ceil(std::min(scrollX + viewW, pageW) / columnPoints));
  int row1 = static_cast<int>(std::ceil(std::min(scrollY + viewH, pageH) / kRowPoints));
  // The page's origin on whole device pixels, and the tiles at whole steps from it, so that
  // neighbours meet without a seam.
  double originX = std::floor(left - scrollX * scale + 0.5);
  double originY = std::floor(top - scrollY * scale + 0.5);
  std::size_t shown = 0;
  for (int row = row0; row < row1; ++row) {
    for (int col = col0; col < col1; ++col) {
      auto it = tiles_.find({col, row});
      if (it == tiles_.end()) {
        render::SurfaceRef s = surface(tileW, tileH);
        if (!s) continue;
        cairo_t* t = cairo_create(s.get());
        // At scale 1.3 a row of 332.8 pixels is rounded up to 333, so the drawing is stretched by
        // 333 / 256 to fill the tile to its last pixel.
        cairo_scale(t, static_cast<double>(tileW) / columnPoints,
                    static_cast<double>(tileH) / kRowPoints);
        int x0 = col * columnPoints, y0 = row * kRowPoints;
        cairo_translate(t, -x0, -y0);
        bool drawn = drawPage(t, x0, y0, x0 + columnPoints, y0 + kRowPoints);
        cairo_destroy(t);
        if (!drawn) {
          keep(std::move(s));
          continue;
        }
        cairo_surface_flush(s.get());
        ++made_;
        it = tiles_.emplace(std::pair{col, row}, Tile{std::move(s), 0}).first;
      }
      it->second.used = clock_;
      ++shown;
      double x = originX + static_cast<double>(col) * tileW;
      double y = originY + static_cast<double>(row) * tileH;
      cairo_set_source_surface(cr, it->second.surface.get(), x, y);
      cairo_rectangle(cr, x, y, tileW, tileH);
      cairo_fill(cr);
    }
  }
  // What shows and a little around it stays; older tiles go first.
  trim(shown + 2);
}

// Finds the use time of the keepCount-th most recent tile and drops those older. With uses 9, 9,
// 8, 7, 6 and a count of 4 the cut is 7 and only 6 goes; ties with the cut stay. The count must be
// above zero, which draw's extra 2 ensures.
void PageTiles::trim(std::size_t keepCount) {
  if (tiles_.size() <= keepCount) return;
  std::vector<std::uint64_t> uses;
  for (const auto& [key, t] : tiles_) uses.push_back(t.used);
  std::nth_element(uses.begin(), uses.end() - static_cast<std::ptrdiff_t>(keepCount), uses.end());
  std::uint64_t cut = *(uses.end() - static_cast<std::ptrdiff_t>(keepCount));
  for (auto it = tiles_.begin(); it != tiles_.end() && tiles_.size() > keepCount;) {
    if (it->second.used < cut) {
      keep(std::move(it->second.surface));
      it = tiles_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace korva::web
