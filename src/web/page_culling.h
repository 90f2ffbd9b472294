// Drawing a long page at the cost of what shows. litehtml walks the whole page for every draw,
// whatever the clip (a 200 KB story takes some 20 ms a tile); so the page's blocks that lie
// outside a tile are set aside (skipped) while the tile is drawn, and put back after. The blocks
// are indexed once per layout: plain blocks (not floated, not positioned, holding nothing
// positioned) by their vertical extent, a tall block by the blocks inside it.
#pragma once

#include <litehtml/litehtml.h>

#include <vector>

namespace korva::web {

struct CullIndex {
  struct Block {
    litehtml::element::ptr el;
    int top, bottom;  // page points, margins and some slack included
  };
  std::vector<Block> blocks;
  // The page's size from that layout: read here, not from the page, which the layout thread may
  // be laying out again.
  int width = 0, height = 0;
};

// Built right after a layout, by the thread that laid the page out.
CullIndex cullIndex(const litehtml::document::ptr& doc);

// Draws the page's part inside `clip` (page points) into `hdc`.
void drawCulled(const litehtml::document::ptr& doc, const CullIndex& index, litehtml::uint_ptr hdc,
                const litehtml::position& clip);

}  // namespace korva::web
