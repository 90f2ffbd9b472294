#include "render/scroll_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

namespace korva::render {
namespace {

constexpr long kTileRows = 256;
constexpr long kKeepAround = 1;  // tiles kept beyond the visible ones, above and below
constexpr long long kMaxTilePixels = 4LL * 1000 * 1000;

class Hasher {
 public:
  void add(std::uint64_t v) { h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2); }
  void num(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    add(bits);
  }
  void str(const std::string& s) { add(std::hash<std::string_view>{}(s)); }
  void color(const Color& c) { num(c.r), num(c.g), num(c.b), num(c.a); }
  void paint(const Paint& p) {
    add(static_cast<std::uint64_t>(p.kind));
    if (p.kind == Paint::Kind::None) return;
    color(p.color), color(p.color2);
    str(p.direction), str(p.image);
    add(static_cast<std::uint64_t>(p.imageDir));
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ULL;
};

void walk(const DisplayObject& o, Hasher& h) {
  h.add(reinterpret_cast<std::uintptr_t>(&o));
  h.add(static_cast<std::uint64_t>(o.kind()));
  h.add(o.visible);
  h.num(o.alpha);
  if (!o.visible || !(o.alpha > 0)) return;
  h.num(o.x), h.num(o.y), h.num(o.anchorX), h.num(o.anchorY);
  h.num(o.scaleX), h.num(o.scaleY), h.num(o.rotation);
  h.paint(o.fill);
  h.color(o.strokeColor);
  h.num(o.strokeWidth);
  switch (o.kind()) {
    case ObjectKind::ScrollView: {
      const auto& sv = static_cast<const ScrollView&>(o);
      h.num(sv.viewWidth()), h.num(sv.viewHeight());
      h.paint(sv.background);
      [[fallthrough]];
    }
    case ObjectKind::Group: {
      const auto& g = static_cast<const Group&>(o);
      h.add(g.numChildren());
      for (const auto& c : g.children()) walk(*c, h);
      break;
    }
    case ObjectKind::Rect:
      h.num(o.width()), h.num(o.height()), h.num(static_cast<const Rect&>(o).cornerRadius);
      break;
    case ObjectKind::Circle:
      h.num(o.width()), h.num(o.height());
      break;
    case ObjectKind::Polygon: {
      Bounds box = o.localBox();  // the anchors, or the pivot it turns about
      h.num(box.xMin), h.num(box.yMin), h.num(box.xMax), h.num(box.yMax);
      for (const Point& p : static_cast<const Polygon&>(o).vertices()) h.num(p.x), h.num(p.y);
      break;
    }
    case ObjectKind::Line:
      for (const Point& p : static_cast<const Line&>(o).points) h.num(p.x), h.num(p.y);
      break;
    case ObjectKind::Text: {
      const auto& t = static_cast<const Text&>(o);
      h.str(t.text()), h.str(t.font());
      h.num(t.fontSize()), h.num(t.wrapWidth());
      h.add(static_cast<std::uint64_t>(t.align));
      break;
    }
    case ObjectKind::Image: {
      const auto& i = static_cast<const Image&>(o);
      h.num(o.width()), h.num(o.height());
      h.str(i.file);
      h.add(static_cast<std::uint64_t>(i.baseDir));
      h.add(i.hasTint);
      h.color(i.tint);
      break;
    }
  }
}

long floorDiv(long a, long b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

std::uint64_t drawSignature(const DisplayObject& obj) {
  Hasher h;
  walk(obj, h);
  return h.value();
}

bool ScrollTiles::draw(cairo_t* cr, const ScrollView& sv, const cairo_matrix_t& m,
                       const Bounds& clip, const DrawContent& drawContent) {
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  const Paint& bg = sv.background;
  if (bg.kind != Paint::Kind::None && bg.kind != Paint::Kind::Solid) return false;
  // Only the content scrolls; anything else inserted in the view itself is drawn directly.
  if (sv.numChildren() != 1 || sv.child(0) != sv.contentGroup()) return false;
  const Group& content = *sv.contentGroup();
  if (!content.visible || content.alpha < 1 || content.x != 0 || content.scaleX != 1 ||
      content.scaleY != 1 || content.rotation != 0 || !std::isfinite(content.y))
    return false;
  long vw = std::lround(sv.viewWidth() * m.xx), vh = std::lround(sv.viewHeight() * m.yy);
  if (vw <= 0 || vh <= 0 || vw * kTileRows > kMaxTilePixels) return false;

  Hasher h;
  h.num(m.xx), h.num(m.yy), h.num(sv.viewWidth()), h.num(sv.viewHeight());
  h.paint(bg);
  for (const auto& c : content.children()) walk(*c, h);
  View& v = views_[&sv];
  v.used = true;
  if (v.signature != h.value()) {
    v.signature = h.value();
    v.tiles.clear();
    return false;
  }

  double vx = std::round(m.x0), vy = std::round(m.y0);
  long oy = std::lround(content.y * m.yy);  // the content's top, in view pixels
  double left = std::max(vx, std::floor(clip.xMin)),
         right = std::min(vx + vw, std::ceil(clip.xMax));
  double top = std::max(vy, std::floor(clip.yMin)),
         bottom = std::min(vy + vh, std::ceil(clip.yMax));
  if (left >= right || top >= bottom) return true;
  long r0 = static_cast<long>(top - vy) - oy, r1 = static_cast<long>(bottom - vy) - oy;
  long k0 = floorDiv(r0, kTileRows), k1 = floorDiv(r1 - 1, kTileRows);
  for (auto it = v.tiles.begin(); it != v.tiles.end();) {
    bool far = it->first < k0 - kKeepAround || it->first > k1 + kKeepAround;
    it = far ? v.tiles.erase(it) : std::next(it);
  }

  bool opaque = bg.kind == Paint::Kind::Solid && bg.color.a >= 1;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  for (long k = k0; k <= k1; ++k) {
    SurfaceRef tile;
    auto found = v.tiles.find(k);
    if (found != v.tiles.end()) {
      tile = found->second;
    } else {
      tile = newSurface(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, static_cast<int>(vw),
                        static_cast<int>(kTileRows));
      if (!tile) continue;
      cairo_t* tcr = cairo_create(tile.get());
      if (bg.kind == Paint::Kind::Solid) {
        cairo_set_operator(tcr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(tcr, bg.color.r, bg.color.g, bg.color.b, bg.color.a);
        cairo_paint(tcr);
        cairo_set_operator(tcr, CAIRO_OPERATOR_OVER);
      }
      cairo_matrix_t tm;
      cairo_matrix_init_translate(&tm, 0, -static_cast<double>(k * kTileRows));
      cairo_matrix_scale(&tm, m.xx, m.yy);
      bool complete = drawContent(tcr, tm, {0, 0, static_cast<double>(vw), kTileRows});
      cairo_destroy(tcr);
      cairo_surface_flush(tile.get());
      ++made_;
      if (complete) v.tiles[k] = tile;
    }
    cairo_set_source_surface(cr, tile.get(), vx, vy + static_cast<double>(oy + k * kTileRows));
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return true;
}

void ScrollTiles::endFrame() {
  for (auto it = views_.begin(); it != views_.end();) {
    if (!it->second.used) {
      it = views_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace korva::render
