#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scroll_view.h"
#include "render/shapes.h"

namespace korva::render {

struct Renderer::State {
  cairo_matrix_t m;  // object space -> device pixels
  double alpha = 1;  // opacity still to apply
  Bounds clip;       // device-space bounds of what can still show
};

namespace {

// A leaf's box grows by this (plus half its stroke) before culling: glyph overhang, antialiasing.
constexpr double kCullPad = 2;
// The raster cache's budget, in phone screens of pixels.
constexpr std::size_t kRasterScreens = 2;

cairo_matrix_t localMatrix(const DisplayObject& obj) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, obj.x, obj.y);
  if (obj.rotation != 0) cairo_matrix_rotate(&m, obj.rotation * std::numbers::pi / 180);
  if (obj.scaleX != 1 || obj.scaleY != 1) cairo_matrix_scale(&m, obj.scaleX, obj.scaleY);
  return m;
}

Bounds deviceBounds(const cairo_matrix_t& m, const Bounds& b) {
  double xs[4] = {b.xMin, b.xMax, b.xMax, b.xMin}, ys[4] = {b.yMin, b.yMin, b.yMax, b.yMax};
  Bounds out{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < 4; ++i) {
    double x = xs[i], y = ys[i];
    cairo_matrix_transform_point(&m, &x, &y);
    out.xMin = std::min(out.xMin, x);
    out.yMin = std::min(out.yMin, y);
    out.xMax = std::max(out.xMax, x);
    out.yMax = std::max(out.yMax, y);
  }
  return out;
}

Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

bool isEmpty(const Bounds& b) {
  return !(b.xMin < b.xMax && b.yMin < b.yMax);
}

Bounds pad(const Bounds& b, double p) {
  return {b.xMin - p, b.yMin - p, b.xMax + p, b.yMax + p};
}

// Visible, not fully transparent, and with a transform that cairo can use (bad numbers would
// put the whole cairo context into an error state).
bool drawable(const DisplayObject& obj) {
  return obj.visible && obj.alpha > 0 && obj.scaleX != 0 && obj.scaleY != 0 &&
         std::isfinite(obj.x) && std::isfinite(obj.y) && std::isfinite(obj.scaleX) &&
         std::isfinite(obj.scaleY) && std::isfinite(obj.rotation);
}

bool usable(const cairo_matrix_t& m) {
  double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(det) && det != 0 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

bool finite(const Bounds& b) {
  return std::isfinite(b.xMin) && std::isfinite(b.yMin) && std::isfinite(b.xMax) &&
         std::isfinite(b.yMax);
}

double leafPad(const DisplayObject& obj) {
  return kCullPad + (obj.strokeWidth > 0 ? obj.strokeWidth / 2 : 0);
}

Bounds unite(const Bounds& a, const Bounds& b) {
  return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
          std::max(a.yMax, b.yMax)};
}

constexpr Bounds kNothing{1e300, 1e300, -1e300, -1e300};

// Device-space extent of what a subtree draws (kNothing when nothing).
Bounds extentOf(const DisplayObject& obj, const cairo_matrix_t& parent);

Bounds childrenExtent(const Group& g, const cairo_matrix_t& m) {
  Bounds out = kNothing;
  for (const auto& c : g.children()) out = unite(out, extentOf(*c, m));
  return out;
}

Bounds extentOf(const DisplayObject& obj, const cairo_matrix_t& parent) {
  if (!drawable(obj)) return kNothing;
  cairo_matrix_t local = localMatrix(obj), m;
  cairo_matrix_multiply(&m, &local, &parent);
  if (obj.kind() == ObjectKind::ScrollView) return deviceBounds(m, obj.localBox());
  if (obj.kind() == ObjectKind::Group) return childrenExtent(static_cast<const Group&>(obj), m);
  return deviceBounds(m, pad(obj.localBox(), leafPad(obj)));
}

// The largest opaque box near the top of the tree (a scroll view's background or a plain
// rect, under no rotation), shrunk to whole device pixels: the stage background need not go
// under it.
void findCover(const DisplayObject& obj, const cairo_matrix_t& parent, int depth, Bounds& best) {
  if (!drawable(obj) || obj.alpha < 1) return;
  cairo_matrix_t local = localMatrix(obj), m;
  cairo_matrix_multiply(&m, &local, &parent);
  if (m.xy != 0 || m.yx != 0 || !usable(m)) return;
  auto consider = [&](const Paint& paint) {
    if (paint.kind != Paint::Kind::Solid || paint.color.a < 1) return;
    Bounds box = obj.localBox();
    if (!finite(box)) return;
    Bounds d = deviceBounds(m, box);
    d = {std::ceil(d.xMin), std::ceil(d.yMin), std::floor(d.xMax), std::floor(d.yMax)};
    if (!isEmpty(d) && d.width() * d.height() > best.width() * best.height()) best = d;
  };
  if (obj.kind() == ObjectKind::ScrollView) {
    consider(static_cast<const ScrollView&>(obj).background);
  } else if (obj.kind() == ObjectKind::Rect) {
    // Only a plain rect is drawn exactly in place (others may come from a pixel-snapped raster).
    if (static_cast<const Rect&>(obj).cornerRadius <= 0 && obj.strokeWidth <= 0) consider(obj.fill);
  } else if (obj.kind() == ObjectKind::Group && depth < 4) {
    for (const auto& c : static_cast<const Group&>(obj).children())
      findCover(*c, m, depth + 1, best);
  }
}

}  // namespace

Renderer::Renderer(const Directories& dirs, double pixelScale)
    : scale_(pixelScale > 0 ? pixelScale : 1),
      images_(dirs, scale_),
      raster_(kRasterScreens * screenBytes(scale_)) {}

Renderer::~Renderer() = default;

PangoTextMeasurer& Renderer::text() {
  if (auto* p = dynamic_cast<PangoTextMeasurer*>(textMeasurer())) return *p;
  if (!ownText_) ownText_ = std::make_unique<PangoTextMeasurer>();
  return *ownText_;
}

void Renderer::drawFrame(cairo_t* cr, Runtime& rt) {
  cairo_save(cr);
  cairo_matrix_t base, scale;
  cairo_get_matrix(cr, &base);
  cairo_matrix_init_scale(&scale, scale_, scale_);
  cairo_matrix_multiply(&base, &scale, &base);
  Bounds cover;
  findCover(rt.stage(), base, 0, cover);
  cairo_identity_matrix(cr);
  const Color& bg = rt.stageBackground;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
  if (isEmpty(cover)) {
    cairo_paint(cr);
  } else {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_rectangle(cr, cover.xMin, cover.yMin, cover.width(), cover.height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  drawTree(cr, rt.stage());
  tiles_.endFrame();
  images_.endFrame();
}

void Renderer::drawTree(cairo_t* cr, const DisplayObject& root) {
  cairo_save(cr);
  State s;
  cairo_get_matrix(cr, &s.m);
  cairo_matrix_t scale;
  cairo_matrix_init_scale(&scale, scale_, scale_);
  cairo_matrix_multiply(&s.m, &scale, &s.m);
  cairo_identity_matrix(cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  s.clip = {x0, y0, x1, y1};
  drawNode(cr, root, s);
  cairo_restore(cr);
}

void Renderer::drawNode(cairo_t* cr, const DisplayObject& obj, const State& parent) {
  if (!drawable(obj)) return;
  State s;
  s.alpha = parent.alpha * std::min(obj.alpha, 1.0);
  cairo_matrix_t local = localMatrix(obj);
  cairo_matrix_multiply(&s.m, &local, &parent.m);
  if (!usable(s.m)) return;
  s.clip = parent.clip;
  switch (obj.kind()) {
    case ObjectKind::Group:
      drawChildren(cr, obj, static_cast<const Group&>(obj), nullptr, s);
      return;
    case ObjectKind::ScrollView: {
      const auto& sv = static_cast<const ScrollView&>(obj);
      Bounds view{0, 0, sv.viewWidth(), sv.viewHeight()};
      s.clip = intersect(s.clip, deviceBounds(s.m, view));
      if (isEmpty(s.clip)) return;
      auto drawContent = [&](cairo_t* tile, const cairo_matrix_t& m, const Bounds& clip) {
        std::size_t failures = pictureFailures_;
        State t{m, 1, clip};
        for (const auto& c : sv.contentGroup()->children()) drawNode(tile, *c, t);
        return pictureFailures_ == failures;
      };
      if (s.alpha >= 1 && tiles_.draw(cr, sv, s.m, s.clip, drawContent)) return;
      cairo_save(cr);
      cairo_set_matrix(cr, &s.m);
      cairo_rectangle(cr, 0, 0, view.xMax, view.yMax);
      cairo_clip(cr);
      drawChildren(cr, obj, sv, &sv.background, s);
      cairo_restore(cr);
      return;
    }
    default:
      drawLeaf(cr, obj, s);
  }
}

void Renderer::drawChildren(cairo_t* cr, const DisplayObject& owner, const Group& group,
                            const Paint* background, const State& s) {
  bool hasBackground = background && background->kind != Paint::Kind::None;
  int items = hasBackground ? 1 : 0;
  for (const auto& c : group.children()) {
    if (items > 1) break;
    if (drawable(*c)) ++items;
  }
  if (items == 0) return;
  Bounds view = hasBackground ? owner.localBox() : Bounds{};
  auto drawAll = [&](const State& inner) {
    if (hasBackground) {
      cairo_set_matrix(cr, &inner.m);
      fillPaint(cr, *background, view, inner.alpha);
    }
    for (const auto& c : group.children()) drawNode(cr, *c, inner);
  };
  if (s.alpha >= 1 || items == 1) {
    drawAll(s);
    return;
  }
  // Several overlapping children under one opacity: composite them first, then fade the whole.
  Bounds dev = owner.kind() == ObjectKind::ScrollView
                   ? s.clip
                   : intersect(s.clip, childrenExtent(group, s.m));
  if (isEmpty(dev)) return;
  dev = {std::floor(dev.xMin), std::floor(dev.yMin), std::ceil(dev.xMax), std::ceil(dev.yMax)};
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, dev.xMin, dev.yMin, dev.width(), dev.height());
  cairo_clip(cr);
  cairo_push_group(cr);
  State inner = s;
  inner.alpha = 1;
  inner.clip = dev;
  drawAll(inner);
  cairo_pop_group_to_source(cr);
  cairo_identity_matrix(cr);
  cairo_paint_with_alpha(cr, s.alpha);
  cairo_restore(cr);
}

void Renderer::drawLeaf(cairo_t* cr, const DisplayObject& obj, const State& s) {
  Bounds box = obj.localBox();
  if (!finite(box) || !std::isfinite(obj.strokeWidth)) return;
  if (!deviceBounds(s.m, pad(box, leafPad(obj))).intersects(s.clip)) return;
  cairo_set_matrix(cr, &s.m);
  switch (obj.kind()) {
    case ObjectKind::Rect:
    case ObjectKind::Circle:
    case ObjectKind::Polygon:
      if (raster_.drawShape(cr, obj, box, s.alpha)) break;
      fillShape(cr, obj, box, s.alpha);
      strokeShape(cr, obj, box, s.alpha);
      break;
    case ObjectKind::Line:
      strokeShape(cr, obj, box, s.alpha);
      break;
    case ObjectKind::Text:
      drawText(cr, static_cast<const Text&>(obj), box, s.alpha);
      break;
    case ObjectKind::Image: {
      const auto& img = static_cast<const Image&>(obj);
      drawPicture(cr, img.file, img.baseDir, box, img.hasTint ? &img.tint : nullptr, s.alpha);
      strokeShape(cr, obj, box, s.alpha);
      break;
    }
    default:
      break;
  }
}

void Renderer::drawPicture(cairo_t* cr, const std::string& file, BaseDir dir, const Bounds& box,
                           const Color* tint, double alpha) {
  if (!images_.draw(cr, file, dir, box, tint, alpha)) ++pictureFailures_;
}

void Renderer::fillPaint(cairo_t* cr, const Paint& paint, const Bounds& box, double alpha) {
  if (paint.kind == Paint::Kind::Image) {
    drawPicture(cr, paint.image, paint.imageDir, box, nullptr, alpha);
  } else if (setPaintSource(cr, paint, box, alpha)) {
    cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
    cairo_fill(cr);
  }
}

void Renderer::fillShape(cairo_t* cr, const DisplayObject& obj, const Bounds& box, double alpha) {
  const Paint& fill = obj.fill;
  if (fill.kind == Paint::Kind::Image) {
    cairo_save(cr);
    buildPath(cr, obj, box);
    cairo_clip(cr);
    drawPicture(cr, fill.image, fill.imageDir, box, nullptr, alpha);
    cairo_restore(cr);
  } else if (setPaintSource(cr, fill, box, alpha)) {
    buildPath(cr, obj, box);
    cairo_fill(cr);
  }
}

void Renderer::drawText(cairo_t* cr, const Text& t, const Bounds& box, double alpha) {
  if (t.text().empty()) return;
  PangoTextMeasurer& text = this->text();
  if (t.fill.kind == Paint::Kind::Solid && raster_.drawText(cr, text, t, box, t.fill.color, alpha))
    return;
  if (t.fill.kind == Paint::Kind::Image) {
    // The picture shows through the glyphs.
    cairo_save(cr);
    cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
    cairo_clip(cr);
    cairo_push_group(cr);
    drawPicture(cr, t.fill.image, t.fill.imageDir, box, nullptr, alpha);
    cairo_pattern_t* picture = cairo_pop_group(cr);
    cairo_set_source(cr, picture);
    cairo_pattern_destroy(picture);
  } else if (!setPaintSource(cr, t.fill, box, alpha)) {
    return;
  } else {
    cairo_save(cr);
  }
  cairo_translate(cr, box.xMin, box.yMin);
  text.draw(cr, t.text(), t.font(), t.fontSize(), t.wrapWidth(), t.align, t.maxLines());
  cairo_restore(cr);
}

}  // namespace korva::render
