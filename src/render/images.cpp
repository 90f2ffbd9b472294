#include "render/images.h"

#include <stb/stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file_checks.h"

namespace korva::render {
namespace {

constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 40LL * 1000 * 1000;
constexpr long long kMaxFileBytes = 64LL << 20;
// A drawn copy takes at most this share of the budget, so that others fit beside it; a bigger
// drawn size is scaled from the decode as it is drawn.
constexpr long long kMaxScaledShare = 2;
// Failed paths, and decoded ones watched for use, remembered at most; names come from the service.
constexpr std::size_t kMaxFailed = 4096;
// The default budget, in phone screens of pixels.
constexpr std::size_t kBudgetScreens = 3;

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff n = in.tellg();
  if (n <= 0 || n > kMaxFileBytes) return false;
  in.seekg(0);
  out.resize(static_cast<std::size_t>(n));
  in.read(out.data(), n);
  return static_cast<bool>(in);
}

ImageCache::FileState fileState(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {false, 0, 0};
  return {true, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<long long>(st.st_size)};
}

std::uint8_t channel(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// A copy of `src` whose premultiplied pixels are multiplied by the tint.
SurfaceRef tinted(const SurfaceRef& src, const Color& tint) {
  int w = src.width(), h = src.height();
  bool opaque = cairo_image_surface_get_format(src.get()) == CAIRO_FORMAT_RGB24 && tint.a >= 1;
  SurfaceRef out = newSurface(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
  if (!out) return {};
  cairo_surface_flush(src.get());
  const unsigned char* sp = cairo_image_surface_get_data(src.get());
  unsigned char* dp = cairo_image_surface_get_data(out.get());
  int ss = cairo_image_surface_get_stride(src.get()),
      ds = cairo_image_surface_get_stride(out.get());
  // Premultiplied: every channel scales by the tint's alpha as well.
  unsigned mr = channel(tint.r * tint.a), mg = channel(tint.g * tint.a),
           mb = channel(tint.b * tint.a), ma = channel(tint.a);
  for (int y = 0; y < h; ++y) {
    auto* s = reinterpret_cast<const std::uint32_t*>(sp + static_cast<std::ptrdiff_t>(y) * ss);
    auto* d = reinterpret_cast<std::uint32_t*>(dp + static_cast<std::ptrdiff_t>(y) * ds);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = s[x];
      unsigned a = (p >> 24) * ma / 255, r = ((p >> 16) & 255) * mr / 255,
               g = ((p >> 8) & 255) * mg / 255, b = (p & 255) * mb / 255;
      d[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(out.get());
  return out;
}

SurfaceRef rescaled(const SurfaceRef& src, int w, int h) {
  SurfaceRef out = newSurface(cairo_image_surface_get_format(src.get()), w, h);
  if (!out) return {};
  cairo_t* cr = cairo_create(out.get());
  cairo_scale(cr, static_cast<double>(w) / src.width(), static_cast<double>(h) / src.height());
  cairo_set_source_surface(cr, src.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(out.get());
  return out;
}

std::string tintKey(const Color* tint) {
  if (!tint) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", channel(tint->r), channel(tint->g),
                channel(tint->b), channel(tint->a));
  return buf;
}

}  // namespace

SurfaceRef decodePicture(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) return {};
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) return {};
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
      static_cast<long long>(w) * h > kMaxPixels)
    return {};
  stbi_uc* rgba = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!rgba) return {};
  bool opaque = true;
  for (long long i = 3, n = 4LL * w * h; i < n && opaque; i += 4) opaque = rgba[i] == 255;
  // Opaque pictures are RGB24, which cairo copies instead of blending.
  SurfaceRef s = newSurface(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
  if (!s) {
    stbi_image_free(rgba);
    return {};
  }
  unsigned char* dst = cairo_image_surface_get_data(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < h; ++y) {
    const stbi_uc* sp = rgba + static_cast<std::ptrdiff_t>(y) * w * 4;
    auto* dp = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x, sp += 4) {
      unsigned a = sp[3];
      unsigned r = (sp[0] * a + 127) / 255, g = (sp[1] * a + 127) / 255,
               b = (sp[2] * a + 127) / 255;
      dp[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  stbi_image_free(rgba);
  cairo_surface_mark_dirty(s.get());
  return s;
}

std::string variantName(const std::string& file, const std::string& suffix) {
  std::size_t slash = file.find_last_of('/');
  std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

ImageCache::ImageCache(Directories dirs, double pixelScale)
    : ImageCache(std::move(dirs), pixelScale, kBudgetScreens * screenBytes(pixelScale)) {}

ImageCache::ImageCache(Directories dirs, double pixelScale, std::size_t byteBudget)
    : dirs_(std::move(dirs)), scale_(pixelScale > 0 ? pixelScale : 1), lru_(byteBudget) {}

void ImageCache::setVariants(std::vector<ImageVariant> variants) {
  std::sort(variants.begin(), variants.end(),
            [](const ImageVariant& a, const ImageVariant& b) { return a.minScale > b.minScale; });
  variants_ = std::move(variants);
  resolved_.clear();
}

std::string ImageCache::resolve(const std::string& file, BaseDir dir) {
  const std::string& base = dirs_.path(dir);
  auto join = [&base](const std::string& f) { return base.empty() ? f : base + "/" + f; };
  if (dir != BaseDir::Resource) return join(file);
  auto found = resolved_.find(file);
  if (found != resolved_.end()) return found->second;
  std::string path;
  // The variants this scale may use, the finest first.
  for (const ImageVariant& v : variants_) {
    if (scale_ < v.minScale || v.suffix.empty()) continue;
    std::string candidate = join(variantName(file, v.suffix));
    if (isReadableFile(candidate)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) path = join(file);
  resolved_.emplace(file, path);
  return path;
}

SurfaceRef ImageCache::load(const std::string& path) {
  if (SurfaceRef s = lru_.find(path)) {
    decodedUse_[path] = true;
    return s;
  }
  auto failed = failed_.find(path);
  ImageCache::FileState now = fileState(path);
  if (failed != failed_.end()) {
    const FileState& then = failed->second;
    if (then.exists == now.exists && then.mtime == now.mtime && then.size == now.size) return {};
    failed_.erase(failed);
  }
  std::string bytes;
  SurfaceRef s;
  if (now.exists && readFile(path, bytes)) s = decodePicture(bytes);
  ++decodes_;
  if (!s) {
    if (failed_.size() >= kMaxFailed) failed_.clear();
    failed_[path] = now;
    return {};
  }
  lru_.store(path, s);
  if (decodedUse_.size() >= kMaxFailed) decodedUse_.clear();  // the LRU still bounds them
  decodedUse_[path] = true;
  return s;
}

SurfaceRef ImageCache::picture(const std::string& file, BaseDir dir) {
  if (file.empty()) return {};
  return load(resolve(file, dir));
}

SurfaceRef ImageCache::scaled(const std::string& file, BaseDir dir, int w, int h,
                              const Color* tint) {
  if (file.empty() || w <= 0 || h <= 0) return {};
  std::string path = resolve(file, dir);
  std::string key = path + '\n' + std::to_string(w) + 'x' + std::to_string(h) + tintKey(tint);
  if (SurfaceRef s = lru_.find(key)) return s;
  SurfaceRef src = load(path);
  if (!src) return {};
  SurfaceRef out = (src.width() == w && src.height() == h) ? src : rescaled(src, w, h);
  if (out && tint) out = tinted(out, *tint);
  if (!out) return {};
  if (out.get() != src.get()) {
    ++rescales_;
    lru_.store(key, out);
  }
  return out;
}

void ImageCache::endFrame() {
  for (auto it = decodedUse_.begin(); it != decodedUse_.end();) {
    if (it->second) {
      it->second = false;
      ++it;
    } else {
      lru_.erase(it->first);
      it = decodedUse_.erase(it);
    }
  }
}

bool ImageCache::draw(cairo_t* cr, const std::string& file, BaseDir dir, const Bounds& box,
                      const Color* tint, double alpha) {
  double bw = box.width(), bh = box.height();
  if (file.empty()) return true;  // nothing asked for
  if (!(bw > 0 && bh > 0 && alpha > 0) || !std::isfinite(bw) || !std::isfinite(bh)) return true;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0) {
    double x0 = m.xx * box.xMin + m.x0, y0 = m.yy * box.yMin + m.y0;
    long long w = std::llround(m.xx * bw), h = std::llround(m.yy * bh);
    if (w <= 0 || h <= 0) return true;
    if (w <= kMaxSide && h <= kMaxSide &&
        w * h * 4 <= static_cast<long long>(lru_.budget()) / kMaxScaledShare) {
      SurfaceRef s = scaled(file, dir, static_cast<int>(w), static_cast<int>(h), tint);
      if (!s) return false;
      double ox = std::round(x0), oy = std::round(y0);
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, s.get(), ox, oy);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, ox, oy, static_cast<double>(w), static_cast<double>(h));
      if (alpha >= 1) {
        cairo_fill(cr);
      } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
      }
      cairo_restore(cr);
      return true;
    }
  }
  // Rotated, mirrored or huge: draw the whole picture through a scaling pattern.
  SurfaceRef src = picture(file, dir);
  if (!src) return false;
  if (tint) {
    src = scaled(file, dir, src.width(), src.height(), tint);
    if (!src) return false;
  }
  cairo_save(cr);
  cairo_rectangle(cr, box.xMin, box.yMin, bw, bh);
  cairo_clip(cr);
  cairo_translate(cr, box.xMin, box.yMin);
  cairo_scale(cr, bw / src.width(), bh / src.height());
  cairo_set_source_surface(cr, src.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, std::min(alpha, 1.0));
  cairo_restore(cr);
  return true;
}

}  // namespace korva::render
