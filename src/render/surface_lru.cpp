#include "render/surface_lru.h"

#include <sys/mman.h>

#include <cmath>
#include <utility>

namespace korva::render {

SurfaceRef SurfaceRef::adopt(cairo_surface_t* s) {
  SurfaceRef r;
  r.s_ = s;
  return r;
}
SurfaceRef::SurfaceRef(const SurfaceRef& o) : s_(o.s_ ? cairo_surface_reference(o.s_) : nullptr) {}
SurfaceRef::SurfaceRef(SurfaceRef&& o) noexcept : s_(o.s_) {
  o.s_ = nullptr;
}
SurfaceRef& SurfaceRef::operator=(SurfaceRef o) noexcept {
  std::swap(s_, o.s_);
  return *this;
}
SurfaceRef::~SurfaceRef() {
  if (s_) cairo_surface_destroy(s_);
}
int SurfaceRef::width() const {
  return s_ ? cairo_image_surface_get_width(s_) : 0;
}
int SurfaceRef::height() const {
  return s_ ? cairo_image_surface_get_height(s_) : 0;
}
std::size_t SurfaceRef::bytes() const {
  return s_ ? static_cast<std::size_t>(cairo_image_surface_get_stride(s_)) * height() : 0;
}

namespace {

// Pixels of this many bytes and more get a mapping of their own.
constexpr long long kMappedBytes = 128 * 1024;

struct Mapping {
  void* data;
  std::size_t bytes;
};

const cairo_user_data_key_t kMappingKey{};

void unmap(void* mapping) {
  auto* m = static_cast<Mapping*>(mapping);
  if (m->data) munmap(m->data, m->bytes);
  delete m;
}

// A surface over the pixels of `m`, which it unmaps when it goes.
cairo_surface_t* surfaceOver(Mapping* m, cairo_format_t format, int w, int h, int stride) {
  cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(m->data),
                                                           format, w, h, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kMappingKey, m, unmap) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    unmap(m);
    return nullptr;
  }
  return s;
}

// A surface whose pixels are a private mapping (zeroed, as cairo's own are), unmapped when the
// surface goes: cached pictures, tiles and rasters come and go in any order, and each gives its
// memory back to the system at once instead of leaving a hole in the heap. Every page of such
// pixels is written before it is read, so they are all faulted in by the mapping itself: one
// system call rather than a fault for each page in the middle of the drawing.
cairo_surface_t* mappedSurface(cairo_format_t format, int w, int h, int stride) {
  std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (data == MAP_FAILED) return nullptr;
  return surfaceOver(new Mapping{data, bytes}, format, w, h, stride);
}

}  // namespace

SurfaceRef newSurface(cairo_format_t format, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  int stride = cairo_format_stride_for_width(format, w);
  if (stride > 0 && static_cast<long long>(stride) * h >= kMappedBytes)
    return SurfaceRef::adopt(mappedSurface(format, w, h, stride));
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  return SurfaceRef::adopt(s);
}

SurfaceRef reusePixels(SurfaceRef&& spare, cairo_format_t format, int w, int h) {
  cairo_surface_t* old = spare.get();
  int stride = cairo_format_stride_for_width(format, w);
  if (!old || cairo_surface_get_reference_count(old) != 1 || stride <= 0 || h <= 0) return {};
  auto* m = static_cast<Mapping*>(cairo_surface_get_user_data(old, &kMappingKey));
  // The rows must fit the mapping, and use most of it: a much bigger one is not held for them.
  const std::size_t needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  if (!m || !m->data || needed > m->bytes || needed < m->bytes / 4 * 3) return {};
  if (cairo_image_surface_get_format(old) == format && spare.width() == w && spare.height() == h &&
      cairo_image_surface_get_stride(old) == stride)
    return std::move(spare);
  // The old surface lets go of the pixels without unmapping them; the new one owns them.
  auto* moved = new Mapping{m->data, m->bytes};
  cairo_surface_finish(old);
  m->data = nullptr;
  spare = SurfaceRef();
  return SurfaceRef::adopt(surfaceOver(moved, format, w, h, stride));
}

std::size_t screenBytes(double pixelScale) {
  double s = pixelScale > 0 ? pixelScale : 1;
  return static_cast<std::size_t>(std::ceil(375 * s) * std::ceil(667 * s) * 4);
}

SurfaceRef SurfaceLru::find(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return {};
  lru_.splice(lru_.begin(), lru_, it->second);
  it->second->frame = frame_;
  return it->second->surface;
}

void SurfaceLru::erase(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  bytes_ -= it->second->surface.bytes();
  lru_.erase(it->second);
  index_.erase(it);
}

void SurfaceLru::store(const std::string& key, const SurfaceRef& s) {
  erase(key);
  lru_.push_front(Entry{key, s, 0});
  index_[key] = lru_.begin();
  bytes_ += s.bytes();
  // The least recent go first; the one just stored and those drawn this frame stay.
  auto it = lru_.end();
  while (bytes_ > budget_ && it != std::next(lru_.begin())) {
    --it;
    if (frame_ != 0 && it->frame == frame_) continue;
    bytes_ -= it->surface.bytes();
    index_.erase(it->key);
    it = lru_.erase(it);
  }
}

}  // namespace korva::render
