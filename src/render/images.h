// Pictures for drawing: PNG and JPEG files decoded into premultiplied ARGB32 surfaces, kept
// with their pre-scaled (and tinted) copies in one LRU cache bounded by bytes. Once a picture
// shows only through copies of a size drawn before, its full decode is let go at the end of the
// frame (a picture whose drawn size changes every frame keeps it). Resource files are picked by
// the scale variants of the app's configuration (e.g. "@2x" from a pixel scale of 1.5).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services.h"
#include "platform/types.h"
#include "render/surface_lru.h"

namespace korva::render {

// Decodes PNG or JPEG bytes into a premultiplied ARGB32 surface (RGB24 when every pixel is
// opaque); empty when they are not a picture (or an unreasonably large one).
SurfaceRef decodePicture(const std::string& bytes);

// The file name of a picture's scale variant: "a/b.png" + "@2x" gives "a/b@2x.png".
std::string variantName(const std::string& file, const std::string& suffix);

class ImageCache {
 public:
  // What a file looked like when it failed to load, so that a changed file is tried again.
  struct FileState {
    bool exists;
    long long mtime, size;
  };

  // The default budget: three phone screens of pixels at the scale (11.5 MiB at scale 2).
  ImageCache(Directories dirs, double pixelScale);
  ImageCache(Directories dirs, double pixelScale, std::size_t byteBudget);

  double pixelScale() const { return scale_; }
  // The scale variants of the resource pictures (none at first: the base files only).
  void setVariants(std::vector<ImageVariant> variants);
  // The path a picture is read from: resource files by their best existing scale variant,
  // falling back to the base file; files of the other directories by their path.
  std::string resolve(const std::string& file, BaseDir dir);
  // The decoded picture; empty when the file is missing or does not decode.
  SurfaceRef picture(const std::string& file, BaseDir dir);
  // The picture scaled to w x h pixels, its colours multiplied by `tint` when given.
  SurfaceRef scaled(const std::string& file, BaseDir dir, int w, int h, const Color* tint);

  // Draws the picture to fill `box` (user space of `cr`) with opacity `alpha`. Under a
  // transform without rotation it blits a cached copy of the drawn size, aligned to pixels.
  // False when the picture is missing or does not decode.
  bool draw(cairo_t* cr, const std::string& file, BaseDir dir, const Bounds& box, const Color* tint,
            double alpha);
  // Ends a frame: drops the full decodes that nothing drawn since the last call needed.
  void endFrame();

  std::size_t bytes() const { return lru_.bytes(); }
  std::size_t budget() const { return lru_.budget(); }
  std::size_t decodes() const { return decodes_; }
  std::size_t rescales() const { return rescales_; }

 private:
  Directories dirs_;
  double scale_;
  std::vector<ImageVariant> variants_;  // by minScale, highest first
  std::size_t decodes_ = 0, rescales_ = 0;
  SurfaceLru lru_;  // decoded pictures and their drawn copies
  std::unordered_map<std::string, std::string> resolved_;  // resource file -> path
  std::unordered_map<std::string, FileState> failed_;      // path -> file state when it failed
  std::unordered_map<std::string, bool> decodedUse_;       // decoded path -> needed this frame

  SurfaceRef load(const std::string& path);
};

}  // namespace korva::render
