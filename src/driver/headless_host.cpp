/*
 * Builds a runtime from a device profile, recorders and wrapped network services, then steps it
 * frame by frame on the virtual clock. The constructor fills one Services record and moves it into
 * the runtime, while the host keeps shared pointers to the parts that scripts steer. Each pass of
 * advance gives running transfers time to finish, lets earlier answers through, runs the caller's
 * hook and only then steps the frame. Shots come from a renderer that is made at the first one and
 * then kept.
 */
#include "driver/headless_host.h"

#include <pango/pangocairo.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "platform/device_profiles.h"
#include "render/png_shot.h"
#include "render/text_layout.h"

namespace korva::driver {

HeadlessHost::HeadlessHost(HeadlessConfig config) : config_(std::move(config)) {
  auto device = deviceProfile(config_.device);
  if (!device) throw std::invalid_argument("unknown device profile: " + config_.device);
  // Zero keeps the profile's scale. The range test is negated as a whole so that NaN, which fails
  // both comparisons, is rejected too.
  if (config_.scale != 0) {
    if (!(config_.scale >= 0.5 && config_.scale <= 8))
      throw std::invalid_argument("the pixel scale must be between 0.5 and 8");
    device->pixelScale = config_.scale;
  }
  device->isSimulator = config_.simulator;
  if (config_.today) {
    LocalDate today = *config_.today;
    // The date is captured by value, so it stays the same however long the run lasts.
    device->localDate = [today] { return today; };
  } else {
    device->localDate = [] {
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    };
  }

  Services s;
  if (config_.dataDir.empty()) {
    temp_ = std::make_unique<headless::TempDirs>(config_.resourceDir);
    s.dirs = temp_->dirs();
  } else {
    s.dirs = headless::dataDirectories(config_.dataDir, config_.resourceDir);
  }
  http_ = std::make_shared<HoldingHttpClient>(config_.http, /*inStartOrder=*/true);
  prober_ = std::make_shared<SwitchProber>(config_.prober);
  push_ = std::make_shared<headless::RecordingPush>(device->platformName, config_.pushToken);
  s.text = std::make_shared<render::PangoTextMeasurer>();
  // The wrapper exists even without a client, because holds() dereferences it; the runtime then
  // gets null, and advance skips its network step.
  s.http = config_.http ? http_ : nullptr;
  s.prober = prober_;
  s.native = std::make_shared<headless::RecordingNative>();
  webViews_ = std::make_shared<web::WebViews>(true);
  s.webViews = webViews_;
  s.push = push_;
  s.analytics = std::make_shared<headless::RecordingAnalytics>();
  s.device = *device;
  runtime_ = std::make_unique<Runtime>(std::move(s));
  runtime_->random().seed(config_.seed);
  if (!config_.frameLog.empty()) frameLog_ = std::make_unique<FrameLog>(config_.frameLog);
}

HeadlessHost::~HeadlessHost() {
  // Members die in reverse order of declaration, which would destroy the runtime before the
  // renderer made from its directories. These resets turn that order round, and temp_, declared
  // earlier, outlives both.
  renderer_.reset();
  runtime_.reset();
}

bool HeadlessHost::advance(double ms, const std::function<void(double)>& beforeFrame) {
  Runtime& rt = *runtime_;
  Ticks start = rt.now();
  // Waits add up in target_, so a remainder shorter than a frame carries over to the next call. If
  // a frame took 16 ms, a first wait of 10 ms would step nothing and a second would reach 20 ms
  // and step one.
  target_ = std::max(target_, start) + msToTicks(ms);
  while (rt.now() + kTicksPerFrame <= target_) {
    if (rt.exitRequested()) return false;
    // The network is instant in virtual time: what was started is finished before the frame.
    // What the frame starts answers only then: never in the same frame, however fast.
    if (auto& http = rt.services().http) {
      if (http->pending() > 0) http->waitIdle(config_.networkWaitMs);
      http->deliverOnlyEarlierRequests();
    }
    // The hook gets the time at which this frame will end, so its first value is one frame's
    // length and not 0.
    if (beforeFrame) beforeFrame(ticksToMs(rt.now() + kTicksPerFrame - start));
    auto began = std::chrono::steady_clock::now();
    rt.stepFrame();
    if (frameLog_) {
      // Only stepFrame is timed, on the real clock, while the time column is virtual. Nothing is
      // presented here, hence the 0.
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
              .count();
      frameLog_->write(rt.nowMs(), ms, 0, "update");
    }
    frameDone();
  }
  return !rt.exitRequested();
}

void HeadlessHost::settle() {
  if (renderer_) renderer_->images().waitIdle();
}

namespace {

// The corner mark of a page in a shot: the page is the headless stand-in's rendering, a preview
// of what the system's web engine shows. Drawn in shots only, over the page's shown box.
void previewMark(cairo_t* cr, double scale, const Bounds& page) {
  constexpr double kSize = 9, kPadX = 5, kPadY = 2, kInset = 6;
  PangoLayout* l = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("Roboto,DejaVu Sans Bold");
  pango_font_description_set_absolute_size(desc, kSize * scale * PANGO_SCALE);
  pango_layout_set_font_description(l, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(l, "vista previa", -1);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(l, &tw, &th);
  double w = tw + 2 * kPadX * scale, h = th + 2 * kPadY * scale;
  double x = page.xMax * scale - kInset * scale - w, y = page.yMax * scale - kInset * scale - h;
  // A page too small to hold the mark with its inset gets none.
  if (x >= page.xMin * scale && y >= page.yMin * scale) {
    double r = h / 2;
    cairo_save(cr);
    // A pill: the right half circle runs from top to bottom, the left one back up, and cairo joins
    // them with straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, G_PI / 2);
    cairo_arc(cr, x + r, y + r, r, G_PI / 2, 3 * G_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_move_to(cr, x + kPadX * scale, y + kPadY * scale);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
  }
  g_object_unref(l);
}

}  // namespace

bool HeadlessHost::saveShot(const std::string& file, std::string& error) {
  if (!renderer_) {
    renderer_ = std::make_unique<render::Renderer>(runtime_->dirs(), runtime_->device().pixelScale);
    // Shots show every picture, however fast it was decoded: identical runs, identical pixels.
    renderer_->images().collectOnlyOnWait(true);
    renderer_->images().setVariants(config_.imageVariants);
  }
  double scale = renderer_->pixelScale();
  if (render::writeShot(*runtime_, *renderer_, file, [this, scale](cairo_t* cr) {
        webViews_->draw(cr, scale);
        for (const auto& view : webViews_->views())
          if (auto shown = view->shownBounds()) previewMark(cr, scale, *shown);
      }))
    return true;
  error = "cannot write the shot " + file;
  return false;
}

}  // namespace korva::driver
