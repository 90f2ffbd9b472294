#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/services.h"

namespace korva {

namespace {
const Json kNullJson;

// Affine transform a, b, c, d, tx, ty: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Affine then(const Affine& o) const {  // o applied after this
    return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
  }
  Affine inverse() const {
    double det = a * d - b * c;
    if (det == 0) return {};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

// The object's own transform into its parent's coordinates.
Affine localTransform(const DisplayObject& o) {
  double rad = o.rotation * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  return {cs * o.xScale, sn * o.xScale, -sn * o.yScale, cs * o.yScale, o.x, o.y};
}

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

Bounds transformBox(const Affine& m, const Bounds& b) {
  const Point corners[4] = {m.apply(b.xMin, b.yMin), m.apply(b.xMax, b.yMin),
                            m.apply(b.xMin, b.yMax), m.apply(b.xMax, b.yMax)};
  return boundsOf(corners);
}
}  // namespace

const char* kindName(ObjectKind k) {
  switch (k) {
    case ObjectKind::Group: return "group";
    case ObjectKind::ScrollView: return "scrollView";
    case ObjectKind::Rect: return "rect";
    case ObjectKind::Circle: return "circle";
    case ObjectKind::Polygon: return "polygon";
    case ObjectKind::Line: return "line";
    case ObjectKind::Text: return "text";
    case ObjectKind::Image: return "image";
  }
  return "object";
}

const Json& DisplayObject::field(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? kNullJson : *it;
}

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

void DisplayObject::removeSelf() {
  if (parent_) parent_->remove(this);
}

void DisplayObject::markRemoved(bool removed) {
  removed_ = removed;
  if (removed) parent_ = nullptr;
  if (kind_ == ObjectKind::Group || kind_ == ObjectKind::ScrollView) {
    for (auto& c : static_cast<Group*>(this)->children_) {
      c->markRemoved(removed);
      if (!removed) c->parent_ = static_cast<Group*>(this);
    }
  }
}

Bounds DisplayObject::localBox() const {
  double w = width(), h = height();
  return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::contentBounds() const { return transformBox(toScreen(*this), localBox()); }

double DisplayObject::effectiveAlpha() const {
  double a = alpha;
  for (const Group* p = parent_; p; p = p->parent()) a *= p->alpha;
  return a;
}

bool DisplayObject::effectivelyVisible() const {
  if (!isVisible) return false;
  for (const Group* p = parent_; p; p = p->parent())
    if (!p->isVisible) return false;
  return true;
}

Point DisplayObject::localToScreen(double lx, double ly) const { return toScreen(*this).apply(lx, ly); }

Point DisplayObject::screenToLocal(double sx, double sy) const {
  return toScreen(*this).inverse().apply(sx, sy);
}

Group::~Group() {
  for (auto& c : children_) c->markRemoved(true);
}

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(children_.size(), std::move(child)); }

void Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
  if (!child || child.get() == this) return;
  // Re-inserting moves the object (to the front when index is the end).
  if (child->parent_) child->parent_->detach(child.get());
  if (child->removed_) child->markRemoved(false);
  child->parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::shared_ptr<DisplayObject> Group::detach(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  auto keep = *it;
  children_.erase(it);
  keep->parent_ = nullptr;
  return keep;
}

bool Group::remove(const DisplayObject* child) {
  auto keep = detach(child);  // keeps the object alive until it is marked
  if (!keep) return false;
  keep->markRemoved(true);
  return true;
}

void Group::removeAt(std::size_t index) {
  if (index < children_.size()) remove(children_[index].get());
}

Bounds Group::childExtent() const {
  auto box = [](const DisplayObject& c) { return transformBox(localTransform(c), c.localBox()); };
  if (children_.empty()) return {};
  Bounds r = box(*children_[0]);
  for (std::size_t i = 1; i < children_.size(); ++i) unite(r, box(*children_[i]));
  return r;
}

double Group::width() const { return childExtent().width(); }
double Group::height() const { return childExtent().height(); }
Bounds Group::localBox() const { return childExtent(); }

void Polygon::setVertices(std::vector<Point> vertices) {
  // Centre the vertices on their bounding box, as the object's position is that centre.
  if (vertices.empty()) {
    vertices_.clear();
    setSize(0, 0);
    return;
  }
  Bounds box = boundsOf(vertices);
  double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
  for (auto& p : vertices) {
    p.x -= cx;
    p.y -= cy;
  }
  vertices_ = std::move(vertices);
  setSize(box.width(), box.height());
}

Bounds Line::localBox() const {
  if (points.empty()) return {};
  Bounds r = boundsOf(points);
  double h = strokeWidth / 2;
  return {r.xMin - h, r.yMin - h, r.xMax + h, r.yMax + h};
}

void Text::setText(std::string t) {
  if (t != text_) {
    text_ = std::move(t);
    measured_ = false;
  }
}
void Text::setFont(std::string f) {
  font_ = std::move(f);
  measured_ = false;
}
void Text::setFontSize(double s) {
  fontSize_ = s;
  measured_ = false;
}
void Text::setWrapWidth(double w) {
  wrapWidth_ = std::max(0.0, w);
  measured_ = false;
}

void Text::measure() const {
  if (measured_) return;
  TextMeasurer* m = textMeasurer();
  size_ = m ? m->measure(text_, font_, fontSize_, wrapWidth_, align)
            : Size{fontSize_ * 0.55 * static_cast<double>(text_.size()), fontSize_ * 1.2};
  if (wrapWidth_ > 0) size_.width = wrapWidth_;
  measured_ = true;
}

double Text::width() const {
  measure();
  return size_.width;
}
double Text::height() const {
  measure();
  return size_.height;
}

namespace {
template <class T>
std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> obj, double x, double y) {
  obj->x = x;
  obj->y = y;
  if (parent) parent->insert(obj);
  return obj;
}
}  // namespace

std::shared_ptr<Group> newGroup(Group* parent) { return place(parent, std::make_shared<Group>(), 0, 0); }

std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double w, double h) {
  auto r = std::make_shared<Rect>();
  r->setSize(w, h);
  r->fill = Paint::solid({1, 1, 1, 1});
  return place(parent, r, x, y);
}

std::shared_ptr<Rect> newRoundedRect(Group* parent, double x, double y, double w, double h,
                                     double radius) {
  auto r = newRect(parent, x, y, w, h);
  r->cornerRadius = radius;
  return r;
}

std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double radius) {
  auto c = std::make_shared<Circle>();
  c->setRadius(radius);
  c->fill = Paint::solid({1, 1, 1, 1});
  return place(parent, c, x, y);
}

std::shared_ptr<Polygon> newPolygon(Group* parent, double x, double y, std::vector<Point> vertices) {
  auto p = std::make_shared<Polygon>();
  p->setVertices(std::move(vertices));
  p->fill = Paint::solid({1, 1, 1, 1});
  return place(parent, p, x, y);
}

std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2) {
  auto l = std::make_shared<Line>();
  l->points = {{0, 0}, {x2 - x1, y2 - y1}};
  l->strokeWidth = 1;
  l->strokeColor = {1, 1, 1, 1};
  return place(parent, l, x1, y1);
}

std::shared_ptr<Text> newText(Group* parent, const TextOptions& o) {
  auto t = std::make_shared<Text>();
  t->setText(o.text);
  t->setFont(o.font);
  t->setFontSize(o.fontSize);
  t->setWrapWidth(o.width);
  t->align = o.align;
  t->fill = Paint::solid({1, 1, 1, 1});
  return place(parent, t, o.x, o.y);
}

std::shared_ptr<Image> newImageRect(Group* parent, const std::string& file, BaseDir dir, double w,
                                    double h) {
  auto i = std::make_shared<Image>();
  i->file = file;
  i->baseDir = dir;
  i->setSize(w, h);
  return place(parent, i, 0, 0);
}

}  // namespace korva
