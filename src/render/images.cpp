#include "render/images.h"

#include <stb/stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/file_checks.h"
#include "platform/thread_priority.h"

namespace korva::render {
namespace {

constexpr int kMaxSide = kMaxPictureSide;
constexpr long long kMaxPixels = kMaxPicturePixels;
constexpr long long kMaxFileBytes = 64LL << 20;
// A drawn copy takes at most this share of the budget, so that others fit beside it; a bigger
// drawn size is scaled from the decode as it is drawn.
constexpr long long kMaxScaledShare = 2;
// Pictures asked for ahead of their draws take at most this share of the budget while on their
// way, so that a long list does not queue pictures that would only push each other out.
constexpr std::size_t kMaxAheadShare = 2;
// Failed paths remembered at most; names come from the service.
constexpr std::size_t kMaxFailed = 4096;
// Decoding threads: a picture or two at a time is what a frame needs, and one core is left to
// the event thread.
int pictureWorkerCount() {
  static const int count = std::clamp(usableCores() - 1, 1, 2);
  return count;
}

thread_local std::size_t tDecodes = 0;
// The default budget, in phone screens of pixels: what is in view and half a screen more. The
// pictures of a screen's rows cover much less than the screen, so this holds those in view and
// those decoded ahead of a scroll; what leaves it decodes again, off the event thread.
constexpr double kBudgetScreens = 1.5;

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

std::size_t decodesOnThisThread() {
  return tDecodes;
}

SurfaceRef decodePicture(const std::string& bytes) {
  ++tDecodes;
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
  cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  if (cairo_format_stride_for_width(format, w) != w * 4) {
    stbi_image_free(rgba);
    return {};
  }
  // The decoder's pixels become the surface's, premultiplied in place: no second copy of a
  // picture that may be several megabytes.
  auto* px = reinterpret_cast<std::uint32_t*>(rgba);
  for (long long i = 0, n = static_cast<long long>(w) * h; i < n; ++i) {
    const stbi_uc* sp = rgba + 4 * i;
    unsigned a = sp[3];
    unsigned r = (sp[0] * a + 127) / 255, g = (sp[1] * a + 127) / 255, b = (sp[2] * a + 127) / 255;
    px[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(rgba, format, w, h, w * 4);
  static const cairo_user_data_key_t kPixels{};
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kPixels, rgba, stbi_image_free) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    stbi_image_free(rgba);
    return {};
  }
  return SurfaceRef::adopt(surface);
}

std::string variantName(const std::string& file, const std::string& suffix) {
  std::size_t slash = file.find_last_of('/');
  std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

// The decoding threads. Jobs asked for by a draw go before those asked for ahead of one.
// The workers run below the event thread, so the event thread never waits for a lock that one
// of them holds: a worker that the scheduler set aside while holding it would stall the frame.
// What the event thread cannot hand over at once waits in its own outbox for the next call; a
// semaphore, which never blocks its poster, wakes the workers.
class PictureWorkers {
 public:
  struct Job {
    std::string key, path;
    int w = 0, h = 0;  // 0 x 0: the picture as it is
    bool tinted = false;
    Color tint;
    bool ahead = false;
    std::size_t bytes = 0;  // of the copy, for the budget of jobs asked for ahead
    std::uint64_t order = 0;
  };
  struct Result {
    Job job;
    SurfaceRef surface;  // empty when the file is missing or does not decode
    ImageCache::FileState file{};
    bool decoded = false, rescaled = false;
  };

  ~PictureWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    queued_.release(static_cast<std::ptrdiff_t>(threads_.size()));
    for (auto& t : threads_) t.join();
  }

  void submit(Job job) {
    outbox_.push_back(std::move(job));
    handOver(false);
  }
  // Moves a job asked for ahead to the front of the queue: a draw waits for it now.
  void promote(const std::string& key) {
    for (Job& job : outbox_)
      if (job.key == key) {
        job.ahead = false;
        return;
      }
    promotions_.push_back(key);
    handOver(false);
  }
  // Moves the finished jobs' results to `out`; nothing when a worker holds the queues now.
  void take(std::vector<Result>& out) {
    handOver(false);
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (auto& r : done_) out.push_back(std::move(r));
    done_.clear();
  }
  // Hands over what waits in the outbox if no worker holds the queues now.
  void flush() { handOver(false); }
  // Blocks until every job given is done (headless runs and tests).
  void waitIdle() {
    handOver(true);
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return unfinished_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::counting_semaphore<> queued_{0};  // one count a job queued, one a thread on stopping
  std::deque<Job> urgent_, ahead_;
  std::vector<Result> done_;
  std::vector<std::thread> threads_;
  std::size_t unfinished_ = 0, busy_ = 0;
  bool stop_ = false;
  // The event thread's own: jobs and promotions not yet handed over.
  std::vector<Job> outbox_;
  std::vector<std::string> promotions_;

  // Hands the outbox to the workers: at once when `wait`, else only if the lock is free.
  void handOver(bool wait) {
    if (outbox_.empty() && promotions_.empty()) return;
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (wait) {
      lock.lock();
    } else if (!lock.try_lock()) {
      return;
    }
    for (const std::string& key : promotions_)
      for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if (it->key != key) continue;
        it->ahead = false;
        urgent_.push_back(std::move(*it));
        ahead_.erase(it);
        break;
      }
    promotions_.clear();
    const auto given = static_cast<std::ptrdiff_t>(outbox_.size());
    for (Job& job : outbox_) (job.ahead ? ahead_ : urgent_).push_back(std::move(job));
    outbox_.clear();
    unfinished_ += static_cast<std::size_t>(given);
    while (threads_.size() < static_cast<std::size_t>(pictureWorkerCount()) &&
           threads_.size() < urgent_.size() + ahead_.size() + busy_)
      threads_.emplace_back([this] { work(); });
    lock.unlock();
    if (given > 0) queued_.release(given);
  }

  void work() {
    runBelowEventThread();
    while (true) {
      queued_.acquire();
      std::unique_lock<std::mutex> lock(mutex_);
      if (stop_) return;
      if (urgent_.empty() && ahead_.empty()) continue;  // not expected: one count a job
      std::deque<Job>& queue = urgent_.empty() ? ahead_ : urgent_;
      Job job = std::move(queue.front());
      queue.pop_front();
      ++busy_;
      lock.unlock();
      Result r = run(std::move(job));
      lock.lock();
      --busy_;
      done_.push_back(std::move(r));
      if (--unfinished_ == 0) idle_.notify_all();
    }
  }

  static Result run(Job job) {
    Result r;
    r.file = fileState(job.path);
    std::string bytes;
    SurfaceRef s;
    if (r.file.exists && readFile(job.path, bytes)) s = decodePicture(bytes);
    r.decoded = true;
    if (s && job.w > 0 && job.h > 0 && (s.width() != job.w || s.height() != job.h)) {
      s = rescaled(s, job.w, job.h);
      r.rescaled = true;
    }
    if (s && job.tinted) s = tinted(s, job.tint);
    r.surface = std::move(s);
    r.job = std::move(job);
    return r;
  }
};

ImageCache::ImageCache(Directories dirs, double pixelScale)
    : ImageCache(
          std::move(dirs), pixelScale,
          static_cast<std::size_t>(kBudgetScreens * static_cast<double>(screenBytes(pixelScale)))) {
}

ImageCache::ImageCache(Directories dirs, double pixelScale, std::size_t byteBudget)
    : dirs_(std::move(dirs)),
      scale_(pixelScale > 0 ? pixelScale : 1),
      lru_(byteBudget),
      workers_(std::make_unique<PictureWorkers>()) {}

ImageCache::~ImageCache() {
  if (pictureHints() == this) setPictureHints(nullptr);
}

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
  if (resolved_.size() >= kMaxFailed) resolved_.clear();
  resolved_.emplace(file, path);
  return path;
}

bool ImageCache::failedBefore(const std::string& path) {
  auto failed = failed_.find(path);
  if (failed == failed_.end()) return false;
  FileState now = fileState(path), then = failed->second;
  if (then.exists == now.exists && then.mtime == now.mtime && then.size == now.size) return true;
  failed_.erase(failed);
  return false;
}

bool ImageCache::request(const std::string& key, const std::string& path, int w, int h,
                         const Color* tint, bool ahead) {
  if (auto found = pending_.find(key); found != pending_.end()) {
    if (!ahead && found->second) {
      found->second = false;
      aheadBytes_ -=
          std::min(aheadBytes_, static_cast<std::size_t>(std::max(w, 1)) * std::max(h, 1) * 4);
      workers_->promote(key);
    }
    return true;
  }
  if (failedBefore(path)) return false;
  std::size_t bytes = static_cast<std::size_t>(std::max(w, 1)) * std::max(h, 1) * 4;
  if (ahead) {
    if (aheadBytes_ + bytes > lru_.budget() / kMaxAheadShare) return true;
    aheadBytes_ += bytes;
  }
  PictureWorkers::Job job;
  job.key = key;
  job.path = path;
  job.w = w, job.h = h;
  if (tint) job.tinted = true, job.tint = *tint;
  job.ahead = ahead;
  job.bytes = bytes;
  job.order = ++asked_;
  pending_.emplace(key, ahead);
  workers_->submit(std::move(job));
  return true;
}

bool ImageCache::recheckMissing() {
  constexpr int kPerCall = 4;
  bool changed = false;
  auto it = failed_.upper_bound(recheckFrom_);
  for (int n = 0; n < kPerCall && !failed_.empty(); ++n) {
    if (it == failed_.end()) it = failed_.begin();
    FileState now = fileState(it->first), then = it->second;
    recheckFrom_ = it->first;
    if (then.exists != now.exists || then.mtime != now.mtime || then.size != now.size) {
      it = failed_.erase(it);
      changed = true;
    } else {
      ++it;
    }
    if (static_cast<std::size_t>(n + 1) >= failed_.size()) break;
  }
  return changed;
}

void ImageCache::collect() {
  if (pending_.empty()) return;
  std::vector<PictureWorkers::Result> results;
  workers_->take(results);
  std::sort(results.begin(), results.end(),
            [](const auto& a, const auto& b) { return a.job.order < b.job.order; });
  for (auto& r : results) {
    const PictureWorkers::Job& job = r.job;
    auto found = pending_.find(job.key);
    if (found != pending_.end()) {
      if (found->second) aheadBytes_ -= std::min(aheadBytes_, job.bytes);
      pending_.erase(found);
    }
    if (r.decoded) ++decodes_;
    if (r.rescaled) ++rescales_;
    if (!r.surface) {
      if (failed_.size() >= kMaxFailed) failed_.clear();
      failed_[job.path] = r.file;
      continue;
    }
    lru_.store(job.key, r.surface);
    std::string family = job.path + '\n' + (job.tinted ? tintKey(&job.tint) : "");
    if (latest_.size() >= kMaxFailed) latest_.clear();
    latest_[family] = job.key;
  }
}

void ImageCache::waitIdle() {
  while (!pending_.empty()) {
    workers_->waitIdle();
    collect();
  }
}

void ImageCache::endFrame() {
  workers_->flush();
  lru_.nextFrame();
}

SurfaceRef ImageCache::standIn(const std::string& path, const Color* tint) {
  auto found = latest_.find(path + '\n' + tintKey(tint));
  if (found == latest_.end()) return {};
  SurfaceRef s = lru_.find(found->second);
  if (!s) latest_.erase(found);
  return s;
}

namespace {
std::string copyKey(const std::string& path, long long w, long long h, const Color* tint) {
  return path + '\n' + std::to_string(w) + 'x' + std::to_string(h) + tintKey(tint);
}

// Draws a whole picture to fill `box` through a scaling pattern.
void drawScaled(cairo_t* cr, const SurfaceRef& src, const Bounds& box, double alpha) {
  cairo_save(cr);
  cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
  cairo_clip(cr);
  cairo_translate(cr, box.xMin, box.yMin);
  cairo_scale(cr, box.width() / src.width(), box.height() / src.height());
  cairo_set_source_surface(cr, src.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, std::min(alpha, 1.0));
  cairo_restore(cr);
}
}  // namespace

void ImageCache::prepare(const std::string& file, BaseDir dir, int w, int h, const Color* tint) {
  if (file.empty() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
      static_cast<long long>(w) * h * 4 > static_cast<long long>(lru_.budget()) / kMaxScaledShare)
    return;
  std::string path = resolve(file, dir);
  std::string key = copyKey(path, w, h, tint);
  if (lru_.contains(key)) return;
  request(key, path, w, h, tint, true);
}

void ImageCache::pictureNamed(const Image& image) {
  prepare(image.file, image.baseDir, static_cast<int>(std::llround(image.width() * scale_)),
          static_cast<int>(std::llround(image.height() * scale_)),
          image.hasTint ? &image.tint.get() : nullptr);
}

ImageCache::Shown ImageCache::draw(cairo_t* cr, const std::string& file, BaseDir dir,
                                   const Bounds& box, const Color* tint, double alpha) {
  double bw = box.width(), bh = box.height();
  if (file.empty()) return Shown::Drawn;  // nothing asked for
  if (!(bw > 0 && bh > 0 && alpha > 0) || !std::isfinite(bw) || !std::isfinite(bh))
    return Shown::Drawn;
  if (!onlyOnWait_) collect();
  std::string path = resolve(file, dir);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0) {
    double x0 = m.xx * box.xMin + m.x0, y0 = m.yy * box.yMin + m.y0;
    long long w = std::llround(m.xx * bw), h = std::llround(m.yy * bh);
    if (w <= 0 || h <= 0) return Shown::Drawn;
    if (w <= kMaxSide && h <= kMaxSide &&
        w * h * 4 <= static_cast<long long>(lru_.budget()) / kMaxScaledShare) {
      std::string key = copyKey(path, w, h, tint);
      SurfaceRef s = lru_.find(key);
      if (!s) {
        if (!request(key, path, static_cast<int>(w), static_cast<int>(h), tint, false))
          return Shown::Missing;
        if (SurfaceRef other = standIn(path, tint)) drawScaled(cr, other, box, alpha);
        return Shown::Pending;
      }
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
      return Shown::Drawn;
    }
  }
  // Rotated, mirrored or huge: the whole picture through a scaling pattern.
  std::string key = copyKey(path, 0, 0, tint);
  SurfaceRef src = lru_.find(key);
  if (!src) {
    if (!request(key, path, 0, 0, tint, false)) return Shown::Missing;
    if (SurfaceRef other = standIn(path, tint)) drawScaled(cr, other, box, alpha);
    return Shown::Pending;
  }
  drawScaled(cr, src, box, alpha);
  return Shown::Drawn;
}

}  // namespace korva::render
