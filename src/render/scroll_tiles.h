// Scrolling without redrawing: a scroll view's content is drawn into tiles of device pixels
// and reused while the content only scrolls. The content tells what changes in it (see
// ScrollView::takeDamage), so a frame redraws just the parts of the tiles over a change (and
// over the pictures still on their way) and never walks the content to look for one; after the
// content was rebuilt it is drawn directly for one frame, so that content being built or
// animated as a whole is not tiled in vain.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scroll_view.h"
#include "render/surface_lru.h"

namespace korva::render {

class ScrollTiles {
 public:
  ScrollTiles() = default;
  ~ScrollTiles();
  ScrollTiles(const ScrollTiles&) = delete;
  ScrollTiles& operator=(const ScrollTiles&) = delete;

  // Draws the content's children into a tile; `m` maps content coordinates to the tile's
  // pixels, `clip` bounds the part drawn. What could not be drawn yet (pictures still being
  // decoded) adds its box, in the tile's pixels, to `pending` when there is one: those parts
  // of the tile are drawn again in later frames.
  using DrawContent = std::function<void(cairo_t* tile, const cairo_matrix_t& m, const Bounds& clip,
                                         std::vector<Bounds>* pending)>;

  // Shows the scroll view's background and content from tiles, `m` mapping the view to device
  // pixels and `clip` bounding what shows. False when tiles do not apply this frame (rotated
  // or mirrored view, a background other than one colour, content rebuilt since the last
  // frame, ...): the caller then draws the view directly.
  // `background` is what shows under the content (the view's own, or what it stands on).
  bool draw(cairo_t* cr, const ScrollView& sv, const Paint& background, const cairo_matrix_t& m,
            const Bounds& clip, const DrawContent& drawContent);
  // A new drawing of the tree begins: it may map tiles afresh again.
  void beginDraw() { mappedThisFrame_ = 0; }
  // Forgets the scroll views that were not drawn since the last call.
  void endFrame();
  // Lets go of every tile (the next frame of each view is drawn directly).
  void clear();

  // Tiles drawn so far, whole or in part.
  std::size_t tilesMade() const { return made_; }

 private:
  struct Tile {
    SurfaceRef pixels;
    std::vector<Bounds> stale;  // parts to draw again, in the tile's pixels
  };
  using Tiles = std::map<long, Tile>;  // by index from the content's top
  struct View {
    std::weak_ptr<const DisplayObject> view;
    std::uint64_t signature = 0;
    bool used = true;
    Tiles tiles;
  };
  std::unordered_map<const ScrollView*, View> views_;
  std::vector<ScrollView::Damage> damage_;  // scratch
  std::vector<Bounds> pending_;             // scratch
  std::vector<SurfaceRef> spares_;          // tiles to draw over again
  int spareAge_ = 0;                        // frames since a spare was last taken
  int mappedThisFrame_ = 0;                 // tiles mapped afresh in this drawing
  std::size_t made_ = 0;

  void forget(View& v);
  // Lets go of a range of a view's tiles, keeping a few to be drawn over again.
  void spare(Tiles::iterator from, Tiles::iterator to, View& v);
  // Draws the stale parts of a kept tile again (all of it when `whole`).
  void redraw(Tile& tile, long k, const Paint& bg, const cairo_matrix_t& m, int w, bool whole,
              const DrawContent& drawContent);
  // A spare that fits, or (when `mayMap`) a tile mapped afresh; empty when neither.
  SurfaceRef take(cairo_format_t format, int w, int h, bool mayMap);
};

}  // namespace korva::render
