// Counted references to cairo surfaces and an LRU of them bounded by bytes.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace korva::render {

// A counted reference to a cairo image surface (null when empty).
class SurfaceRef {
 public:
  SurfaceRef() = default;
  // Takes over one reference of `s`.
  static SurfaceRef adopt(cairo_surface_t* s);
  SurfaceRef(const SurfaceRef& o);
  SurfaceRef(SurfaceRef&& o) noexcept;
  SurfaceRef& operator=(SurfaceRef o) noexcept;
  ~SurfaceRef();
  cairo_surface_t* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }
  int width() const;
  int height() const;
  std::size_t bytes() const;

 private:
  cairo_surface_t* s_ = nullptr;
};

// A new image surface, empty when cairo cannot make one of that size.
SurfaceRef newSurface(cairo_format_t format, int w, int h);

// The pixels of `spare`, a surface that nothing else holds and that has a mapping of its own,
// as a surface of `format` and `w` x `h` pixels: when those rows fit the mapping and fill at
// least three quarters of it, the mapping is kept instead of unmapping one and mapping another;
// its pixels are left as they were. Empty (and `spare` untouched) when they do not fit.
SurfaceRef reusePixels(SurfaceRef&& spare, cairo_format_t format, int w, int h);

// The bytes of one phone screen (375 x 667 points) of 32-bit pixels at a pixel scale: the unit
// that the caches' budgets are counted in (about 3.8 MiB at scale 2).
std::size_t screenBytes(double pixelScale);

class SurfaceLru {
 public:
  explicit SurfaceLru(std::size_t budget) : budget_(budget) {}
  // The surface under `key` (now the most recent), empty when absent.
  SurfaceRef find(const std::string& key);
  bool contains(const std::string& key) const { return index_.count(key) > 0; }
  // Stores a surface and drops the least recent ones beyond the budget; the one just stored
  // stays even when it alone exceeds it, and so do those found since the last nextFrame (once
  // frames are counted): what a frame draws is not let go while it draws.
  void store(const std::string& key, const SurfaceRef& s);
  // Starts counting frames, or the next frame.
  void nextFrame() { ++frame_; }
  // Drops the surface under `key`, if any.
  void erase(const std::string& key);
  std::size_t bytes() const { return bytes_; }
  std::size_t budget() const { return budget_; }
  std::size_t size() const { return lru_.size(); }

 private:
  struct Entry {
    std::string key;
    SurfaceRef surface;
    std::uint64_t frame = 0;  // when last found or stored
  };
  using List = std::list<Entry>;
  std::size_t budget_, bytes_ = 0;
  std::uint64_t frame_ = 0;  // 0: frames are not counted
  List lru_;                 // most recent first
  std::unordered_map<std::string, List::iterator> index_;
};

}  // namespace korva::render
