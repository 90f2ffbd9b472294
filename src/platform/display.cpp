#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/scroll_view.h"
#include "platform/services.h"
#include "platform/sliced_work.h"

namespace korva {

namespace property_detail {
void willChange(DisplayObject* owner) {
  owner->willChange();
}
void changed(DisplayObject* owner) {
  owner->changed();
}
}  // namespace property_detail

namespace {
const Json kNullJson;
// What drawing touches around a leaf's box: glyph overhang and antialiasing (points).
constexpr double kDrawnMargin = 2;
// An inside-out box, the neutral start for unite: joined with a real box it gives exactly that
// box. isNothing knows it by its minimum lying above its maximum.
constexpr Bounds kNothing{1e300, 1e300, -1e300, -1e300};
// An object remembers the epoch in which it was last noted, so further changes in the same epoch
// cost one comparison.
std::uint32_t gChangeEpoch = 1;
// Null when nobody wants hints; changed() tests it before tellHints uses it.
PictureHints* gPictureHints = nullptr;

// Affine transform a, b, c, d, tx, ty: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  // Scaling by 2 and then moving by 10 gives a = 2, tx = 10, so x = 3 lands at 16.
  Affine then(const Affine& o) const {  // o applied after this
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
  }
  // A transform flattened by a zero scale has no inverse; the identity stands in, so the point
  // comes back as it was given.
  Affine inverse() const {
    double det = a * d - b * c;
    if (det == 0) return {};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

// The object's own transform into its parent's coordinates.
Affine localTransform(const DisplayObject& o) {
  // Scale comes first, then rotation, then the move to x, y. At rotation 90 and scale 1 the local
  // point (1, 0) lands at (0, 1) from the object's position.
  double rad = o.rotation * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  return {cs * o.scaleX, sn * o.scaleX, -sn * o.scaleY, cs * o.scaleY, o.x, o.y};
}

// Starts with the object's own transform and applies each parent's after it, from the nearest
// outwards; the other order would place nested objects wrongly.
Affine toScreen(const DisplayObject& o) {
  Affine m = localTransform(o);
  for (const Group* p = o.parent(); p; p = p->parent()) m = m.then(localTransform(*p));
  return m;
}

// Grows `r` to hold `b` as well.
void unite(Bounds& r, const Bounds& b) {
  r.xMin = std::min(r.xMin, b.xMin);
  r.yMin = std::min(r.yMin, b.yMin);
  r.xMax = std::max(r.xMax, b.xMax);
  r.yMax = std::max(r.yMax, b.yMax);
}

// The smallest box holding every point of a list that is not empty.
Bounds boundsOf(std::span<const Point> points) {
  Bounds r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const auto& p : points) unite(r, {p.x, p.y, p.x, p.y});
  return r;
}

// All four corners are needed because a rotation changes which of them are outermost. The result
// is upright again, so a 10 x 10 box turned by 45 degrees becomes about 14.1 wide.
Bounds transformBox(const Affine& m, const Bounds& b) {
  const Point corners[4] = {m.apply(b.xMin, b.yMin), m.apply(b.xMax, b.yMin),
                            m.apply(b.xMin, b.yMax), m.apply(b.xMax, b.yMax)};
  return boundsOf(corners);
}

// Written as a negated test so that a NaN edge counts as nothing too. A box of zero size is still
// something.
bool isNothing(const Bounds& b) {
  return !(b.xMin <= b.xMax && b.yMin <= b.yMax);
}

// Notes a change of `object` in every scroll view that follows changes and whose content holds
// `from`: the area that `before` drew (in the coordinates of `from`; none when null), carried up
// through the transforms on the way. The area is only worked out when some view follows.
void noteUp(const Group* from, const DisplayObject* before, const DisplayObject* object) {
  // A view counts only when the walk came up through its content group and it follows changes;
  // `below` is the step just left.
  auto contentOf = [](const Group* p, const DisplayObject* below) {
    return p->kind() == ObjectKind::ScrollView && below &&
           below == static_cast<const ScrollView*>(p)->contentGroup().get() &&
           static_cast<const ScrollView*>(p)->followed();
  };
  // A first walk only looks for a following view, as working out the drawn box may mean measuring
  // texts and visiting whole subtrees.
  bool any = false;
  const DisplayObject* below = nullptr;
  for (const Group* p = from; p && !any; below = p, p = p->parent()) any = contentOf(p, below);
  if (!any) return;
  Bounds box = before ? before->drawnBox() : kNothing;
  below = nullptr;
  for (const Group* p = from; p; below = p, p = p->parent()) {
    // Noted before the view's own transform is applied, so the box is in the view's local
    // coordinates, with the scrolled content's place already counted in.
    if (contentOf(p, below))
      const_cast<ScrollView*>(static_cast<const ScrollView*>(p))->noteDamage(box, object);
    // kNothing must not be transformed: taking the smallest and largest of its corners would turn
    // it into a huge real box.
    if (!isNothing(box)) box = transformBox(localTransform(*p), box);
  }
}
}  // namespace

const char* kindName(ObjectKind k) {
  switch (k) {
    case ObjectKind::Group:
      return "group";
    case ObjectKind::ScrollView:
      return "scrollView";
    case ObjectKind::Rect:
      return "rect";
    case ObjectKind::Circle:
      return "circle";
    case ObjectKind::Polygon:
      return "polygon";
    case ObjectKind::Line:
      return "line";
    case ObjectKind::Text:
      return "text";
    case ObjectKind::Image:
      return "image";
  }
  return "object";
}

// Returns a reference to a shared null for a missing key, so callers need no check of their own.
const Json& DisplayObject::field(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? kNullJson : *it;
}

// A float of 12.0 gives "12", while 2.5 and 1e20 are written by dump. The limit of 1e15 also keeps
// the cast within long long.
std::string jsonText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
      return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return "";
}

std::string DisplayObject::fieldText(const std::string& key) const {
  return jsonText(field(key));
}

// Opens a new round in which every object can be noted again. The counter skips 0 when it wraps.
void DisplayObject::nextChangeEpoch() {
  if (++gChangeEpoch == 0) gChangeEpoch = 1;
}

// Must run before the value changes, since noteUp reads the drawn box from the object as it
// stands. An object without a parent has nowhere to note anything.
void DisplayObject::willChange() {
  if (notedEpoch_ == gChangeEpoch || !parent_) return;
  SlicedWork::NoPause whole;  // a change is noted at once
  notedEpoch_ = gChangeEpoch;
  noteUp(parent_, this, this);
}

// The second half, run once the new value is in place. Only the groups above lose their extents:
// an object's own place does not alter what it holds.
void DisplayObject::changed() {
  if (parent_) parent_->extentsChanged();
  if (kind_ == ObjectKind::Image && gPictureHints) static_cast<Image*>(this)->tellHints();
}

void setPictureHints(PictureHints* hints) {
  gPictureHints = hints;
}
PictureHints* pictureHints() {
  return gPictureHints;
}

void Image::tellHints() {
  // Most changes (place, alpha) leave the picture asked for as it is.
  if (file.get() == named_.file && baseDir == named_.dir && width() == named_.w &&
      height() == named_.h && hasTint == named_.tinted && tint.get() == named_.tint)
    return;
  Named now{file, baseDir, width(), height(), hasTint, tint};
  // An image without a file or a positive size is not worth a hint yet; the negated comparisons
  // turn away NaN sizes as well.
  if (now.file.empty() || !(now.w > 0) || !(now.h > 0) || now == named_) return;
  // Remembered before the call, so a change made to the image from inside the hint finds its
  // request already told.
  named_ = std::move(now);
  gPictureHints->pictureNamed(*this);
}

// An unchanged size returns early, which spares the views a noted area and the groups above their
// kept extents.
void DisplayObject::setSize(double w, double h) {
  if (w == width_ && h == height_) return;
  willChange();
  width_ = w;
  height_ = h;
  changed();
}

// Looks at the object alone, not at its parents. A zero scale leaves no area, and a value that is
// not finite would spoil every box joined with it.
bool DisplayObject::drawsAnything() const {
  return visible && alpha > 0 && scaleX != 0 && scaleY != 0 && std::isfinite(x.get()) &&
         std::isfinite(y.get()) && std::isfinite(scaleX.get()) && std::isfinite(scaleY.get()) &&
         std::isfinite(rotation.get());
}

// The result is in the parent's coordinates. A scroll view counts as its own box whatever its
// content reaches to, a group as the union of what its children draw.
Bounds DisplayObject::drawnBox() const {
  if (!drawsAnything()) return kNothing;
  SlicedWork::NoPause whole;  // kept extents are worked out at once
  Bounds box;
  if (kind_ == ObjectKind::ScrollView) {
    box = localBox();
  } else if (kind_ == ObjectKind::Group) {
    box = static_cast<const Group*>(this)->drawnChildren();
    if (isNothing(box)) return kNothing;
  } else {
    box = localBox();
    // Half of a stroke lies outside the shape: a stroke of 4 gives a margin of 2 + 2 = 4 points on
    // each side.
    double m = kDrawnMargin + (strokeWidth > 0 ? strokeWidth / 2 : 0);
    box = {box.xMin - m, box.yMin - m, box.xMax + m, box.yMax + m};
  }
  Bounds out = transformBox(localTransform(*this), box);
  // Finite values can still overflow when multiplied, so the result is tested again.
  if (!std::isfinite(out.xMin) || !std::isfinite(out.yMin) || !std::isfinite(out.xMax) ||
      !std::isfinite(out.yMax))
    return kNothing;
  return out;
}

// Stops before applying the ancestor's own transform, so the box is in the ancestor's local
// coordinates. When the ancestor is not above this object, `out` is left as it was.
bool DisplayObject::drawnBoxIn(const Group& ancestor, Bounds& out) const {
  Bounds box = drawnBox();
  for (const Group* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) {
      out = box;
      return true;
    }
    if (!isNothing(box)) box = transformBox(localTransform(*p), box);
  }
  return false;
}

void DisplayObject::remove() {
  if (parent_) parent_->removeChild(this);
}

void DisplayObject::markRemoved(bool removed) {
  removed_ = removed;
  if (removed) parent_ = nullptr;
  if (kind_ == ObjectKind::Group || kind_ == ObjectKind::ScrollView) {
    // Out of the tree, changes below are not noted up to here: the kept extents are not to be
    // trusted once the group is back.
    auto* g = static_cast<Group*>(this);
    g->extentKnown_ = g->drawnKnown_ = g->bandKnown_ = g->hitKnown_ = g->hitBandKnown_ = false;
    for (auto& c : g->children_) {
      c->markRemoved(removed);
      if (!removed) c->parent_ = static_cast<Group*>(this);
    }
  }
}

// The anchor is the share of the size lying before the origin: with width 100, anchor 0.5 gives
// -50 to 50 and anchor 0 gives 0 to 100.
Bounds DisplayObject::localBox() const {
  // Asking a text for its width may measure it and pause; held off here, the width and height
  // belong to the same state.
  SlicedWork::NoPause whole;
  double w = width(), h = height();
  return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::worldBounds() const {
  return transformBox(toScreen(*this), localBox());
}

// Opacities multiply down the tree: 0.5 inside a group of 0.5 shows at 0.25.
double DisplayObject::effectiveAlpha() const {
  double a = alpha;
  for (const Group* p = parent_; p; p = p->parent()) a *= p->alpha;
  return a;
}

bool DisplayObject::effectivelyVisible() const {
  if (!visible) return false;
  for (const Group* p = parent_; p; p = p->parent())
    if (!p->visible) return false;
  return true;
}

Point DisplayObject::localToScreen(double lx, double ly) const {
  return toScreen(*this).apply(lx, ly);
}

Point DisplayObject::screenToLocal(double sx, double sy) const {
  return toScreen(*this).inverse().apply(sx, sy);
}

// Children may be held elsewhere and outlive the group, so their raw parent pointers are cleared
// here.
Group::~Group() {
  for (auto& c : children_) c->markRemoved(true);
}

void Group::insert(std::shared_ptr<DisplayObject> child) {
  insert(children_.size(), std::move(child));
}

void Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  // Refuses a null child and the group itself, which would make the walks up the parents endless.
  if (!child || child.get() == this) return;
  // Re-inserting moves the object (to the front when index is the end).
  if (child->parent_) child->parent_->detach(child.get());
  // Coming back after a removal, the subtree needs its parent links and removed marks restored.
  if (child->removed_) child->markRemoved(false);
  child->parent_ = this;
  // Applied after the child has left its old place: moving A in [A, B, C] to index 2 gives [B, C,
  // A]. An index past the end means the end.
  index = std::min(index, children_.size());
  // Taken now because the pointer itself is moved into the list on the next line.
  const DisplayObject* added = child.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  extentsChanged();
  // A new child has drawn nothing here so far, hence no earlier area.
  noteUp(this, nullptr, added);
}

// Takes the child out without marking it removed, which is what a move within the tree needs;
// removeChild adds the mark. Null when it is no child of this group.
std::shared_ptr<DisplayObject> Group::detach(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  auto keep = *it;
  // Noted while the child is still in the list and linked, so its old area can be carried up.
  noteUp(this, keep.get(), nullptr);
  children_.erase(it);
  keep->parent_ = nullptr;
  extentsChanged();
  return keep;
}

void Group::extentsChanged() {
  for (Group* g = this; g && (g->extentKnown_ || g->drawnKnown_ || g->bandKnown_ || g->hitKnown_ ||
                              g->hitBandKnown_);
       g = g->parent_)
    g->extentKnown_ = g->drawnKnown_ = g->bandKnown_ = g->hitKnown_ = g->hitBandKnown_ = false;
}

bool Group::removeChild(const DisplayObject* child) {
  auto keep = detach(child);  // keeps the object alive until it is marked
  if (!keep) return false;
  keep->markRemoved(true);
  return true;
}

void Group::removeChildAt(std::size_t index) {
  if (index < children_.size()) removeChild(children_[index].get());
}

// The box behind a group's width and height. Unlike drawnChildren it counts hidden children and
// adds no drawing margin; an empty group gives a zero box at its origin.
Bounds Group::childExtent() const {
  if (extentKnown_) return extent_;
  // A pause halfway could let children change and leave a mix of old and new boxes marked as
  // known.
  SlicedWork::NoPause whole;
  auto box = [](const DisplayObject& c) { return transformBox(localTransform(c), c.localBox()); };
  Bounds r{};
  if (!children_.empty()) {
    // Starts from the first child rather than from a zero box, so the origin is not drawn in: one
    // child from 100 to 150 gives a width of 50.
    r = box(*children_[0]);
    for (std::size_t i = 1; i < children_.size(); ++i) unite(r, box(*children_[i]));
  }
  extent_ = r;
  extentKnown_ = true;
  return r;
}

Bounds Group::drawnChildren() const {
  if (drawnKnown_) return drawn_;
  SlicedWork::NoPause whole;
  Bounds r = kNothing;
  for (const auto& c : children_) {
    Bounds b = c->drawnBox();
    if (!isNothing(b)) unite(r, b);
  }
  drawn_ = r;
  drawnKnown_ = true;
  return r;
}

// A child's part in hitChildren, in this group's coordinates (nothing when it takes no hit).
Bounds Group::hitBoxOf(const DisplayObject& c) const {
  if (!((c.visible && c.alpha > 0) || c.hitTestableWhenHidden)) return kNothing;
  Bounds b;
  if (c.kind() == ObjectKind::Group) {
    b = static_cast<const Group&>(c).hitChildren();
    if (isNothing(b)) return kNothing;
  } else {
    b = c.localBox();
  }
  return transformBox(localTransform(c), b);
}

Bounds Group::hitChildren() const {
  if (hitKnown_) return hit_;
  SlicedWork::NoPause whole;
  Bounds r = kNothing;
  for (const auto& c : children_) {
    Bounds b = hitBoxOf(*c);
    if (isNothing(b)) continue;
    if (isNothing(r))
      r = b;
    else
      unite(r, b);
  }
  hit_ = r;
  hitKnown_ = true;
  return r;
}

namespace {

// The index of a long list by the tops of its children's boxes (see childrenInBand): `order`
// empty when the boxes stand in order already, the tops and the lowest bottom up to each.
void indexByTops(const std::vector<Bounds>& boxes, std::vector<std::size_t>& order,
                 std::vector<double>& tops, std::vector<double>& reach) {
  const std::size_t n = boxes.size();
  bool ordered = true;
  double top = -1e300;
  for (std::size_t i = 0; i < n; ++i) {
    if (isNothing(boxes[i])) continue;
    ordered = ordered && boxes[i].yMin >= top;
    top = boxes[i].yMin;
  }
  order.clear();
  if (!ordered) {
    // Children that take no part sort first and reach nowhere.
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    auto topOf = [&boxes](std::size_t i) { return isNothing(boxes[i]) ? -1e300 : boxes[i].yMin; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return topOf(a) < topOf(b); });
  }
  tops.resize(n);
  reach.resize(n);
  top = -1e300;
  double lowest = -1e300;
  for (std::size_t k = 0; k < n; ++k) {
    const Bounds& b = boxes[ordered ? k : order[k]];
    if (!isNothing(b)) {
      top = b.yMin;
      lowest = std::max(lowest, b.yMax);
    }
    tops[k] = top;
    reach[k] = lowest;
  }
}

// The children of an index whose boxes may reach from y0 to y1, in drawing order.
void fromIndex(const std::vector<std::size_t>& order, const std::vector<double>& tops,
               const std::vector<double>& reach, double y0, double y1,
               std::vector<std::size_t>& out) {
  auto first = std::lower_bound(reach.begin(), reach.end(), y0) - reach.begin();
  auto last = std::upper_bound(tops.begin(), tops.end(), y1) - tops.begin();
  out.clear();
  for (auto k = first; k < last; ++k)
    out.push_back(order.empty() ? static_cast<std::size_t>(k) : order[static_cast<std::size_t>(k)]);
  if (!order.empty()) std::sort(out.begin(), out.end());
}

constexpr std::size_t kHitIndexedFrom = 64;  // shorter lists are walked

}  // namespace

bool Group::childrenHitAt(double y, std::vector<std::size_t>& out) const {
  const std::size_t n = children_.size();
  if (n < kHitIndexedFrom || !std::isfinite(y)) return false;
  if (!hitBandKnown_) {
    SlicedWork::NoPause whole;
    std::vector<Bounds> boxes(n);
    for (std::size_t i = 0; i < n; ++i) boxes[i] = hitBoxOf(*children_[i]);
    indexByTops(boxes, hitOrder_, hitTops_, hitReach_);
    hitBandKnown_ = true;
  }
  // With the margin of the rounding of mapping the point through each child instead.
  fromIndex(hitOrder_, hitTops_, hitReach_, y - 1e-6, y + 1e-6, out);
  return true;
}

// Fills `out` with the indexes of children that may touch the heights y0 to y1. False leaves `out`
// untouched and means the caller has to go through all children.
bool Group::childrenInBand(double y0, double y1, std::vector<std::size_t>& out) const {
  // Short lists are walked: the index would cost more than it saves.
  constexpr std::size_t kIndexedFrom = 64;
  const std::size_t n = children_.size();
  if (n < kIndexedFrom || !(y0 <= y1)) return false;
  if (!bandKnown_) {
    SlicedWork::NoPause whole;
    std::vector<Bounds> boxes(n);
    bool ordered = true;
    double top = -1e300;
    for (std::size_t i = 0; i < n; ++i) {
      boxes[i] = children_[i]->drawnBox();
      if (isNothing(boxes[i])) continue;
      // Most long lists already run from top to bottom; then no sorted order is stored, and an
      // empty bandOrder_ stands for the children's own order.
      ordered = ordered && boxes[i].yMin >= top;
      top = boxes[i].yMin;
    }
    bandOrder_.clear();
    if (!ordered) {
      // Children that draw nothing sort first and reach nowhere.
      bandOrder_.resize(n);
      for (std::size_t i = 0; i < n; ++i) bandOrder_[i] = i;
      auto topOf = [&boxes](std::size_t i) { return isNothing(boxes[i]) ? -1e300 : boxes[i].yMin; };
      std::stable_sort(bandOrder_.begin(), bandOrder_.end(),
                       [&](std::size_t a, std::size_t b) { return topOf(a) < topOf(b); });
    }
    bandTops_.resize(n);
    bandReach_.resize(n);
    top = -1e300;
    double reach = -1e300;
    // Both arrays are made never to fall, so they can be searched by halving. Bottoms of 50, 30
    // and 90 give reaches of 50, 50 and 90: y0 = 60 starts at the third child, while y0 = 40
    // starts at the first and also lets through the second, which ends at 30.
    for (std::size_t k = 0; k < n; ++k) {
      const Bounds& b = boxes[ordered ? k : bandOrder_[k]];
      if (!isNothing(b)) {
        top = b.yMin;
        reach = std::max(reach, b.yMax);
      }
      bandTops_[k] = top;
      bandReach_[k] = reach;
    }
    bandKnown_ = true;
  }
  // In the order of tops: children before `first` all end above y0, those from `last` on all
  // start below y1.
  auto first = std::lower_bound(bandReach_.begin(), bandReach_.end(), y0) - bandReach_.begin();
  auto last = std::upper_bound(bandTops_.begin(), bandTops_.end(), y1) - bandTops_.begin();
  out.clear();
  for (auto k = first; k < last; ++k)
    out.push_back(bandOrder_.empty() ? static_cast<std::size_t>(k)
                                     : bandOrder_[static_cast<std::size_t>(k)]);
  // Back to the order of the children, which the sort by tops had changed.
  if (!bandOrder_.empty()) std::sort(out.begin(), out.end());
  return true;
}

double Group::width() const {
  return childExtent().width();
}
double Group::height() const {
  return childExtent().height();
}
Bounds Group::localBox() const {
  return childExtent();
}

void Polygon::setVertices(std::vector<Point> vertices) {
  willChange();
  // Centre the vertices on their bounding box, as the object's position is that centre.
  if (vertices.empty()) {
    vertices_.clear();
    setSize(0, 0);
    // setSize does nothing when the size is already zero, so the change is reported here in any
    // case.
    changed();
    return;
  }
  Bounds box = boundsOf(vertices);
  double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
  for (auto& p : vertices) {
    p.x -= cx;
    p.y -= cy;
  }
  vertices_ = std::move(vertices);
  // Keeps the centre in the caller's coordinates for setPivot. Vertices (0, 0), (10, 0), (10, 20)
  // have their centre at (5, 10) and are stored as (-5, -10), (5, -10), (5, 10).
  given_ = {cx, cy};
  // New vertices drop the pivot, so setPivot has to come after setVertices.
  hasPivot_ = false;
  setSize(box.width(), box.height());
  changed();
}

// The pivot is given in the coordinates of the vertices as passed in. For the triangle from (0, 0)
// to (10, 20), pivot (0, 0) is kept as (-5, -10), and localBox then runs from 0, 0 to 10, 20. A
// pivot that is not finite turns the pivot off.
void Polygon::setPivot(Point pivot) {
  willChange();
  pivot_ = {pivot.x - given_.x, pivot.y - given_.y};
  hasPivot_ = std::isfinite(pivot_.x) && std::isfinite(pivot_.y);
  changed();
}

Bounds Polygon::localBox() const {
  if (!hasPivot_) return DisplayObject::localBox();
  // The bounding box around its centre, seen from the pivot.
  double hw = width() / 2, hh = height() / 2;
  return {-hw - pivot_.x, -hh - pivot_.y, hw - pivot_.x, hh - pivot_.y};
}

// Follows the points themselves, not the anchor, and widens them by half the stroke on every side.
Bounds Line::localBox() const {
  if (points.empty()) return {};
  Bounds r = boundsOf(points);
  double h = strokeWidth / 2;
  return {r.xMin - h, r.yMin - h, r.xMax + h, r.yMax + h};
}

namespace {

// The first `maxChars` characters of UTF-8 text followed by an ellipsis, when it has more.
std::string capped(std::string t, std::size_t maxChars) {
  if (t.size() <= maxChars) return t;  // fewer bytes than that: fewer characters too
  std::size_t chars = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;  // inside a character
    // Reached at the first byte of the character after the last one allowed, so the cut never
    // splits a character: "añob" with a limit of 2 becomes "añ" and the ellipsis.
    if (chars++ == maxChars) {
      t.resize(i);
      t += "\u2026";
      return t;
    }
  }
  return t;
}

}  // namespace

void Text::setText(std::string t) {
  std::size_t size = t.size();
  t = capped(std::move(t), kMaxTextChars);
  // Compared after the cap, so setting the same overlong text again is no change.
  if (t == text_) return;
  willChange();
  capped_ = t.size() != size;
  text_ = std::move(t);
  // Only marks the metrics as stale; several setters in a row cost a single measurement when a
  // size is next asked for.
  measured_ = false;
  changed();
}
void Text::setFont(std::string f) {
  if (f == font_) return;
  willChange();
  font_ = std::move(f);
  measured_ = false;
  changed();
}
void Text::setFontSize(double s) {
  if (s == fontSize_) return;
  willChange();
  fontSize_ = s;
  measured_ = false;
  changed();
}
void Text::setWrapWidth(double w) {
  // Negative widths and NaN both become 0, which stands for no wrapping.
  w = std::max(0.0, w);
  if (w == wrapWidth_) return;
  willChange();
  wrapWidth_ = w;
  measured_ = false;
  changed();
}
void Text::setMaxLines(int n) {
  n = std::max(0, n);
  if (n == maxLines_) return;
  willChange();
  maxLines_ = n;
  measured_ = false;
  changed();
}

void Text::measure() const {
  // A change of `align` since the last measure is seen here.
  if (measured_ && measuredAlign_ == align) return;
  // Shaping is the costly step of a long build: a build spread over frames may pause here.
  SlicedWork::mayPause();
  // Written after the pause, during which other work may have changed the text; what gets measured
  // is the state as it is now.
  measuredAlign_ = align;
  if (TextMeasurer* m = textMeasurer()) {
    metrics_ = m->metrics(text_, font_, fontSize_, wrapWidth_, align, maxLines_);
  } else {
    // Without a measurer: a rough metric of 0.55 em a byte and 1.2 em a line.
    double width = fontSize_ * 0.55 * static_cast<double>(text_.size());
    // At font size 10, 20 bytes are 110 wide. Wrapped at 50 they take ceil(2.2) = 3 lines and a
    // height of 36; with at most 2 lines the height is 24 and the text counts as ellipsized.
    double lines = 1;
    metrics_.ellipsized = false;
    if (wrapWidth_ > 0 && width > wrapWidth_) {
      lines = std::ceil(width / wrapWidth_);
      metrics_.ellipsized = maxLines_ > 0 && lines > maxLines_;
      if (metrics_.ellipsized) lines = maxLines_;
      width = wrapWidth_;
    }
    metrics_.size = {width, fontSize_ * 1.2 * lines};
    double box = std::max(width, wrapWidth_);
    // The free space beside the lines goes half to the left when centred and wholly when
    // right-aligned: a width of 60 in a box of 100 starts at 20 or 40.
    double left =
        align == TextAlign::Left ? 0 : (box - width) / (align == TextAlign::Center ? 2 : 1);
    metrics_.lines = {left, 0, left + width, metrics_.size.height};
  }
  // A wrapped text takes its full wrap width even when its lines are shorter; where they really
  // stand is kept in metrics_.lines.
  if (wrapWidth_ > 0) metrics_.size.width = wrapWidth_;
  measured_ = true;
}

double Text::width() const {
  measure();
  return metrics_.size.width;
}
double Text::height() const {
  measure();
  return metrics_.size.height;
}

// The lines are measured from the box's top left corner, so they are shifted by the box's minimum,
// which depends on the anchor.
Bounds Text::localInk() const {
  measure();
  Bounds box = localBox();
  const Bounds& l = metrics_.lines;
  // Within the box whatever the measurer says.
  auto clampTo = [](double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); };
  return {clampTo(box.xMin + l.xMin, box.xMin, box.xMax),
          clampTo(box.yMin + l.yMin, box.yMin, box.yMax),
          clampTo(box.xMin + l.xMax, box.xMin, box.xMax),
          clampTo(box.yMin + l.yMax, box.yMin, box.yMax)};
}

// Walks the tree ahead of drawing so that each text is measured where a pause is allowed, rather
// than later inside a box computation that holds pauses off.
void measureTexts(const DisplayObject& root) {
  if (root.kind() == ObjectKind::Text) {
    static_cast<const Text&>(root).width();
    return;
  }
  if (root.kind() != ObjectKind::Group && root.kind() != ObjectKind::ScrollView) return;
  // The children as they are now: what the walk reaches is kept alive while a pause lets
  // other work change the group.
  const auto& group = static_cast<const Group&>(root);
  auto children = group.children();
  for (const auto& c : children) measureTexts(*c);
  // The extents drawing keeps, worked out here group by group rather than all in a first frame.
  SlicedWork::mayPause();
  // Called for what it keeps, not for its result.
  group.drawnChildren();
  std::vector<std::size_t> band;
  // The band 0 to 0 is arbitrary: asking for any band builds the index, and a short list returns
  // at once.
  group.childrenInBand(0, 0, band);
}

bool Text::ellipsized() const {
  measure();
  return capped_ || metrics_.ellipsized;
}

Bounds Text::worldInk() const {
  return transformBox(toScreen(*this), localInk());
}

namespace {
template <class T>
std::shared_ptr<T> placed(std::shared_ptr<T> obj, double x, double y) {
  obj->x = x;
  obj->y = y;
  return obj;
}
template <class T>
std::shared_ptr<T> into(Group& parent, std::shared_ptr<T> obj) {
  parent.insert(obj);
  return obj;
}
constexpr Color kWhite{1, 1, 1, 1};
}  // namespace

// Every object made may be where a long build spread over frames pauses: nothing is half done
// before it is made.
std::shared_ptr<Group> makeGroup() {
  SlicedWork::mayPause();
  return std::make_shared<Group>();
}

std::shared_ptr<Rect> makeRect(double x, double y, double w, double h) {
  SlicedWork::mayPause();
  auto r = std::make_shared<Rect>();
  r->setSize(w, h);
  r->fill = kWhite;
  return placed(r, x, y);
}

std::shared_ptr<Rect> makeRoundedRect(double x, double y, double w, double h, double radius) {
  auto r = makeRect(x, y, w, h);
  r->cornerRadius = radius;
  return r;
}

std::shared_ptr<Circle> makeCircle(double x, double y, double radius) {
  SlicedWork::mayPause();
  auto c = std::make_shared<Circle>();
  c->setRadius(radius);
  c->fill = kWhite;
  return placed(c, x, y);
}

std::shared_ptr<Polygon> makePolygon(double x, double y, std::vector<Point> vertices) {
  SlicedWork::mayPause();
  auto p = std::make_shared<Polygon>();
  p->setVertices(std::move(vertices));
  p->fill = kWhite;
  return placed(p, x, y);
}

std::shared_ptr<Line> makeLine(double x1, double y1, double x2, double y2) {
  SlicedWork::mayPause();
  auto l = std::make_shared<Line>();
  // Points are relative to the first end, which is the object's position: a line from (10, 20) to
  // (30, 20) holds (0, 0) and (20, 0) and stands at (10, 20).
  l->points = {{0, 0}, {x2 - x1, y2 - y1}};
  l->strokeWidth = 1;
  l->strokeColor = kWhite;
  return placed(l, x1, y1);
}

std::shared_ptr<Text> makeText(const TextOptions& o) {
  SlicedWork::mayPause();
  auto t = std::make_shared<Text>();
  // The object has no parent yet, so these setters note no area and measure nothing.
  t->setText(o.text);
  t->setFont(o.font);
  t->setFontSize(o.fontSize);
  t->setWrapWidth(o.width);
  t->align = o.align;
  t->setMaxLines(o.maxLines);
  t->fill = kWhite;
  return placed(t, o.x, o.y);
}

std::shared_ptr<Image> makeImage(const std::string& file, BaseDir dir, double w, double h) {
  SlicedWork::mayPause();
  auto i = std::make_shared<Image>();
  // Folder and file are in place before setSize, so the picture hint it may set off carries the
  // complete request.
  i->baseDir = dir;
  i->file = file;
  i->setSize(w, h);
  return i;
}

// This and the other add methods append the new object, placing it last among the children, and
// return it for further settings.
std::shared_ptr<Group> Group::addGroup() {
  return into(*this, makeGroup());
}
std::shared_ptr<Rect> Group::addRect(double x, double y, double w, double h) {
  return into(*this, makeRect(x, y, w, h));
}
std::shared_ptr<Rect> Group::addRoundedRect(double x, double y, double w, double h, double radius) {
  return into(*this, makeRoundedRect(x, y, w, h, radius));
}
std::shared_ptr<Circle> Group::addCircle(double x, double y, double radius) {
  return into(*this, makeCircle(x, y, radius));
}
std::shared_ptr<Polygon> Group::addPolygon(double x, double y, std::vector<Point> vertices) {
  return into(*this, makePolygon(x, y, std::move(vertices)));
}
std::shared_ptr<Line> Group::addLine(double x1, double y1, double x2, double y2) {
  return into(*this, makeLine(x1, y1, x2, y2));
}
std::shared_ptr<Text> Group::addText(const TextOptions& options) {
  return into(*this, makeText(options));
}
std::shared_ptr<Image> Group::addImage(const std::string& file, BaseDir dir, double w, double h) {
  return into(*this, makeImage(file, dir, w, h));
}

void releaseInSlices(std::shared_ptr<DisplayObject> root) {
  if (!root) return;
  const bool group = root->kind() == ObjectKind::Group || root->kind() == ObjectKind::ScrollView;
  if (group && root.use_count() == 1 && !root->parent()) {
    auto& g = static_cast<Group&>(*root);
    g.extentKnown_ = g.drawnKnown_ = g.bandKnown_ = g.hitKnown_ = g.hitBandKnown_ = false;
    // From the last child, so that no child moves in the vector.
    while (!g.children_.empty()) {
      std::shared_ptr<DisplayObject> child = std::move(g.children_.back());
      g.children_.pop_back();
      child->parent_ = nullptr;
      child->removed_ = true;
      releaseInSlices(std::move(child));
    }
    root.reset();
    SlicedWork::mayPause();
  }
}

}  // namespace korva
