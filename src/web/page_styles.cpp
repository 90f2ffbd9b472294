#include "web/page_styles.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "web/page_source.h"

namespace korva::web {

namespace {

// The computed styles of an element, as litehtml keeps them (protected members of html_tag,
// reached through member pointers named in a derived class).
struct Styles : litehtml::html_tag {
  static constexpr auto margins = &Styles::m_css_margins;
  static constexpr auto padding = &Styles::m_css_padding;
  static constexpr auto borders = &Styles::m_css_borders;
  static constexpr auto width = &Styles::m_css_width;
  static constexpr auto height = &Styles::m_css_height;
  static constexpr auto maxWidth = &Styles::m_css_max_width;
  static constexpr auto offsets = &Styles::m_css_offsets;
  static constexpr auto position = &Styles::m_el_position;
  static constexpr auto floating = &Styles::m_float;
  static constexpr auto overflow = &Styles::m_overflow;
  static constexpr auto fontSize = &Styles::m_font_size;
};

litehtml::html_tag* tag(const litehtml::element::ptr& el) {
  return dynamic_cast<litehtml::html_tag*>(el.get());
}

// A length in pixels, when it is one (em already converted by litehtml, or converted here).
std::optional<double> pixels(const litehtml::html_tag& t, const litehtml::css_length& l) {
  if (l.is_predefined()) return std::nullopt;
  if (l.units() == litehtml::css_units_px ||
      (l.units() == litehtml::css_units_none && l.val() == 0))
    return l.val();
  if (l.units() == litehtml::css_units_em) return l.val() * (t.*Styles::fontSize);
  return std::nullopt;
}

bool hasWidth(const litehtml::css_length& l) {
  return l.is_predefined() || l.val() != 0;
}

bool bottomClosed(const litehtml::html_tag& t) {
  const auto& border = (t.*Styles::borders).bottom;
  bool bordered = border.style != litehtml::border_style_none &&
                  border.style != litehtml::border_style_hidden && hasWidth(border.width);
  return bordered || (t.*Styles::padding).bottom.val() != 0;
}

bool topClosed(const litehtml::html_tag& t) {
  const auto& border = (t.*Styles::borders).top;
  bool bordered = border.style != litehtml::border_style_none &&
                  border.style != litehtml::border_style_hidden && hasWidth(border.width);
  return bordered || (t.*Styles::padding).top.val() != 0;
}

// What an element is to the flow of its parent's blocks.
enum class Flow { Skipped, Block, Other };

Flow flowOf(const litehtml::element::ptr& el) {
  if (el->is_white_space()) return Flow::Skipped;
  litehtml::style_display d = el->get_display();
  if (d == litehtml::display_none) return Flow::Skipped;
  litehtml::element_position p = el->get_element_position();
  if (p == litehtml::element_position_absolute || p == litehtml::element_position_fixed)
    return Flow::Skipped;
  if (el->get_float() != litehtml::float_none) return Flow::Other;
  if ((d == litehtml::display_block || d == litehtml::display_list_item) && tag(el))
    return Flow::Block;
  return Flow::Other;
}

// The first child in the flow of blocks, or null.
litehtml::element::ptr firstInFlow(const litehtml::element::ptr& el) {
  for (int i = 0, n = static_cast<int>(el->get_children_count()); i < n; ++i) {
    litehtml::element::ptr child = el->get_child(i);
    if (flowOf(child) != Flow::Skipped) return child;
  }
  return nullptr;
}

// The top margin of a block together with those of its first children that it collapses with
// (litehtml collapses these itself).
double collapsedTop(litehtml::element::ptr el) {
  double most = 0;
  while (el && flowOf(el) == Flow::Block) {
    const auto& t = *tag(el);
    std::optional<double> top = pixels(t, (t.*Styles::margins).top);
    if (!top || *top < 0) break;
    most = std::max(most, *top);
    if (topClosed(t)) break;
    el = firstInFlow(el);
  }
  return most;
}

// For each element, what comes after it in its parent's flow of blocks: the next block, or
// null when text or an inline box comes first or nothing does (`last`).
struct Next {
  litehtml::element::ptr block;
  bool last = false;
};
using NextMap = std::unordered_map<const litehtml::element*, Next>;

void noteNext(const litehtml::element::ptr& parent, NextMap& next) {
  Next after{nullptr, true};
  for (int i = static_cast<int>(parent->get_children_count()) - 1; i >= 0; --i) {
    litehtml::element::ptr child = parent->get_child(i);
    Flow f = flowOf(child);
    if (f == Flow::Skipped) continue;
    next[child.get()] = after;
    after = f == Flow::Block ? Next{child, false} : Next{nullptr, false};
  }
}

// The margin that the bottom margin of `el` adjoins: the next block's collapsed top margin, or,
// for the last block of a parent that collapses its bottom margin with it, the parent's bottom
// margin and what follows the parent. 0 when text or an inline box follows.
double followingMargin(litehtml::element::ptr el, const NextMap& next) {
  double most = 0;
  for (int depth = 0; el && depth < 1000; ++depth) {
    auto found = next.find(el.get());
    if (found == next.end()) return most;
    if (found->second.block) return std::max(most, collapsedTop(found->second.block));
    if (!found->second.last) return most;
    // The last block of its parent.
    litehtml::element::ptr parent = el->parent();
    auto* p = parent ? tag(parent) : nullptr;
    if (!p || parent->is_body() || flowOf(parent) != Flow::Block || bottomClosed(*p) ||
        !(p->*Styles::height).is_predefined() ||
        (p->*Styles::overflow) != litehtml::overflow_visible)
      return most;
    std::optional<double> bottom = pixels(*p, (p->*Styles::margins).bottom);
    if (!bottom || *bottom < 0) return most;
    most = std::max(most, *bottom);
    el = parent;
  }
  return most;
}

// A block closed at the bottom keeps its whole bottom margin in litehtml: it is reduced by the
// margin that follows, so that the two together make the larger one.
void collapseClosedBottom(const litehtml::element::ptr& el, const NextMap& next) {
  if (flowOf(el) != Flow::Block) return;
  auto& t = *tag(el);
  if (!bottomClosed(t)) return;
  auto& bottom = (t.*Styles::margins).bottom;
  std::optional<double> own = pixels(t, bottom);
  if (!own || *own <= 0) return;
  double following = followingMargin(el, next);
  if (following > 0)
    bottom.set_value(static_cast<float>(std::max(0.0, *own - following)), litehtml::css_units_px);
}

bool isFrameStub(const litehtml::element::ptr& el) {
  const char* v = el->get_attr(kEmbedFrameAttribute);
  return v != nullptr;
}

bool isPlaceholder(const litehtml::element::ptr& el) {
  return el && el->get_attr(kEmbedAttribute) != nullptr;
}

// The placeholder after a frame's stub takes what the page's rules give the frame: placement,
// offsets, size, float and, out of the flow, margins.
void adoptFrameStyles(litehtml::html_tag& stub, litehtml::html_tag& embed) {
  auto copy = [&](auto member) {
    auto& from = stub.*member;
    if (!from.is_predefined()) embed.*member = from;
  };
  copy(Styles::width);
  copy(Styles::height);
  copy(Styles::maxWidth);
  auto& from = stub.*Styles::offsets;
  auto& to = embed.*Styles::offsets;
  for (auto side : {&litehtml::css_offsets::left, &litehtml::css_offsets::top,
                    &litehtml::css_offsets::right, &litehtml::css_offsets::bottom})
    if (!(from.*side).is_predefined()) to.*side = from.*side;
  if ((stub.*Styles::floating) != litehtml::float_none)
    embed.*Styles::floating = stub.*Styles::floating;
  litehtml::element_position placed = stub.*Styles::position;
  if (placed == litehtml::element_position_static) return;
  embed.*Styles::position = placed;
  if (placed == litehtml::element_position_absolute || placed == litehtml::element_position_fixed)
    embed.*Styles::margins = stub.*Styles::margins;
}

// A 16:9 box: a positioned wrapper of no height whose vertical padding makes the box, holding
// the placeholder placed absolutely. litehtml clips a wrapper's overflow at its content box,
// which is empty here; the placeholder clips its own content, and fills the box it is given, so
// the wrapper's clipping is lifted. The play mark is centred in the box's height.
void mendRatioBox(const litehtml::element::ptr& embed) {
  auto* e = tag(embed);
  litehtml::element::ptr wrapper = embed->parent();
  auto* w = wrapper ? tag(wrapper) : nullptr;
  if (!e || !w || (e->*Styles::position) != litehtml::element_position_absolute ||
      (w->*Styles::position) == litehtml::element_position_static)
    return;
  std::optional<double> height = pixels(*w, w->*Styles::height);
  const auto& pad = w->*Styles::padding;
  if (!height || *height != 0 || (pad.bottom.val() == 0 && pad.top.val() == 0)) return;
  for (int i = 0, n = static_cast<int>(wrapper->get_children_count()); i < n; ++i)
    if (flowOf(wrapper->get_child(i)) != Flow::Skipped) return;  // something in the content box
  w->*Styles::overflow = litehtml::overflow_visible;
  // Padding in percent of the width: the mark's top padding is half of it, less half the mark.
  litehtml::element::ptr mark = embed->get_children_count() > 0 ? embed->get_child(0) : nullptr;
  auto* m = mark ? tag(mark) : nullptr;
  if (!m || pad.bottom.units() != litehtml::css_units_percentage ||
      (pad.top.val() != 0 && pad.top.units() != litehtml::css_units_percentage))
    return;
  float percent = pad.bottom.val() + pad.top.val();
  // litehtml counts the wrapper's vertical margins into the height that a 100 % high child
  // gets, so such a placeholder makes its height the way the wrapper does, from the width.
  const auto& h = e->*Styles::height;
  if (h.units() == litehtml::css_units_percentage && h.val() == 100) {
    (e->*Styles::height).set_value(0, litehtml::css_units_px);
    (e->*Styles::padding).top.set_value(0, litehtml::css_units_px);
    (e->*Styles::padding).bottom.set_value(percent, litehtml::css_units_percentage);
    e->*Styles::overflow = litehtml::overflow_visible;  // its content box is empty too
  }
  (m->*Styles::padding).top.set_value(percent / 2, litehtml::css_units_percentage);
  (m->*Styles::margins).top.set_value(-kEmbedMarkHeight / 2.0F, litehtml::css_units_px);
}

void mendEmbeds(const litehtml::element::ptr& parent) {
  std::vector<litehtml::element::ptr> stubs;
  for (int i = 0, n = static_cast<int>(parent->get_children_count()); i < n; ++i) {
    litehtml::element::ptr child = parent->get_child(i);
    if (!isFrameStub(child)) continue;
    stubs.push_back(child);
    litehtml::element::ptr next = i + 1 < n ? parent->get_child(i + 1) : nullptr;
    auto* stub = tag(child);
    auto* embed = isPlaceholder(next) ? tag(next) : nullptr;
    if (!stub || !embed) continue;
    adoptFrameStyles(*stub, *embed);
    mendRatioBox(next);
  }
  for (const auto& stub : stubs) parent->removeChild(stub);
}

}  // namespace

void mendStyles(litehtml::document& doc) {
  if (!doc.root()) return;
  std::vector<litehtml::element::ptr> all{doc.root()}, stack{doc.root()};
  while (!stack.empty()) {
    litehtml::element::ptr el = stack.back();
    stack.pop_back();
    mendEmbeds(el);
    for (int i = 0, n = static_cast<int>(el->get_children_count()); i < n; ++i) {
      all.push_back(el->get_child(i));
      stack.push_back(el->get_child(i));
    }
  }
  // Margins once the embeds have their places (a placeholder may have left the flow).
  NextMap next;
  for (const auto& el : all) noteNext(el, next);
  for (const auto& el : all) collapseClosedBottom(el, next);
}

}  // namespace korva::web
