#include "web/page_tiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korva::web {

void PageTiles::draw(cairo_t* cr, double left, double top, double viewW, double viewH,
                     double scrollX, double scrollY, double pageW, double pageH, double scale,
                     const DrawPage& drawPage) {
  if (scale != scale_) {
    tiles_.clear();
    scale_ = scale;
  }
  ++clock_;
  const int side = static_cast<int>(std::ceil(kTilePoints * scale));
  int col0 = static_cast<int>(std::floor(scrollX / kTilePoints));
  int row0 = static_cast<int>(std::floor(scrollY / kTilePoints));
  int col1 = static_cast<int>(std::ceil(std::min(scrollX + viewW, pageW) / kTilePoints));
  int row1 = static_cast<int>(std::ceil(std::min(scrollY + viewH, pageH) / kTilePoints));
  std::size_t shown = 0;
  for (int row = std::max(0, row0); row < row1; ++row) {
    for (int col = std::max(0, col0); col < col1; ++col) {
      Tile& tile = tiles_[{col, row}];
      if (!tile.surface) {
        tile.surface = render::newSurface(CAIRO_FORMAT_ARGB32, side, side);
        if (!tile.surface) continue;
        cairo_t* t = cairo_create(tile.surface.get());
        cairo_scale(t, static_cast<double>(side) / kTilePoints,
                    static_cast<double>(side) / kTilePoints);
        int x0 = col * kTilePoints, y0 = row * kTilePoints;
        cairo_translate(t, -x0, -y0);
        drawPage(t, x0, y0, x0 + kTilePoints, y0 + kTilePoints);
        cairo_destroy(t);
        cairo_surface_flush(tile.surface.get());
        ++made_;
      }
      tile.used = clock_;
      ++shown;
      // Tiles sit on whole device pixels, so that neighbours meet without a seam.
      double x = std::round(left + (col * kTilePoints - scrollX) * scale);
      double y = std::round(top + (row * kTilePoints - scrollY) * scale);
      cairo_set_source_surface(cr, tile.surface.get(), x, y);
      cairo_rectangle(cr, x, y, side, side);
      cairo_fill(cr);
    }
  }
  // What shows, once more around it, stays; older tiles go first.
  trim(std::max<std::size_t>(shown * 2, 8));
}

void PageTiles::trim(std::size_t keep) {
  if (tiles_.size() <= keep) return;
  std::vector<std::uint64_t> uses;
  for (const auto& [key, t] : tiles_) uses.push_back(t.used);
  std::nth_element(uses.begin(), uses.end() - static_cast<std::ptrdiff_t>(keep), uses.end());
  std::uint64_t cut = *(uses.end() - static_cast<std::ptrdiff_t>(keep));
  for (auto it = tiles_.begin(); it != tiles_.end() && tiles_.size() > keep;)
    it = it->second.used < cut ? tiles_.erase(it) : std::next(it);
}

}  // namespace korva::web
