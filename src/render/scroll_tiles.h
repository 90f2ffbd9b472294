// Scrolling without redrawing: a scroll view's content is drawn into tiles of device pixels
// and reused while the content only scrolls. The content tells what changes in it (see
// ScrollView::takeDamage), so a frame redraws just the tiles over a change and never walks the
// content to look for one; after the content was rebuilt (or first seen) it is drawn directly
// for one frame, so that content being built or animated as a whole is not tiled in vain.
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
  // pixels, `clip` is the tile's extent. Returns false when something in it could not be
  // drawn yet (a picture still being decoded), so that the tile is not kept.
  using DrawContent =
      std::function<bool(cairo_t* tile, const cairo_matrix_t& m, const Bounds& clip)>;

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

  std::size_t tilesMade() const { return made_; }

 private:
  struct View {
    std::weak_ptr<const DisplayObject> view;
    std::uint64_t signature = 0;
    bool used = true;
    std::map<long, SurfaceRef> tiles;  // by index from the content's top
  };
  std::unordered_map<const ScrollView*, View> views_;
  std::vector<ScrollView::Damage> damage_;  // scratch
  std::vector<SurfaceRef> spares_;          // tiles to draw over again
  int spareAge_ = 0;                        // frames since a spare was last taken
  int mappedThisFrame_ = 0;                 // tiles mapped afresh in this drawing
  std::size_t made_ = 0;

  void forget(View& v);
  // Lets go of a range of a view's tiles, keeping a few to be drawn over again.
  void spare(std::map<long, SurfaceRef>::iterator from, std::map<long, SurfaceRef>::iterator to,
             View& v);
  // A spare that fits, or (when `mayMap`) a tile mapped afresh; empty when neither.
  SurfaceRef take(cairo_format_t format, int w, int h, bool mayMap);
};

}  // namespace korva::render
