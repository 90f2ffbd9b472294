// The app in a real window: one GTK 4 application window holding the phone, its aspect kept
// whatever the window's size. A drawing area shows the frames the renderer draws with Cairo at
// the device scale, one on each tick of the widget's frame clock; the story pages lie over it
// as WebKit views; the platform's chrome (status bar, indicator, toast) stays over them. Pointer
// and touch come through GTK's gesture controllers (a touchscreen taps, drags and flings as the
// mouse does), Escape, Backspace and the back button are the back key; alerts are GTK dialogs.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/desktop/desktop_native.h"
#include "backend/desktop/gtk_alerts.h"
#include "backend/desktop/local_services.h"
#include "backend/desktop/webkit_views.h"
#include "backend/desktop/window_geometry.h"
#include "platform/runtime.h"
#include "render/renderer.h"
#include "render/text_layout.h"

namespace korva::desktop {

// Where the time of one frame went, in milliseconds of the real clock.
struct FrameTimes {
  double startMs = 0;    // when the frame began, since the window opened
  double eventsMs = 0;   // reading the window's events into queued input
  double updateMs = 0;   // the runtime's frame: input, timers, tweens, network, scenes
  double drawMs = 0;     // drawing the frame and the chrome
  double presentMs = 0;  // from the frame drawn to the window painted with it
  // The frame's own work, which the frame budget is for; showing it is the present time.
  double workMs() const { return eventsMs + updateMs + drawMs; }
  const char* slowestPhase() const;
};

// Sets up the allocator for a long-running window: few arenas, big blocks mapped on their own.
// Called by the process before it starts any thread (the backend calls it again, harmlessly).
void tuneAllocator();
// Everything the process sets up for a window before it starts a thread: the allocator, and the
// toolkit's and the web engine's settings from the environment. The backend calls it again.
void prepareProcess();

inline constexpr const char* kDefaultApplicationId = "org.korva.Korva";

struct DesktopOptions {
  std::string device = "ios";  // "ios", "ios-tall" or "android"
  double scale = 0;            // device pixels per point; 0: the largest that fits the monitor
  std::string dataDir;         // --data DIR: documents/, caches/ and tmp/ below it
  std::string resourceDir;
  bool simulator = false;                   // what the device reports as its simulator flag
  std::string title;                        // the window's title
  std::vector<ImageVariant> imageVariants;  // scale variants of the resource pictures
  std::string applicationId;                // "" or not a valid id: kDefaultApplicationId
};

class DesktopBackend {
 public:
  // Opens the window. Throws std::invalid_argument for an unknown profile or a bad scale,
  // std::runtime_error when there is no display or the directories fail.
  explicit DesktopBackend(DesktopOptions options);
  ~DesktopBackend();
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // The desktop's services: Pango text, native UI, web views, push, analytics, the device
  // and the directories. The network pieces (http, prober) are the caller's to add.
  Services makeServices() const;
  DesktopNative& native() { return *native_; }
  WebKitViews& webViews() { return *webViews_; }
  AlertDialogs& alerts() { return *alerts_; }
  const DeviceInfo& device() const { return device_; }
  const Directories& dirs() const { return dirs_; }
  // The frame drawn: its size in device pixels and its scale (device pixels per point).
  int pixelWidth() const { return geometry_.pixelWidth(); }
  int pixelHeight() const { return geometry_.pixelHeight(); }
  double scale() const { return geometry_.scale; }
  GtkWindow* window() const { return window_; }
  GtkWidget* drawingArea() const { return area_; }

  // The runtime that the window's input goes to and whose frames it shows.
  void attach(Runtime& rt) { rt_ = &rt; }
  // The real clock in platform ticks since the window opened.
  Ticks now() const;
  // Each tick of the window's frame clock calls `handler` with the time (none: the window only
  // repaints). The handler runs the runtime's frame (update) and draws it (draw).
  void onTick(std::function<void(Ticks)> handler) { tick_ = std::move(handler); }
  // One turn of the event loop: waits for the next event or tick and handles it. False once the
  // window was closed or the app asked to exit.
  bool iterate();
  bool isOpen() const;
  // Runs the runtime's frame at `now`.
  void update(Runtime& rt, Ticks now);
  // Draws the frame and the chrome for the next paint, places the pages and the alert dialog.
  void draw(Runtime& rt);
  // Told the times of every frame once the window has painted it.
  void onFrameTimes(std::function<void(const FrameTimes&)> observer) {
    frameObserver_ = std::move(observer);
  }
  // Writes the last frame drawn as PNG, with the pages that show in it as the engine draws them;
  // false when there is none or it cannot be written.
  bool saveShot(const std::string& path) const;

 private:
  DesktopOptions options_;
  DeviceInfo device_;
  Directories dirs_;
  PhoneGeometry geometry_;
  double preferredScale_ = 2;
  gint64 startUs_ = 0;

  std::shared_ptr<render::PangoTextMeasurer> text_;
  std::shared_ptr<DesktopNative> native_;
  std::shared_ptr<WebKitViews> webViews_;
  std::shared_ptr<DesktopPush> push_;
  std::shared_ptr<DesktopAnalytics> analytics_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<AlertDialogs> alerts_;
  Runtime* rt_ = nullptr;

  GtkApplication* app_ = nullptr;
  GtkWindow* window_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* area_ = nullptr;    // the phone's frames
  GtkWidget* chrome_ = nullptr;  // the chrome again, over the pages where they show
  guint tickId_ = 0, wakeId_ = 0;
  std::vector<guint> signalIds_;
  gulong afterPaintId_ = 0;
  GdkFrameClock* clock_ = nullptr;

  // Two frames in turn: the one painted last may still be read while the next is drawn.
  std::array<cairo_surface_t*, 2> frames_{nullptr, nullptr};
  int current_ = -1;  // the frame drawn last, -1 before the first
  bool drawnSincePaint_ = false;
  double drawEndMs_ = 0;
  std::vector<Bounds> chromeBoxes_;
  std::string settledScene_;  // the scene shown when the heap was last trimmed

  // Input state.
  bool touching_ = false;
  double pointerX_ = 0, pointerY_ = 0;  // logical pixels of the drawing area
  std::set<std::string> keysDown_;
  bool closed_ = false;
  gint64 lastTickUs_ = 0;

  FrameTimes timing_;
  double pendingEventsMs_ = 0;
  std::function<void(Ticks)> tick_;
  std::function<void(const FrameTimes&)> frameObserver_;
  double clockMs() const;

  void buildWindow(const std::string& applicationId);
  void fitFrames();
  void releaseFrames();
  void runTick();
  void painted();
  void updateChromeLayer(Runtime& rt);
  void queueTouch(TouchPhase phase, double x, double y);
  void key(const std::string& name, KeyPhase phase);

  static gboolean onTickCallback(GtkWidget*, GdkFrameClock*, gpointer data);
  static void onAfterPaint(GdkFrameClock*, gpointer data);
  static void drawFrame(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data);
  static void drawChromeLayer(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data);
  static gboolean placePage(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation,
                            gpointer data);
};

}  // namespace korva::desktop
