#include "render/scroll_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>

namespace korva::render {
namespace {

constexpr long kTileRows = 256;
constexpr long long kMaxTilePixels = 4LL * 1000 * 1000;
// Tiles let go of and kept to be drawn over again, rather than mapped afresh: the rows a fling
// brings in, a rebuilt list's first tiles, tiles redrawn every frame while their pictures are on
// their way. Reusing their pixels spares faulting in new pages and unmapping old ones (which
// stops every core the app runs on); more than a few would raise the app's peak memory by a
// tile each (some 0.75 MiB at scale 2) for little reuse. Spares not taken go back after a few
// frames.
constexpr std::size_t kSpareTiles = 4;
// Tiles mapped afresh in one frame at most: a new screen's first frame would otherwise fault in
// a screen's worth of pixels at once. The rows of the others are drawn directly meanwhile.
constexpr int kMappedTilesPerFrame = 2;
// Stale parts a tile keeps apart; more are drawn again as the one box around them all.
constexpr std::size_t kMaxStaleParts = 8;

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

long floorDiv(long a, long b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool finite(const Bounds& b) {
  return std::isfinite(b.xMin) && std::isfinite(b.yMin) && std::isfinite(b.xMax) &&
         std::isfinite(b.yMax);
}

// Notes a part of a tile `w` pixels wide to draw again: `b` (the tile's pixels) padded by a
// pixel, rounded out to whole pixels and cut to the tile.
void noteStale(std::vector<Bounds>& stale, const Bounds& b, double w) {
  const double rows = static_cast<double>(kTileRows);
  Bounds part =
      finite(b)
          ? Bounds{std::max(0.0, std::floor(b.xMin) - 1), std::max(0.0, std::floor(b.yMin) - 1),
                   std::min(w, std::ceil(b.xMax) + 1), std::min(rows, std::ceil(b.yMax) + 1)}
          : Bounds{0, 0, w, rows};
  if (!(part.xMin < part.xMax && part.yMin < part.yMax)) return;
  if (stale.size() < kMaxStaleParts) {
    stale.push_back(part);
    return;
  }
  for (const Bounds& p : stale) {
    part.xMin = std::min(part.xMin, p.xMin), part.yMin = std::min(part.yMin, p.yMin);
    part.xMax = std::max(part.xMax, p.xMax), part.yMax = std::max(part.yMax, p.yMax);
  }
  stale.assign(1, part);
}

// Draws the rows `rows` (device pixels) of a view straight into `cr`: its background, then the
// content, `contentToDevice` mapping the content to the device as its tiles would place it.
void drawRowsDirectly(cairo_t* cr, const Bounds& rows, const Paint& bg,
                      const cairo_matrix_t& contentToDevice,
                      const ScrollTiles::DrawContent& drawContent) {
  cairo_save(cr);
  cairo_rectangle(cr, rows.xMin, rows.yMin, rows.width(), rows.height());
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (bg.kind == Paint::Kind::Solid) {
    cairo_set_source_rgba(cr, bg.color.r, bg.color.g, bg.color.b, bg.color.a);
    cairo_paint(cr);
  }
  drawContent(cr, contentToDevice, rows, nullptr);
  cairo_restore(cr);
}

}  // namespace

void ScrollTiles::spare(Tiles::iterator from, Tiles::iterator to, View& v) {
  for (auto it = from; it != to; ++it) {
    // Only a tile that nothing else holds is drawn over again.
    SurfaceRef& pixels = it->second.pixels;
    if (spares_.size() < kSpareTiles && cairo_surface_get_reference_count(pixels.get()) == 1)
      spares_.push_back(std::move(pixels));
  }
  v.tiles.erase(from, to);
}

void ScrollTiles::redraw(Tile& tile, long k, const Paint& bg, const cairo_matrix_t& m, int w,
                         bool whole, const DrawContent& drawContent) {
  cairo_t* tcr = cairo_create(tile.pixels.get());
  Bounds extent{0, 0, static_cast<double>(w), static_cast<double>(kTileRows)};
  if (!whole) {
    // Only the stale parts: everything else in the tile stays as it was drawn.
    extent = tile.stale.front();
    for (const Bounds& p : tile.stale) {
      cairo_rectangle(tcr, p.xMin, p.yMin, p.width(), p.height());
      extent.xMin = std::min(extent.xMin, p.xMin), extent.yMin = std::min(extent.yMin, p.yMin);
      extent.xMax = std::max(extent.xMax, p.xMax), extent.yMax = std::max(extent.yMax, p.yMax);
    }
    cairo_clip(tcr);
  }
  if (bg.kind != Paint::Kind::Solid) {
    cairo_set_operator(tcr, CAIRO_OPERATOR_CLEAR);
  } else {
    cairo_set_operator(tcr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(tcr, bg.color.r, bg.color.g, bg.color.b, bg.color.a);
  }
  cairo_paint(tcr);
  cairo_set_operator(tcr, CAIRO_OPERATOR_OVER);
  cairo_matrix_t tm;
  cairo_matrix_init_translate(&tm, 0, -static_cast<double>(k * kTileRows));
  cairo_matrix_scale(&tm, m.xx, m.yy);
  // Its own list: the content may hold scroll views of its own, drawn by this same object.
  std::vector<Bounds> pending;
  drawContent(tcr, tm, extent, &pending);
  cairo_destroy(tcr);
  cairo_surface_flush(tile.pixels.get());
  ++made_;
  tile.stale.clear();
  for (const Bounds& b : pending) noteStale(tile.stale, b, static_cast<double>(w));
}

SurfaceRef ScrollTiles::take(cairo_format_t format, int w, int h, bool mayMap) {
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    if (cairo_image_surface_get_format(it->get()) == format && it->width() == w &&
        it->height() == h) {
      SurfaceRef s = std::move(*it);
      spares_.erase(it);
      spareAge_ = 0;
      return s;
    }
  }
  // A spare of the other format (the view's background became opaque, or stopped being) or of
  // a view of about the same width (the next screen's list): its pixels serve as they are.
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    if (SurfaceRef s = reusePixels(std::move(*it), format, w, h)) {
      spares_.erase(it);
      spareAge_ = 0;
      return s;
    }
  }
  if (!mayMap) return {};
  // Spares of another size go before a new tile is mapped rather than after it: they would go
  // within a few frames anyway, and this way the two are never held at once.
  if (!spares_.empty()) spares_.erase(spares_.begin());
  ++mappedThisFrame_;
  return newSurface(format, w, h);
}

ScrollTiles::~ScrollTiles() {
  clear();
}

void ScrollTiles::forget(View& v) {
  if (auto sv = std::static_pointer_cast<const ScrollView>(v.view.lock()))
    const_cast<ScrollView&>(*sv).forgetReader(this);
}

void ScrollTiles::clear() {
  for (auto& [sv, v] : views_) forget(v);
  views_.clear();
  spares_.clear();
}

bool ScrollTiles::draw(cairo_t* cr, const ScrollView& sv, const Paint& background,
                       const cairo_matrix_t& m, const Bounds& clip,
                       const DrawContent& drawContent) {
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  const Paint& bg = background;
  if (bg.kind != Paint::Kind::None && bg.kind != Paint::Kind::Solid) return false;
  // Only the content scrolls; anything else inserted in the view itself is drawn directly.
  if (sv.numChildren() != 1 || sv.child(0) != sv.contentGroup()) return false;
  const Group& content = *sv.contentGroup();
  if (!content.visible || content.alpha < 1 || content.x != 0 || content.scaleX != 1 ||
      content.scaleY != 1 || content.rotation != 0 || !std::isfinite(content.y))
    return false;
  long vw = std::lround(sv.viewWidth() * m.xx), vh = std::lround(sv.viewHeight() * m.yy);
  if (vw <= 0 || vh <= 0 || vw * kTileRows > kMaxTilePixels) return false;

  // What the tiles depend on besides the content: the pixel scale, the view and its background.
  Hasher h;
  h.num(m.xx), h.num(m.yy), h.num(sv.viewWidth()), h.num(sv.viewHeight());
  h.paint(bg);
  auto [it, added] = views_.try_emplace(&sv);
  View& v = it->second;
  v.used = true;
  // A view made where a destroyed one stood takes over its entry: it is followed afresh.
  const bool firstSight = added || v.view.expired();
  if (firstSight) v.view = sv.weak_from_this();
  // From here on the changes of the content are noted for these tiles.
  bool reliable = const_cast<ScrollView&>(sv).takeDamage(this, damage_) && !added;
  DisplayObject::nextChangeEpoch();
  if (!reliable || v.signature != h.value()) {
    v.signature = h.value();
    spare(v.tiles.begin(), v.tiles.end(), v);
    // A view seen for the first time gets its tiles at once (its changes are followed from
    // now on), rather than being drawn whole now and once more into tiles on the next frame.
    // Content whose changes were too many to follow is drawn directly this frame.
    if (!firstSight) return false;
  }
  // Redraw the parts of the tiles over what changed: where it was, and where it is now.
  auto invalidate = [&](const Bounds& b) {
    if (!(b.yMin <= b.yMax) || v.tiles.empty()) return;
    double top = std::floor(b.yMin * m.yy) - 1, bottom = std::ceil(b.yMax * m.yy) + 1;
    if (!std::isfinite(top) || !std::isfinite(bottom) || bottom - top > 1e9) {
      spare(v.tiles.begin(), v.tiles.end(), v);
      return;
    }
    double left = b.xMin * m.xx, right = b.xMax * m.xx;  // the content's left is the tiles'
    long first = floorDiv(static_cast<long>(top), kTileRows);
    long last = floorDiv(static_cast<long>(bottom), kTileRows);
    for (auto t = v.tiles.lower_bound(first); t != v.tiles.end() && t->first <= last; ++t) {
      double t0 = static_cast<double>(t->first * kTileRows);
      noteStale(t->second.stale, {left, top - t0, right, bottom - t0}, static_cast<double>(vw));
    }
  };
  for (const auto& d : damage_) {
    invalidate(d.before);
    Bounds now;
    if (auto o = d.object.lock(); o && !o->isRemoved() && o->drawnBoxIn(content, now))
      invalidate(now);
  }
  damage_.clear();

  double vx = std::round(m.x0), vy = std::round(m.y0);
  long oy = std::lround(content.y * m.yy);  // the content's top, in view pixels
  double left = std::max(vx, std::floor(clip.xMin)),
         right = std::min(vx + vw, std::ceil(clip.xMax));
  double top = std::max(vy, std::floor(clip.yMin)),
         bottom = std::min(vy + vh, std::ceil(clip.yMax));
  if (left >= right || top >= bottom) return true;
  long r0 = static_cast<long>(top - vy) - oy, r1 = static_cast<long>(bottom - vy) - oy;
  long k0 = floorDiv(r0, kTileRows), k1 = floorDiv(r1 - 1, kTileRows);
  // Only the tiles in view are kept: the one that scrolls away goes (into the spares).
  spare(v.tiles.begin(), v.tiles.lower_bound(k0), v);
  spare(v.tiles.upper_bound(k1), v.tiles.end(), v);

  bool opaque = bg.kind == Paint::Kind::Solid && bg.color.a >= 1;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  for (long k = k0; k <= k1; ++k) {
    Tile* tile;
    if (auto found = v.tiles.find(k); found != v.tiles.end()) {
      tile = &found->second;
      if (!tile->stale.empty()) redraw(*tile, k, bg, m, static_cast<int>(vw), false, drawContent);
    } else {
      SurfaceRef pixels =
          take(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, static_cast<int>(vw),
               static_cast<int>(kTileRows), mappedThisFrame_ < kMappedTilesPerFrame);
      if (!pixels) {
        // No pixels to spare and enough mapped this frame: these rows are drawn directly,
        // and get their tile on a later frame.
        const double tileTop = vy + static_cast<double>(oy + k * kTileRows);
        Bounds rows{left, std::max(top, tileTop), right,
                    std::min(bottom, tileTop + static_cast<double>(kTileRows))};
        if (rows.yMin >= rows.yMax) continue;
        cairo_matrix_t dm;
        cairo_matrix_init_translate(&dm, vx, vy + static_cast<double>(oy));
        cairo_matrix_scale(&dm, m.xx, m.yy);
        drawRowsDirectly(cr, rows, bg, dm, drawContent);
        continue;
      }
      // Kept even when a picture in it is still on its way: that part is drawn again later.
      tile = &v.tiles[k];
      tile->pixels = std::move(pixels);
      redraw(*tile, k, bg, m, static_cast<int>(vw), true, drawContent);
    }
    cairo_set_source_surface(cr, tile->pixels.get(), vx,
                             vy + static_cast<double>(oy + k * kTileRows));
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);  // lets go of the tile
  }
  cairo_restore(cr);
  return true;
}

void ScrollTiles::endFrame() {
  // A spare tile not drawn over again soon goes back to the system.
  constexpr int kSpareFrames = 30;
  if (spares_.empty()) {
    spareAge_ = 0;
  } else if (++spareAge_ > kSpareFrames) {
    spares_.clear();
    spareAge_ = 0;
  }
  for (auto it = views_.begin(); it != views_.end();) {
    if (!it->second.used) {
      forget(it->second);
      it = views_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace korva::render
