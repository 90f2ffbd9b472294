// Scrolling without redrawing: a scroll view's content is drawn into tiles of device pixels
// and reused while nothing in it changes but the scroll offset. A signature of everything
// that drawing reads tells a change; tiles are made once the content has kept the same
// signature for two frames, so that animated content is simply drawn directly.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

#include "platform/scroll_view.h"
#include "render/surface_lru.h"

namespace korva::render {

// A hash of every property that drawing `obj` and its visible descendants reads.
std::uint64_t drawSignature(const DisplayObject& obj);

class ScrollTiles {
 public:
  // Draws the content's children into a tile; `m` maps content coordinates to the tile's
  // pixels, `clip` is the tile's extent. Returns false when something in it could not be
  // drawn yet (a missing picture), so that the tile is not kept.
  using DrawContent =
      std::function<bool(cairo_t* tile, const cairo_matrix_t& m, const Bounds& clip)>;

  // Shows the scroll view's background and content from tiles, `m` mapping the view to device
  // pixels and `clip` bounding what shows. False when tiles do not apply this frame (rotated
  // or mirrored view, a background other than one colour, content changed since the last
  // frame, ...): the caller then draws the view directly.
  bool draw(cairo_t* cr, const ScrollView& sv, const cairo_matrix_t& m, const Bounds& clip,
            const DrawContent& drawContent);
  // Forgets the scroll views that were not drawn since the last call.
  void endFrame();

  std::size_t tilesMade() const { return made_; }

 private:
  struct View {
    std::uint64_t signature = 0;
    bool used = true;
    std::map<long, SurfaceRef> tiles;  // by index from the content's top
  };
  std::unordered_map<const ScrollView*, View> views_;
  std::size_t made_ = 0;
};

}  // namespace korva::render
