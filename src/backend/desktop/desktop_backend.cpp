#include "backend/desktop/desktop_backend.h"

#include <glib-unix.h>
#include <malloc.h>

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "backend/desktop/desktop_dirs.h"
#include "platform/device_profiles.h"
#include "render/platform_overlay.h"

namespace korva::desktop {

namespace {
constexpr double kToastMs = 2000;
constexpr double kWheelPoints = 40;                // points scrolled by one wheel notch
constexpr gint64 kSilentFrameClockUs = 100000;     // a window that is not painted ticks no more
constexpr int kShotPageMs = 3000;                  // how long a shot waits for a page's picture
constexpr std::size_t kMapThreshold = 256 * 1024;  // blocks mapped on their own, at the least

LocalDate today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The platform's name of a key, "" for keys the app does not hear.
std::string keyName(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Escape:
    case GDK_KEY_BackSpace:
    case GDK_KEY_Back:
      return "back";
    case GDK_KEY_x:
    case GDK_KEY_X:
      return "x";
    default:
      return "";
  }
}

// Times the handling of one input event into the next frame's events phase.
struct EventClock {
  double& total;
  gint64 start = g_get_monotonic_time();
  ~EventClock() { total += static_cast<double>(g_get_monotonic_time() - start) / 1000.0; }
};

}  // namespace

void tuneAllocator() {
  // The network, the demo league's server and the picture decoders run on threads of their
  // own: a few arenas share the memory that any of them frees, enough that the event thread
  // seldom shares one with a decoder. A thread gets its arena at its first allocation, so this
  // is set before any thread starts.
  mallopt(M_ARENA_MAX, 4);
  // Big blocks (the bytes of a picture file, a decoder's pixels, a document) come and go with
  // their own mappings; a threshold that grows with what was freed would leave them in the heap.
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
}

void prepareProcess() {
  tuneAllocator();
  // The Cairo renderer composes the frame for less memory and time than GL on a software
  // rasteriser, and without GL the toolkit starts some 130 ms sooner (the pages render in the
  // engine's own processes either way). GSK_RENDERER or GDK_DEBUG set by the user wins.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  if (g_strcmp0(g_getenv("GSK_RENDERER"), "cairo") == 0) g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  // Where the engine's sandbox cannot start, KORVA_WEB_SANDBOX=off runs pages without it.
  if (g_strcmp0(g_getenv("KORVA_WEB_SANDBOX"), "off") == 0)
    g_setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", FALSE);
}

const char* FrameTimes::slowestPhase() const {
  const char* name = "events";
  double most = eventsMs;
  auto consider = [&](const char* n, double ms) {
    if (ms > most) name = n, most = ms;
  };
  consider("update", updateMs);
  consider("draw", drawMs);
  consider("present", presentMs);
  return name;
}

double DesktopBackend::clockMs() const {
  return static_cast<double>(g_get_monotonic_time() - startUs_) / 1000.0;
}

DesktopBackend::DesktopBackend(DesktopOptions options) : options_(std::move(options)) {
  if (!options_.device.empty() && !deviceProfile(options_.device))
    throw std::invalid_argument("unknown device profile: " + options_.device);
  if (options_.scale != 0 && !(options_.scale >= 0.5 && options_.scale <= 8))
    throw std::invalid_argument("the pixel scale must be between 0.5 and 8");
  prepareProcess();
  // The text faces load beside the toolkit's start: the measurer is the event thread's from the
  // join on (Pango's default font map is per thread, and the toolkit uses its own).
  std::jthread warm([this] {
    text_ = std::make_shared<render::PangoTextMeasurer>();
    text_->warmUp();  // before the first frame, which would otherwise load every face
  });
  if (!gtk_init_check())
    throw std::runtime_error(
        "cannot open the display (without one, run under xvfb-run -a, or --headless)");

  // The display decides the profile and the scale, unless they were asked.
  DisplayInfo display = primaryDisplay();
  WindowPlan plan = planWindow(options_.device, options_.scale, display);
  maximized_ = plan.maximized;
  if (maximized_) monitorSize_ = display.logical;
  device_ = *deviceProfile(plan.device);
  device_.isSimulator = options_.simulator;
  device_.localDate = today;
  dirs_ = desktopDirectories(options_.dataDir, options_.resourceDir);
  Size points{device_.contentWidth, device_.contentHeight};
  preferredScale_ = plan.scale;
  geometry_ = {points, display.monitorScale, preferredScale_};
  device_.pixelScale = preferredScale_;

  DesktopNative::Hooks hooks;
  hooks.toast = [](const std::string& text) {
    if (hasRuntime()) render::showToast(text, rt().nowMs() + kToastMs);
  };
  native_ = std::make_shared<DesktopNative>(std::move(hooks));
  webViews_ = std::make_shared<WebKitViews>(dirs_.caches);
  push_ = std::make_shared<DesktopPush>(device_.platformName, dirs_.caches + "/push.json");
  analytics_ = std::make_shared<DesktopAnalytics>(dirs_.caches + "/analytics.jsonl");
  buildWindow(options_.applicationId);
  warm.join();
  renderer_ = std::make_unique<render::Renderer>(dirs_, preferredScale_);
  renderer_->images().setVariants(options_.imageVariants);
  fitFrames();
  startUs_ = g_get_monotonic_time();
  lastTickUs_ = startUs_;
}

DesktopBackend::~DesktopBackend() {
  if (wakeId_) g_source_remove(wakeId_);
  for (guint id : signalIds_) g_source_remove(id);
  if (tickId_ && area_) gtk_widget_remove_tick_callback(area_, tickId_);
  if (clock_ && afterPaintId_) g_signal_handler_disconnect(clock_, afterPaintId_);
  if (clock_) g_object_unref(clock_);
  alerts_.reset();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_window_destroy(window_);
  }
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  if (app_) g_object_unref(app_);
  releaseFrames();
}

void DesktopBackend::buildWindow(const std::string& applicationId) {
  std::string id =
      g_application_id_is_valid(applicationId.c_str()) ? applicationId : kDefaultApplicationId;
  app_ = gtk_application_new(id.c_str(), G_APPLICATION_NON_UNIQUE);
  GError* error = nullptr;
  // Without a session bus the application stays local to the process, which is all it needs.
  if (!g_application_register(G_APPLICATION(app_), nullptr, &error) && error) g_error_free(error);

  window_ = GTK_WINDOW(gtk_application_window_new(app_));
  gtk_window_set_title(window_, options_.title.c_str());
  // A phone's window opens maximized (its shell shows it full screen) and as large as the
  // monitor, which is its size where nothing maximizes it.
  Size logical = maximized_ ? monitorSize_ : geometry_.logicalSize();
  if (maximized_) gtk_window_maximize(window_);
  gtk_window_set_default_size(window_, static_cast<int>(std::ceil(logical.width - 1e-6)),
                              static_cast<int>(std::ceil(logical.height - 1e-6)));
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window.korva { background: black; }", -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_widget_add_css_class(GTK_WIDGET(window_), "korva");

  // The phone keeps its aspect inside whatever size the window is given.
  GtkWidget* frame = gtk_aspect_frame_new(
      0.5, 0.5, static_cast<float>(device_.contentWidth / device_.contentHeight), FALSE);
  overlay_ = gtk_overlay_new();
  area_ = gtk_drawing_area_new();
  gtk_widget_set_hexpand(area_, TRUE);
  gtk_widget_set_vexpand(area_, TRUE);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), drawFrame, this, nullptr);
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), area_);
  chrome_ = gtk_drawing_area_new();
  gtk_widget_set_can_target(chrome_, FALSE);
  gtk_widget_set_visible(chrome_, FALSE);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(chrome_), drawChromeLayer, this, nullptr);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), chrome_);
  g_signal_connect(overlay_, "get-child-position", G_CALLBACK(placePage), this);
  gtk_aspect_frame_set_child(GTK_ASPECT_FRAME(frame), overlay_);
  gtk_window_set_child(window_, frame);
  webViews_->attach(GTK_OVERLAY(overlay_), chrome_);

  // The mouse's first button is a touch of the platform (the fingers have a controller of
  // their own, see touch_input.h, and never reach this gesture).
  GtkGesture* drag = gtk_gesture_drag_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
  g_signal_connect(drag, "drag-begin",
                   G_CALLBACK((+[](GtkGestureDrag*, double x, double y, gpointer data) {
                     auto* self = static_cast<DesktopBackend*>(data);
                     self->pointerX_ = x, self->pointerY_ = y;
                     self->contact(kPointerContact, ContactEvent::Down, x, y);
                   })),
                   this);
  g_signal_connect(drag, "drag-update",
                   G_CALLBACK((+[](GtkGestureDrag* g, double dx, double dy, gpointer data) {
                     double x0, y0;
                     if (!gtk_gesture_drag_get_start_point(g, &x0, &y0)) return;
                     static_cast<DesktopBackend*>(data)->contact(
                         kPointerContact, ContactEvent::Move, x0 + dx, y0 + dy);
                   })),
                   this);
  g_signal_connect(drag, "drag-end",
                   G_CALLBACK((+[](GtkGestureDrag* g, double dx, double dy, gpointer data) {
                     double x0, y0;
                     if (!gtk_gesture_drag_get_start_point(g, &x0, &y0)) return;
                     static_cast<DesktopBackend*>(data)->contact(kPointerContact, ContactEvent::Up,
                                                                 x0 + dx, y0 + dy);
                   })),
                   this);
  g_signal_connect(drag, "cancel", G_CALLBACK((+[](GtkGesture*, GdkEventSequence*, gpointer data) {
                     auto* self = static_cast<DesktopBackend*>(data);
                     self->contact(kPointerContact, ContactEvent::Cancel, self->touchX_,
                                   self->touchY_);
                   })),
                   this);
  gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(drag));
  contactHandler_ = [this](ContactId id, ContactEvent event, double x, double y) {
    contact(id, event, x, y);
  };
  addTouchController(area_, &contactHandler_);

  GtkEventController* motion = gtk_event_controller_motion_new();
  g_signal_connect(motion, "motion",
                   G_CALLBACK((+[](GtkEventControllerMotion*, double x, double y, gpointer data) {
                     auto* self = static_cast<DesktopBackend*>(data);
                     self->pointerX_ = x, self->pointerY_ = y;
                   })),
                   this);
  gtk_widget_add_controller(area_, motion);

  GtkEventController* scroll =
      gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
  g_signal_connect(
      scroll, "scroll",
      G_CALLBACK(
          (+[](GtkEventControllerScroll* c, double dx, double dy, gpointer data) -> gboolean {
            auto* self = static_cast<DesktopBackend*>(data);
            EventClock clock{self->pendingEventsMs_};
            if (!self->rt_ || self->rt_->openAlert()) return TRUE;
            double perStep = gtk_event_controller_scroll_get_unit(c) == GDK_SCROLL_UNIT_WHEEL
                                 ? kWheelPoints
                                 : 1 / self->geometry_.logicalPerPoint();
            Point p = self->geometry_.toPoints(self->pointerX_, self->pointerY_);
            if (dx != 0 || dy != 0) self->rt_->queueWheel(p.x, p.y, -dy * perStep, -dx * perStep);
            return TRUE;
          })),
      this);
  gtk_widget_add_controller(area_, scroll);

  // The mouse's back button is the back key too.
  GtkGesture* back = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(back), 8);
  g_signal_connect(back, "pressed",
                   G_CALLBACK((+[](GtkGestureClick*, int, double, double, gpointer data) {
                     static_cast<DesktopBackend*>(data)->key("back", KeyPhase::Down);
                   })),
                   this);
  g_signal_connect(back, "released",
                   G_CALLBACK((+[](GtkGestureClick*, int, double, double, gpointer data) {
                     static_cast<DesktopBackend*>(data)->key("back", KeyPhase::Up);
                   })),
                   this);
  gtk_widget_add_controller(GTK_WIDGET(window_), GTK_EVENT_CONTROLLER(back));

  GtkEventController* keys = gtk_event_controller_key_new();
  g_signal_connect(keys, "key-pressed",
                   G_CALLBACK((+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                   gpointer data) -> gboolean {
                     std::string name = keyName(keyval);
                     if (name.empty()) return FALSE;
                     static_cast<DesktopBackend*>(data)->key(name, KeyPhase::Down);
                     return TRUE;
                   })),
                   this);
  g_signal_connect(
      keys, "key-released",
      G_CALLBACK((+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer data) {
        std::string name = keyName(keyval);
        if (!name.empty()) static_cast<DesktopBackend*>(data)->key(name, KeyPhase::Up);
      })),
      this);
  gtk_widget_add_controller(GTK_WIDGET(window_), keys);

  g_signal_connect(window_, "close-request",
                   G_CALLBACK((+[](GtkWindow*, gpointer data) -> gboolean {
                     static_cast<DesktopBackend*>(data)->closed_ = true;
                     return TRUE;  // the window goes with the backend
                   })),
                   this);
  // The release will not reach a window that lost the focus: the touch ends without a tap.
  g_signal_connect(window_, "notify::is-active",
                   G_CALLBACK((+[](GObject* w, GParamSpec*, gpointer data) {
                     auto* self = static_cast<DesktopBackend*>(data);
                     if (gtk_window_is_active(GTK_WINDOW(w))) return;
                     if (self->touches_.loseAll())
                       self->queueTouch(TouchPhase::Cancelled, self->touchX_, self->touchY_);
                   })),
                   this);

  // An ending asked by a signal closes the window as its close button does.
  for (int signal : {SIGTERM, SIGINT})
    signalIds_.push_back(g_unix_signal_add(
        signal,
        +[](gpointer data) -> gboolean {
          static_cast<DesktopBackend*>(data)->closed_ = true;
          return G_SOURCE_CONTINUE;
        },
        this));
  alerts_ = std::make_unique<AlertDialogs>(window_);
  tickId_ = gtk_widget_add_tick_callback(area_, onTickCallback, this, nullptr);
  // Wakes the loop now and then, so that frames go on while the window is not painted.
  wakeId_ = g_timeout_add(
      50, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  gtk_window_present(window_);
  clock_ = gtk_widget_get_frame_clock(GTK_WIDGET(window_));
  if (clock_) {
    g_object_ref(clock_);
    afterPaintId_ = g_signal_connect(clock_, "after-paint", G_CALLBACK(onAfterPaint), this);
  }
}

void DesktopBackend::fitFrames() {
  int w = area_ ? gtk_widget_get_width(area_) : 0, h = area_ ? gtk_widget_get_height(area_) : 0;
  double monitorScale = area_ && gtk_widget_get_realized(area_)
                            ? std::max(1, gtk_widget_get_scale_factor(area_))
                            : geometry_.monitorScale;
  PhoneGeometry g =
      w > 0 && h > 0
          ? geometryForArea(geometry_.points, {static_cast<double>(w), static_cast<double>(h)},
                            monitorScale, preferredScale_)
          : geometry_;
  if (!renderer_) return;
  if (frames_[0] && g.scale == geometry_.scale && g.monitorScale == geometry_.monitorScale) return;
  releaseFrames();
  geometry_ = g;
  if (renderer_->pixelScale() != g.scale) {
    renderer_ = std::make_unique<render::Renderer>(dirs_, g.scale);
    renderer_->images().setVariants(options_.imageVariants);
  }
  // A block of a frame's size is taken and let go on every frame while the toolkit reads the
  // frame shown (the copy that keeps it whole while the next is drawn): it comes from the heap,
  // not from a new mapping whose pages fault in each time (2.9 ms of a frame's work against
  // 1.5 ms, measured at scale 2). Blocks of more than two frames are still mapped on their own.
  std::size_t frameBytes = static_cast<std::size_t>(
      cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, g.pixelWidth()) * g.pixelHeight());
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::max<std::size_t>(kMapThreshold, 2 * frameBytes)));
  // Nor is the heap's top given back and taken again every frame (the heap is trimmed once a
  // move between screens has settled).
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * frameBytes));
  for (auto& f : frames_) {
    f = cairo_image_surface_create(CAIRO_FORMAT_RGB24, g.pixelWidth(), g.pixelHeight());
    // The pixels are fresh pages, mapped on first touch: that belongs to opening the window,
    // not to its first frame.
    cairo_t* cr = cairo_create(f);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
}

void DesktopBackend::releaseFrames() {
  for (auto& f : frames_) {
    if (f) cairo_surface_destroy(f);
    f = nullptr;
  }
  current_ = -1;
}

Services DesktopBackend::makeServices() const {
  Services s;
  s.text = text_;
  s.native = native_;
  s.webViews = webViews_;
  s.push = push_;
  s.analytics = analytics_;
  s.device = device_;
  s.dirs = dirs_;
  return s;
}

Ticks DesktopBackend::now() const {
  return static_cast<Ticks>((g_get_monotonic_time() - startUs_) / 1000) * kTicksPerMs;
}

bool DesktopBackend::isOpen() const {
  return !closed_ && !native_->exitRequested() && !(rt_ && rt_->exitRequested());
}

bool DesktopBackend::iterate() {
  if (!isOpen()) return false;
  g_main_context_iteration(nullptr, TRUE);
  if (tick_ && g_get_monotonic_time() - lastTickUs_ > kSilentFrameClockUs) runTick();
  return isOpen();
}

gboolean DesktopBackend::onTickCallback(GtkWidget*, GdkFrameClock*, gpointer data) {
  static_cast<DesktopBackend*>(data)->runTick();
  return G_SOURCE_CONTINUE;
}

void DesktopBackend::runTick() {
  lastTickUs_ = g_get_monotonic_time();
  if (tick_ && isOpen()) tick_(now());
}

void DesktopBackend::update(Runtime& rt, Ticks now) {
  timing_ = FrameTimes{};
  timing_.startMs = clockMs();
  timing_.eventsMs = pendingEventsMs_;
  pendingEventsMs_ = 0;
  rt.frame(now);
  timing_.updateMs = clockMs() - timing_.startMs;
}

void DesktopBackend::draw(Runtime& rt) {
  double start = clockMs();
  fitFrames();  // the window's size or the monitor's scale may have changed
  int next = current_ < 0 ? 0 : 1 - current_;
  cairo_t* cr = cairo_create(frames_[next]);
  renderer_->drawFrame(cr, rt);
  // Alerts are the window's own dialogs; the rest of the chrome is drawn as in a shot.
  render::drawChrome(cr, rt, *renderer_, false);
  cairo_destroy(cr);
  cairo_surface_flush(frames_[next]);
  current_ = next;
  gtk_widget_queue_draw(area_);
  webViews_->place(geometry_);
  updateChromeLayer(rt);
  alerts_->sync(rt);
  drawEndMs_ = clockMs();
  timing_.drawMs = drawEndMs_ - start;
  drawnSincePaint_ = true;
}

// The pages are native views over the frame: the chrome that falls on a shown page is drawn
// again over it, clipped to the page.
void DesktopBackend::updateChromeLayer(Runtime& rt) {
  chromeBoxes_ = webViews_->shownBoxes();
  bool needed =
      !chromeBoxes_.empty() && (rt.activityIndicator() || !render::toastText(rt.nowMs()).empty());
  if (needed != gtk_widget_get_visible(chrome_)) gtk_widget_set_visible(chrome_, needed);
  if (needed) gtk_widget_queue_draw(chrome_);
}

void DesktopBackend::drawFrame(GtkDrawingArea*, cairo_t* cr, int, int, gpointer data) {
  auto* self = static_cast<DesktopBackend*>(data);
  if (self->current_ < 0) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    return;
  }
  // The frame is in device pixels: one to one on the window's surface.
  double f = self->geometry_.monitorScale;
  cairo_scale(cr, 1 / f, 1 / f);
  cairo_set_source_surface(cr, self->frames_[self->current_], 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
  cairo_paint(cr);
}

void DesktopBackend::drawChromeLayer(GtkDrawingArea*, cairo_t* cr, int, int, gpointer data) {
  auto* self = static_cast<DesktopBackend*>(data);
  if (!self->rt_ || self->chromeBoxes_.empty()) return;
  double f = self->geometry_.monitorScale, s = self->geometry_.scale;
  cairo_scale(cr, 1 / f, 1 / f);
  for (const Bounds& b : self->chromeBoxes_)
    cairo_rectangle(cr, b.xMin * s, b.yMin * s, b.width() * s, b.height() * s);
  cairo_clip(cr);
  render::drawChrome(cr, *self->rt_, *self->renderer_, false);
}

gboolean DesktopBackend::placePage(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                                   gpointer data) {
  auto* self = static_cast<DesktopBackend*>(data);
  return self->webViews_->allocationOf(widget, *allocation);
}

void DesktopBackend::onAfterPaint(GdkFrameClock*, gpointer data) {
  static_cast<DesktopBackend*>(data)->painted();
}

void DesktopBackend::painted() {
  if (!drawnSincePaint_) return;
  drawnSincePaint_ = false;
  double trimStart = clockMs();
  timing_.presentMs = trimStart - drawEndMs_;
  // Once a move between scenes has settled, what the last screen freed goes back to the system.
  if (rt_) {
    SceneManager& scenes = rt_->scenes();
    if (!scenes.isTransitioning() && scenes.current() != settledScene_) {
      settledScene_ = scenes.current();
      malloc_trim(0);
      timing_.updateMs += clockMs() - trimStart;  // housekeeping of the frame
    }
  }
  if (frameObserver_) frameObserver_(timing_);
}

void DesktopBackend::contact(ContactId id, ContactEvent event, double x, double y) {
  EventClock clock{pendingEventsMs_};
  std::optional<TouchPhase> phase = touches_.handle(id, event);
  if (!phase) return;
  if (*phase != TouchPhase::Cancelled) touchX_ = x, touchY_ = y;
  // A touch that ends under a dialog opened meanwhile is no tap.
  if (*phase == TouchPhase::Ended && rt_ && rt_->openAlert()) phase = TouchPhase::Cancelled;
  queueTouch(*phase, touchX_, touchY_);
}

void DesktopBackend::fingerAt(ContactId finger, ContactEvent event, double x, double y) {
  double k = geometry_.logicalPerPoint();
  contact(finger, event, x * k, y * k);
}

void DesktopBackend::queueTouch(TouchPhase phase, double x, double y) {
  if (!rt_) return;
  Point p = geometry_.toPoints(x, y);
  rt_->queueTouch(phase, p.x, p.y);
}

void DesktopBackend::key(const std::string& name, KeyPhase phase) {
  if (!rt_) return;
  EventClock clock{pendingEventsMs_};
  if (phase == KeyPhase::Down ? keysDown_.insert(name).second : keysDown_.erase(name) > 0)
    rt_->queueKey(name, phase);
}

bool DesktopBackend::saveShot(const std::string& path) const {
  if (current_ < 0 || path.empty()) return false;
  std::vector<Bounds> pages = webViews_->shownBoxes();
  if (pages.empty())
    return cairo_surface_write_to_png(frames_[current_], path.c_str()) == CAIRO_STATUS_SUCCESS;
  // The pages are the engine's: their pictures go over the frame, and the chrome over them.
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, geometry_.pixelWidth(),
                                                     geometry_.pixelHeight());
  cairo_t* cr = cairo_create(shot);
  cairo_set_source_surface(cr, frames_[current_], 0, 0);
  cairo_paint(cr);
  webViews_->paintShown(cr, geometry_.scale, kShotPageMs);
  if (rt_) {
    cairo_save(cr);
    for (const Bounds& b : pages)
      cairo_rectangle(cr, b.xMin * geometry_.scale, b.yMin * geometry_.scale,
                      b.width() * geometry_.scale, b.height() * geometry_.scale);
    cairo_clip(cr);
    render::drawChrome(cr, *rt_, *renderer_, false);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  bool saved = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(shot);
  return saved;
}

}  // namespace korva::desktop
