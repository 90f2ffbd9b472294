#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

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
// The raster cache's budget, in phone screens of pixels (texts are one byte a pixel).
constexpr double kRasterScreens = 0.75;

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
  return obj.drawsAnything();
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

bool isNothing(const Bounds& b) {
  return !(b.xMin <= b.xMax && b.yMin <= b.yMax);
}

// Calls `fn` with each child of `g` that may draw inside `clip` (device space) when `m` maps the
// group to the device, in drawing order: in a long list only those of the band in view.
template <class Fn>
void forChildrenIn(const Group& g, const cairo_matrix_t& m, const Bounds& clip, Fn&& fn) {
  const auto& children = g.children();
  if (m.xy == 0 && m.yx == 0 && m.yy != 0 && std::isfinite(m.yy)) {
    double a = (clip.yMin - kCullPad - m.y0) / m.yy, b = (clip.yMax + kCullPad - m.y0) / m.yy;
    std::vector<std::size_t> band;
    if (g.childrenInBand(std::min(a, b), std::max(a, b), band)) {
      for (std::size_t i : band) fn(*children[i]);
      return;
    }
  }
  for (const auto& c : children) fn(*c);
}

// Whether `obj` stands below `group`.
bool isBelow(const DisplayObject& obj, const Group* group) {
  if (!group) return false;
  for (const Group* p = obj.parent(); p; p = p->parent())
    if (p == group) return true;
  return false;
}

// Device-space extent of what a group's children draw (empty when nothing), from the extent
// that the group keeps until something in it changes.
Bounds childrenExtent(const Group& g, const cairo_matrix_t& m) {
  Bounds box = g.drawnChildren();
  if (isNothing(box)) return {1e300, 1e300, -1e300, -1e300};
  return deviceBounds(m, box);
}

bool opaque(const Color& c) {
  return c.a >= 1;
}

// Whether a paint covers its box with no see-through pixel.
bool opaquePaint(const Paint& p) {
  if (p.kind == Paint::Kind::Solid) return opaque(p.color);
  return p.kind == Paint::Kind::Gradient && opaque(p.color) && opaque(p.color2);
}

// What a frame can leave out, found near the top of the tree in drawing order: opaque boxes
// (scroll views' backgrounds and plain rects, under no rotation, shrunk to whole device pixels)
// that the stage background need not go under, and scroll views without a background of their
// own that nothing drawn before them overlaps, which show the stage background as their own.
struct FramePlan {
  std::vector<Bounds> covers;
  std::vector<const ScrollView*> backdrops;
  std::vector<Bounds> drawn;  // device boxes of what was met so far
  bool opaqueStage = false;

  void clear() {
    covers.clear();
    backdrops.clear();
    drawn.clear();
  }
  bool overlapsDrawn(const Bounds& b) const {
    for (const Bounds& d : drawn)
      if (d.intersects(b)) return true;
    return false;
  }
  // A box already drawn in, when the list is full: everything counts as overlapped.
  void met(const Bounds& b) {
    constexpr std::size_t kMaxDrawn = 32;
    if (drawn.size() < kMaxDrawn)
      drawn.push_back(b);
    else
      drawn.back() = {-1e300, -1e300, 1e300, 1e300};
  }
};

void planFrame(const DisplayObject& obj, const cairo_matrix_t& parent, int depth, FramePlan& plan) {
  constexpr std::size_t kMaxCovers = 16;
  Bounds box = obj.drawnBox();
  if (isNothing(box)) return;
  Bounds device = deviceBounds(parent, box);
  cairo_matrix_t local = localMatrix(obj), m;
  cairo_matrix_multiply(&m, &local, &parent);
  bool aligned = m.xy == 0 && m.yx == 0 && usable(m) && obj.alpha >= 1;
  auto cover = [&](const Paint& paint) {
    if (!aligned || !opaquePaint(paint) || plan.covers.size() >= kMaxCovers) return;
    Bounds lb = obj.localBox();
    if (!finite(lb)) return;
    Bounds d = deviceBounds(m, lb);
    // A gradient is drawn from a raster placed on whole pixels: a pixel less on each side.
    double in = paint.kind == Paint::Kind::Gradient ? 1 : 0;
    d = {std::ceil(d.xMin) + in, std::ceil(d.yMin) + in, std::floor(d.xMax) - in,
         std::floor(d.yMax) - in};
    if (!isEmpty(d) && d.width() * d.height() >= 64) plan.covers.push_back(d);
  };
  if (obj.kind() == ObjectKind::ScrollView) {
    const auto& sv = static_cast<const ScrollView&>(obj);
    if (sv.background.kind == Paint::Kind::None && plan.opaqueStage && aligned &&
        !plan.overlapsDrawn(device)) {
      plan.backdrops.push_back(&sv);
      cover(Paint::solid({0, 0, 0, 1}));
    } else {
      cover(sv.background);
    }
  } else if (obj.kind() == ObjectKind::Rect) {
    // Only a plain rect is drawn exactly in place (others may come from a pixel-snapped raster).
    if (static_cast<const Rect&>(obj).cornerRadius <= 0 && obj.strokeWidth <= 0) cover(obj.fill);
  } else if (obj.kind() == ObjectKind::Group && depth < 4 && obj.alpha >= 1) {
    for (const auto& c : static_cast<const Group&>(obj).children())
      planFrame(*c, m, depth + 1, plan);
    return;
  }
  plan.met(device);
}

}  // namespace

Renderer::Renderer(const Directories& dirs, double pixelScale)
    : scale_(pixelScale > 0 ? pixelScale : 1),
      images_(dirs, scale_),
      raster_(static_cast<std::size_t>(kRasterScreens * static_cast<double>(screenBytes(scale_)))),
      plan_(std::make_unique<Plan>()) {
  // Image objects made from now on start their pictures' decoding (one renderer hears them).
  if (!pictureHints()) setPictureHints(&images_);
}

Renderer::~Renderer() = default;

struct Renderer::Plan : FramePlan {};

bool Renderer::settle(cairo_t* cr, Runtime& rt) {
  constexpr int kRounds = 4;  // decoded pictures stay for the frame that draws them
  images_.waitIdle();
  drawFrame(cr, rt);
  for (int i = 0; i < kRounds && picturesPending_ > 0; ++i) {
    images_.waitIdle();
    drawFrame(cr, rt);
  }
  return picturesPending_ == 0;
}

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
  const Color& bg = rt.stageBackground;
  Scene* leaving =
      rt.scenes().isTransitioning() ? rt.scenes().get(rt.scenes().previous()) : nullptr;
  leavingScreen_ = leaving ? &leaving->view() : nullptr;
  plan_->clear();
  plan_->opaqueStage = bg.a >= 1;
  planFrame(rt.stage(), base, 0, *plan_);
  stageBackground_ = bg;
  const std::vector<Bounds>& covers_ = plan_->covers;
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
  if (covers_.empty()) {
    cairo_paint(cr);
  } else {
    // The background goes only where no opaque box covers the target.
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_rectangle_int_t all{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                              static_cast<int>(std::ceil(x1) - std::floor(x0)),
                              static_cast<int>(std::ceil(y1) - std::floor(y0))};
    cairo_region_t* open = cairo_region_create_rectangle(&all);
    for (const Bounds& c : covers_) {
      cairo_rectangle_int_t r{
          static_cast<int>(std::max(c.xMin, -1e9)), static_cast<int>(std::max(c.yMin, -1e9)),
          static_cast<int>(std::min(c.width(), 2e9)), static_cast<int>(std::min(c.height(), 2e9))};
      cairo_region_subtract_rectangle(open, &r);
    }
    int n = cairo_region_num_rectangles(open);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(open, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    if (n > 0) cairo_fill(cr);
    cairo_region_destroy(open);
  }
  cairo_restore(cr);
  drawTree(cr, rt.stage());
  plan_->clear();
  tiles_.endFrame();
  images_.endFrame();
}

void Renderer::drawTree(cairo_t* cr, const DisplayObject& root) {
  picturesPending_ = 0;
  pendingBoxes_ = nullptr;
  tiles_.beginDraw();
  // Tiles keep a missing picture's place empty; one that appears after all redraws them.
  if (images_.recheckMissing()) tiles_.clear();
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
  s.alpha = parent.alpha * std::min(obj.alpha.get(), 1.0);
  cairo_matrix_t local = localMatrix(obj);
  cairo_matrix_multiply(&s.m, &local, &parent.m);
  if (!usable(s.m)) return;
  s.clip = parent.clip;
  switch (obj.kind()) {
    case ObjectKind::Group: {
      // A group wholly outside the clip is skipped by the extent it keeps.
      const auto& g = static_cast<const Group&>(obj);
      if (!childrenExtent(g, s.m).intersects(s.clip)) return;
      drawChildren(cr, obj, g, nullptr, s);
      return;
    }
    case ObjectKind::ScrollView: {
      const auto& sv = static_cast<const ScrollView&>(obj);
      Bounds view{0, 0, sv.viewWidth(), sv.viewHeight()};
      s.clip = intersect(s.clip, deviceBounds(s.m, view));
      if (isEmpty(s.clip)) return;
      auto drawContent = [&](cairo_t* tile, const cairo_matrix_t& m, const Bounds& clip,
                             std::vector<Bounds>* pending) {
        std::vector<Bounds>* outer = std::exchange(pendingBoxes_, pending);
        State t{m, 1, clip};
        forChildrenIn(*sv.contentGroup(), m, clip,
                      [&](const DisplayObject& c) { drawNode(tile, c, t); });
        pendingBoxes_ = outer;
      };
      prepareAround(sv, s.m);
      // A view over nothing but the stage background shows it as its own (opaque tiles).
      const auto& backdrops = plan_->backdrops;
      Paint background = sv.background;
      if (std::find(backdrops.begin(), backdrops.end(), &sv) != backdrops.end())
        background = Paint::solid(stageBackground_);
      // Inside tiles of an outer view, a picture on its way anywhere in this one leaves the
      // whole of it to be drawn again there.
      const std::size_t pendingBefore = picturesPending_;
      if (s.alpha >= 1 && !isBelow(sv, leavingScreen_) &&
          tiles_.draw(cr, sv, background, s.m, s.clip, drawContent)) {
        if (pendingBoxes_ && picturesPending_ != pendingBefore) pendingBoxes_->push_back(s.clip);
        return;
      }
      cairo_save(cr);
      cairo_set_matrix(cr, &s.m);
      cairo_rectangle(cr, 0, 0, view.xMax, view.yMax);
      cairo_clip(cr);
      drawChildren(cr, obj, sv, &background, s);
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
    forChildrenIn(group, inner.m, inner.clip,
                  [&](const DisplayObject& c) { drawNode(cr, c, inner); });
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
      drawPicture(cr, img.file, img.baseDir, box, img.hasTint ? &img.tint.get() : nullptr, s.alpha);
      strokeShape(cr, obj, box, s.alpha);
      break;
    }
    default:
      break;
  }
}

void Renderer::drawPicture(cairo_t* cr, const std::string& file, BaseDir dir, const Bounds& box,
                           const Color* tint, double alpha) {
  ImageCache::Shown shown = images_.draw(cr, file, dir, box, tint, alpha);
  if (shown != ImageCache::Shown::Pending) return;
  ++picturesPending_;
  if (pendingBoxes_) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    pendingBoxes_->push_back(deviceBounds(m, box));
  }
}

void Renderer::prepareAround(const ScrollView& sv, const cairo_matrix_t& view) {
  const Group& content = *sv.contentGroup();
  double vh = sv.viewHeight(), top = -content.y;
  if (!(vh > 0) || !std::isfinite(top)) return;
  // Once per half screen scrolled: the pictures of the screen that the scroll goes towards
  // (below at first, above once it goes back up).
  long band = std::lround(std::floor(top / (vh / 2)));
  if (aheadBands_.size() > 64) aheadBands_.clear();
  auto [at, added] = aheadBands_.try_emplace(&sv, Ahead{band, true});
  if (!added && at->second.band == band) return;
  if (!added) at->second.down = band > at->second.band;
  at->second.band = band;
  cairo_matrix_t local = localMatrix(content), m;
  cairo_matrix_multiply(&m, &local, &view);
  if (!usable(m)) return;
  Bounds ahead = at->second.down ? Bounds{-1e6, top + vh, 1e6, top + 2 * vh}
                                 : Bounds{-1e6, top - vh, 1e6, top};
  Bounds region = deviceBounds(m, ahead);
  for (const auto& c : content.children()) prepareIn(*c, m, region);
}

void Renderer::prepareIn(const DisplayObject& obj, const cairo_matrix_t& parent,
                         const Bounds& region) {
  Bounds box = obj.drawnBox();
  if (isNothing(box) || !deviceBounds(parent, box).intersects(region)) return;
  cairo_matrix_t local = localMatrix(obj), m;
  cairo_matrix_multiply(&m, &local, &parent);
  if (obj.kind() == ObjectKind::Group) {
    forChildrenIn(static_cast<const Group&>(obj), m, region,
                  [&](const DisplayObject& c) { prepareIn(c, m, region); });
    return;
  }
  if (obj.kind() == ObjectKind::ScrollView || m.xy != 0 || m.yx != 0) return;
  auto prepare = [&](const std::string& file, BaseDir dir, const Color* tint) {
    Bounds b = obj.localBox();
    images_.prepare(file, dir, static_cast<int>(std::llround(m.xx * b.width())),
                    static_cast<int>(std::llround(m.yy * b.height())), tint);
  };
  if (obj.kind() == ObjectKind::Image) {
    const auto& img = static_cast<const Image&>(obj);
    prepare(img.file, img.baseDir, img.hasTint ? &img.tint.get() : nullptr);
  } else if (obj.fill.kind == Paint::Kind::Image && obj.kind() != ObjectKind::Text) {
    prepare(obj.fill.image, obj.fill.imageDir, nullptr);
  }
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
