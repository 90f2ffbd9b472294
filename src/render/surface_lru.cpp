#include "render/surface_lru.h"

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

SurfaceRef newSurface(cairo_format_t format, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  return SurfaceRef::adopt(s);
}

SurfaceRef SurfaceLru::find(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return {};
  lru_.splice(lru_.begin(), lru_, it->second);
  return it->second->surface;
}

void SurfaceLru::store(const std::string& key, const SurfaceRef& s) {
  auto old = index_.find(key);
  if (old != index_.end()) {
    bytes_ -= old->second->surface.bytes();
    lru_.erase(old->second);
    index_.erase(old);
  }
  lru_.push_front(Entry{key, s});
  index_[key] = lru_.begin();
  bytes_ += s.bytes();
  while (bytes_ > budget_ && lru_.size() > 1) {
    Entry& last = lru_.back();
    bytes_ -= last.surface.bytes();
    index_.erase(last.key);
    lru_.pop_back();
  }
}

}  // namespace korva::render
