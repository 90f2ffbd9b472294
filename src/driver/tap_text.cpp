/*
 * Finds the point to tap for a given text and lists the texts that can be tapped by name.
 * Candidates come from the Text objects of the display tree and from the links of shown web views,
 * and each is judged by its centre point alone: that point must lie in the window and not be
 * covered by something in front. findTapText and onScreenTexts use the same filters, so a listed
 * text is one that the search would accept.
 */
#include "driver/tap_text.h"

#include <algorithm>
#include <cmath>

namespace korva::driver {
namespace {

// Child indices from the root down to `obj`.
std::vector<std::size_t> treePath(const DisplayObject& obj) {
  // The walk goes upwards and collects indices from the object to the root, so the path is
  // reversed at the end. The root itself has no entry, and its path is empty.
  std::vector<std::size_t> path;
  const DisplayObject* o = &obj;
  for (const Group* p = o->parent(); p; o = p, p = p->parent()) {
    const auto& kids = p->children();
    auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == o; });
    path.push_back(static_cast<std::size_t>(it - kids.begin()));
  }
  std::reverse(path.begin(), path.end());
  return path;
}

bool isAncestor(const DisplayObject& a, const DisplayObject& of) {
  for (const Group* p = of.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

// True when `a` is drawn over `b` (neither being the other's ancestor).
bool isInFront(const DisplayObject& a, const DisplayObject& b) {
  auto pa = treePath(a), pb = treePath(b);
  // Paths {0, 2} and {1} first differ at 0 against 1, so the second object is in front: later
  // children are drawn over earlier ones, with everything inside them. When one path runs out
  // there is no difference to compare, and the answer is false.
  auto [ia, ib] = std::mismatch(pa.begin(), pa.end(), pb.begin(), pb.end());
  if (ia == pa.end() || ib == pb.end()) return false;
  return *ia > *ib;
}

void collectTexts(const std::shared_ptr<DisplayObject>& o,
                  std::vector<std::shared_ptr<Text>>& out) {
  if (o->kind() == ObjectKind::Text) out.push_back(std::static_pointer_cast<Text>(o));
  if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
    const auto& g = static_cast<const Group&>(*o);
    // Children are visited last to first, so texts drawn later come out earlier. `i-- > 0` tests
    // before it decrements, which keeps the unsigned index from wrapping in an empty group.
    for (std::size_t i = g.numChildren(); i-- > 0;) collectTexts(g.child(i), out);
  }
}

std::vector<std::shared_ptr<Text>> textsFrontToBack(Runtime& rt) {
  std::vector<std::shared_ptr<Text>> out;
  collectTexts(rt.stageGroup(), out);
  return out;
}

Point centreOf(const DisplayObject& obj) {
  Bounds b = obj.worldBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// The web views that show, front (drawn last) first.
std::vector<std::shared_ptr<WebView>> shownPages(Runtime& rt) {
  std::vector<std::shared_ptr<WebView>> out;
  if (!rt.services().webViews) return out;
  auto views = rt.services().webViews->views();
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->shownBounds()) out.push_back(*it);
  return out;
}

// Whether a shown page lies over a screen point (pages are drawn over every scene).
bool underPage(Runtime& rt, Point p) {
  for (const auto& page : shownPages(rt))
    if (page->shownBounds()->contains(p.x, p.y)) return true;
  return false;
}

// The links of the shown pages whose centre a tap reaches, front page first.
std::vector<WebLink> reachableLinks(Runtime& rt) {
  std::vector<WebLink> out;
  Bounds window{0, 0, rt.device().contentWidth, rt.device().contentHeight};
  auto pages = shownPages(rt);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (auto& link : pages[i]->links()) {
      double x = (link.bounds.xMin + link.bounds.xMax) / 2;
      double y = (link.bounds.yMin + link.bounds.yMax) / 2;
      bool covered = false;
      // Pages are ordered front first, so those with an index below `i` are the ones that can
      // cover this link.
      for (std::size_t j = 0; j < i; ++j) covered |= pages[j]->shownBounds()->contains(x, y);
      if (!covered && window.contains(x, y) && pages[i]->shownBounds()->contains(x, y))
        out.push_back(std::move(link));
    }
  }
  return out;
}

}  // namespace

bool isOnScreen(Runtime& rt, const Text& text) {
  if (!text.effectivelyVisible() || text.effectiveAlpha() <= 0) return false;
  Point c = centreOf(text);
  Bounds window{0, 0, rt.device().contentWidth, rt.device().contentHeight};
  // The page test is separate because web views are not part of the display tree that the later
  // steps look at.
  if (!window.contains(c.x, c.y) || underPage(rt, c)) return false;
  for (const Group* p = text.parent(); p; p = p->parent())
    if (p->kind() == ObjectKind::ScrollView && !p->worldBounds().contains(c.x, c.y)) return false;
  // With nothing hit at the centre, no object there takes the tap from the text, so it counts as
  // on screen.
  auto hits = rt.hitTest(c.x, c.y);
  if (hits.empty()) return true;
  const DisplayObject& first = *hits.front();
  if (&first == &text || isAncestor(first, text)) return true;
  // An unrelated object that is hit hides the text only when it is drawn over it. A tappable
  // background behind a label, for example a sibling with a lower index, does not.
  return !isInFront(first, text);
}

std::optional<Point> findTapText(Runtime& rt, const std::string& text) {
  // Pages lie over the scenes: their links come first.
  for (const auto& link : reachableLinks(rt))
    if (link.text == text)
      return Point{(link.bounds.xMin + link.bounds.xMax) / 2,
                   (link.bounds.yMin + link.bounds.yMax) / 2};
  // The match is exact, including case and spaces. Among equal texts the one nearest the front
  // that passes isOnScreen wins.
  for (const auto& t : textsFrontToBack(rt))
    if (t->text() == text && isOnScreen(rt, *t)) return centreOf(*t);
  return std::nullopt;
}

std::vector<std::string> onScreenTexts(Runtime& rt) {
  struct Seen {
    Point centre;
    std::string text;
  };
  std::vector<Seen> seen;
  for (const auto& t : textsFrontToBack(rt))
    if (!t->text().empty() && isOnScreen(rt, *t)) seen.push_back({centreOf(*t), t->text()});
  for (const auto& link : reachableLinks(rt))
    if (!link.text.empty())
      seen.push_back(
          {{(link.bounds.xMin + link.bounds.xMax) / 2, (link.bounds.yMin + link.bounds.yMax) / 2},
           link.text});
  // Reading order: rows by their centre line (to the whole point), left to right within a row.
  std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
    // Rounding puts centres at 100.2 and 100.4 in one row, ordered by x. Comparing rounded values
    // keeps the ordering consistent, as the sort requires; a test for "close enough" would not,
    // since closeness does not carry over from one pair to the next.
    double ya = std::round(a.centre.y), yb = std::round(b.centre.y);
    return ya != yb ? ya < yb : a.centre.x < b.centre.x;
  });
  std::vector<std::string> out;
  // Duplicates are dropped after sorting, so a repeated text keeps its first place in reading
  // order.
  for (const auto& s : seen)
    if (std::find(out.begin(), out.end(), s.text) == out.end()) out.push_back(s.text);
  return out;
}

}  // namespace korva::driver
