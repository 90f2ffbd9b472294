// A laid-out page drawn into tiles of device pixels and kept while the page does not change, so
// that a scrolled frame copies what shows instead of drawing the page again. Tiles are strips of
// the page's width (columns of 512 points for a page wider than 1024), made as they come into
// view; the least recently shown go beyond a budget, and their pixels are used again.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "render/surface_lru.h"

namespace korva::web {

class PageTiles {
 public:
  // Draws the page's part between page points (x0, y0) and (x1, y1) into `cr`, whose user
  // space is page points; false when it cannot now (the tile is then not kept).
  using DrawPage = std::function<bool(cairo_t* cr, int x0, int y0, int x1, int y1)>;

  static constexpr int kRowPoints = 256;
  static constexpr int kColumnPoints = 512;  // for pages wider than kMaxStripPoints
  static constexpr int kMaxStripPoints = 1024;

  // Shows the page in `cr` (device pixels): the view's top-left corner at device pixel
  // (left, top), `viewW` x `viewH` points of the page from (scrollX, scrollY), at `scale`
  // pixels per point. Tiles outside the page (`pageW` x `pageH` points) are not made.
  void draw(cairo_t* cr, double left, double top, double viewW, double viewH, double scrollX,
            double scrollY, double pageW, double pageH, double scale, const DrawPage& drawPage);
  // The page changed (laid out again, a picture arrived): every tile is drawn anew.
  void invalidate();

  std::size_t size() const { return tiles_.size(); }
  std::size_t made() const { return made_; }

 private:
  struct Tile {
    render::SurfaceRef surface;
    std::uint64_t used = 0;
  };
  std::map<std::pair<int, int>, Tile> tiles_;  // by (column, row)
  std::vector<render::SurfaceRef> spare_;      // pixels of dropped tiles, made again
  double scale_ = 0;
  int columnPoints_ = 0;
  std::uint64_t clock_ = 0;
  std::size_t made_ = 0;

  render::SurfaceRef surface(int w, int h);
  void keep(render::SurfaceRef s);
  void trim(std::size_t keep);
};

}  // namespace korva::web
