/*
 * Works in two steps: a walk after layout records the vertical extents of blocks that may be
 * skipped, then each draw flags those off the tile, draws, and clears the flags. An element
 * missing from the index is simply drawn, so leaving one out costs time, not content. The flags
 * sit on the page's own elements, so two draws of one page must not overlap.
 */
#include "web/page_culling.h"

namespace korva::web {

namespace {

constexpr int kSlack = 64;        // what a block's drawing may spill beyond its box
constexpr int kTallBlock = 2048;  // a block this tall is indexed by the blocks inside it
constexpr int kMaxDepth = 8;

// Searches the whole subtree, since a positioned descendant can be drawn far from its ancestor's
// box.
bool hasPositioned(const litehtml::element::ptr& el) {
  const char* tag = el->get_tagName();
  if (!tag || !*tag) return false;  // text, which is never positioned itself
  if (el->get_element_position() != litehtml::element_position_static) return true;
  for (std::size_t i = 0, n = el->get_children_count(); i < n; ++i)
    if (hasPositioned(el->get_child(static_cast<int>(i)))) return true;
  return false;
}

bool plainBlock(const litehtml::element::ptr& el) {
  auto d = el->get_display();
  return (d == litehtml::display_block || d == litehtml::display_list_item ||
          d == litehtml::display_table) &&
         el->get_float() == litehtml::float_none;
}

void index(const litehtml::element::ptr& parent, int depth, CullIndex& out) {
  for (std::size_t i = 0, n = parent->get_children_count(); i < n; ++i) {
    auto c = parent->get_child(static_cast<int>(i));
    if (!c->is_visible() || !plainBlock(c) || hasPositioned(c)) continue;  // always drawn
    litehtml::position p = c->get_placement();
    int top = p.y - c->padding_top() - c->border_top() - c->margin_top();
    int bottom = p.y + p.height + c->padding_bottom() + c->border_bottom() + c->margin_bottom();
    // A table, a block with a single child, or one reached at depth 8 is recorded whole, however
    // tall.
    if (bottom - top > kTallBlock && depth < kMaxDepth &&
        c->get_display() != litehtml::display_table && c->get_children_count() > 1) {
      index(c, depth + 1, out);  // drawn itself; its blocks are set aside one by one
      continue;
    }
    out.blocks.push_back({c, top - kSlack, bottom + kSlack});
  }
}

}  // namespace

CullIndex cullIndex(const litehtml::document::ptr& doc) {
  CullIndex out;
  if (!doc) return out;
  if (doc->root()) index(doc->root(), 0, out);
  out.width = doc->width();
  out.height = doc->height();
  return out;
}

void drawCulled(const litehtml::document::ptr& doc, const CullIndex& index, litehtml::uint_ptr hdc,
                const litehtml::position& clip) {
  std::vector<litehtml::element*> hidden;
  for (const auto& b : index.blocks) {
    // Touching edges count as outside: for a tile starting at 1000, a block ending at 936 is
    // stored as 1000 and set aside.
    if (b.bottom > clip.y && b.top < clip.bottom()) continue;
    // Elements already skipped stay off the list, so the restore below does not reveal them.
    if (b.el->skip()) continue;
    b.el->skip(true);
    hidden.push_back(b.el.get());
  }
  doc->draw(hdc, 0, 0, &clip);
  for (auto* el : hidden) el->skip(false);
}

}  // namespace korva::web
