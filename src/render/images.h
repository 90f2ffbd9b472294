// Pictures for drawing: PNG and JPEG files decoded into premultiplied ARGB32 surfaces and
// scaled (and tinted) to the size they are drawn at, by a small pool of worker threads, never
// by the thread that draws. A picture is asked for as soon as it is known to be needed (an
// image object names it at a size, or it comes near the visible part of a scroll view) and
// again by the draw that needs it; until it is ready the draw shows nothing there (or another
// copy of it, scaled, while its drawn size changes) and says so, and the frame after it is
// ready shows it. The copies are kept in one LRU cache bounded by bytes of pixels, which never
// lets go of a copy drawn in the current frame. Resource files are picked by the scale variants
// of the app's configuration (e.g. "@2x" from a pixel scale of 1.5).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/services.h"
#include "platform/types.h"
#include "render/surface_lru.h"

namespace korva::render {

// Decodes PNG or JPEG bytes into a premultiplied ARGB32 surface (RGB24 when every pixel is
// opaque); empty when they are not a picture (or an unreasonably large one).
SurfaceRef decodePicture(const std::string& bytes);
// How many pictures the calling thread has decoded so far.
std::size_t decodesOnThisThread();

// The file name of a picture's scale variant: "a/b.png" + "@2x" gives "a/b@2x.png".
std::string variantName(const std::string& file, const std::string& suffix);

class PictureWorkers;

class ImageCache : public PictureHints {
 public:
  // What a file looked like when it failed to load, so that a changed file is tried again.
  struct FileState {
    bool exists;
    long long mtime, size;
  };
  enum class Shown {
    Drawn,    // drawn (or nothing to draw)
    Pending,  // being decoded: nothing, or a stand-in, drawn this time
    Missing,  // the file is missing or does not decode
  };

  // The default budget: two phone screens of pixels at the scale (7.7 MiB at scale 2): what
  // shows and the screen ahead of it.
  ImageCache(Directories dirs, double pixelScale);
  ImageCache(Directories dirs, double pixelScale, std::size_t byteBudget);
  ~ImageCache() override;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  double pixelScale() const { return scale_; }
  // The scale variants of the resource pictures (none at first: the base files only).
  void setVariants(std::vector<ImageVariant> variants);
  // The path a picture is read from: resource files by their best existing scale variant,
  // falling back to the base file; files of the other directories by their path.
  std::string resolve(const std::string& file, BaseDir dir);

  // Draws the picture to fill `box` (user space of `cr`) with opacity `alpha`. Under a
  // transform without rotation it blits the copy of the drawn size, aligned to pixels; else it
  // draws the whole picture through a scaling pattern.
  Shown draw(cairo_t* cr, const std::string& file, BaseDir dir, const Bounds& box,
             const Color* tint, double alpha);
  // Asks for the copy of `w` x `h` pixels ahead of its draw (no-op when it is ready, on its
  // way or failed).
  void prepare(const std::string& file, BaseDir dir, int w, int h, const Color* tint);
  // An image object named a picture at a size (points): prepares it at this scale.
  void pictureNamed(const Image& image) override;

  // Takes the pictures the workers have finished, in the order they were asked for (done by
  // every draw as well, unless `onlyOnWait`: then only waitIdle takes them, so that what a
  // frame shows never depends on how fast the workers were).
  void collect();
  void collectOnlyOnWait(bool onlyOnWait) { onlyOnWait_ = onlyOnWait; }
  // Waits until every picture asked for is decoded, then takes them.
  void waitIdle();
  std::size_t pending() const { return pending_.size(); }
  // Looks again at a few of the files that failed (in turn, a few a call): true when one has
  // changed since, and may now show where it was missing.
  bool recheckMissing();
  // Ends a frame: the copies drawn in the next one are those kept from then on.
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
  SurfaceLru lru_;  // copies by key: path, size (0 x 0 for the picture as it is) and tint
  std::unordered_map<std::string, std::string> resolved_;  // resource file -> path
  std::map<std::string, FileState> failed_;                // path -> file state when it failed
  std::string recheckFrom_;                                // where recheckMissing goes on
  std::unordered_map<std::string, bool> pending_;        // keys asked of the workers -> asked ahead
  std::unordered_map<std::string, std::string> latest_;  // path and tint -> newest copy's key
  std::size_t aheadBytes_ = 0;                           // pixels asked for ahead of draws
  std::uint64_t asked_ = 0;                              // jobs asked for so far
  bool onlyOnWait_ = false;
  std::unique_ptr<PictureWorkers> workers_;

  // Whether the path failed before and has not changed since.
  bool failedBefore(const std::string& path);
  // Asks the workers for a copy unless it is on its way; false when the path failed.
  bool request(const std::string& key, const std::string& path, int w, int h, const Color* tint,
               bool ahead);
  // A copy of the same picture and tint in another size, to stand in while the right one is
  // decoded.
  SurfaceRef standIn(const std::string& path, const Color* tint);
};

}  // namespace korva::render
