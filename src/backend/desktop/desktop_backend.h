// The app in a real window: an SDL2 window of the phone profile's size times the pixel scale,
// the mouse as the finger, keys for the back button, frames drawn with Cairo at the device
// scale straight into the window's own pixels, on a real 60 Hz clock.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/desktop/desktop_native.h"
#include "backend/desktop/local_services.h"
#include "platform/runtime.h"
#include "render/renderer.h"
#include "render/text_layout.h"
#include "web/web_views.h"

namespace korva::desktop {

// Where the time of one frame went, in milliseconds of the real clock.
struct FrameTimes {
  double startMs = 0;    // when the frame began, since the window opened
  double eventsMs = 0;   // reading the window's events into queued input
  double updateMs = 0;   // the runtime's frame: input, timers, tweens, network, scenes
  double drawMs = 0;     // drawing the frame and the chrome
  double presentMs = 0;  // handing the pixels to the window
  // The frame's own work, which the frame budget is for; showing it is the present time.
  double workMs() const { return eventsMs + updateMs + drawMs; }
  const char* slowestPhase() const;
};

// Sets up the allocator for a long-running window: few arenas, big blocks mapped on their own.
// Called by the process before it starts any thread (the backend calls it again, harmlessly).
void tuneAllocator();

struct DesktopOptions {
  std::string device = "ios";  // "ios", "ios-tall" or "android"
  double scale = 2;            // window pixels per point
  std::string dataDir;         // --data DIR: documents/, caches/ and tmp/ below it
  std::string resourceDir;
  bool simulator = false;                   // what the device reports as its simulator flag
  std::string title;                        // the window's title
  std::vector<ImageVariant> imageVariants;  // scale variants of the resource pictures
};

class DesktopBackend {
 public:
  // Opens the window with its title. Throws std::invalid_argument for an unknown profile or a bad
  // scale, std::runtime_error when SDL or the directories fail.
  explicit DesktopBackend(DesktopOptions options);
  ~DesktopBackend();
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // The desktop's services: Pango text, native UI, web views, push, analytics, the device
  // and the directories. The network pieces (http, prober) are the caller's to add.
  Services makeServices() const;
  DesktopNative& native() { return *native_; }
  const DeviceInfo& device() const { return device_; }
  const Directories& dirs() const { return dirs_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // The real clock in platform ticks since the window opened.
  Ticks now() const;
  // Translates the waiting SDL events into queued input; false once the window was closed
  // or the app asked to exit. Starts the timing of a frame.
  bool pump(Runtime& rt);
  // Runs the runtime's frame at `now`.
  void update(Runtime& rt, Ticks now);
  // Draws the frame and the chrome and shows it in the window; ends the frame's timing.
  void present(Runtime& rt);
  // Told the times of every frame once it is shown.
  void onFrameTimes(std::function<void(const FrameTimes&)> observer) {
    frameObserver_ = std::move(observer);
  }
  // Writes the last presented frame as PNG; false when there is none or it cannot be written.
  bool saveShot(const std::string& path) const;

 private:
  DesktopOptions options_;
  DeviceInfo device_;
  Directories dirs_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  Uint64 startMs_ = 0, startCounter_ = 0;

  std::shared_ptr<render::PangoTextMeasurer> text_;
  std::shared_ptr<DesktopNative> native_;
  std::shared_ptr<web::WebViews> webViews_;
  std::shared_ptr<DesktopPush> push_;
  std::shared_ptr<DesktopAnalytics> analytics_;
  std::unique_ptr<render::Renderer> renderer_;

  SDL_Window* window_ = nullptr;
  // The frame is drawn into the window's surface itself when that has Cairo's pixel layout,
  // else into a surface of its own that is blitted (`frameView_`) into it.
  SDL_Surface* shown_ = nullptr;  // the window surface `frame_` belongs to (SDL's)
  void* shownPixels_ = nullptr;
  cairo_surface_t* frame_ = nullptr;
  SDL_Surface* frameView_ = nullptr;
  bool frameStale_ = false;  // the window's size changed since `frame_` was bound
  bool presented_ = false;
  std::string settledScene_;  // the scene shown when the heap was last trimmed

  // Input state: the mouse button held as a touch, the alert button pressed, keys held.
  bool touching_ = false;
  int alertButton_ = 0;
  std::set<std::string> keysDown_;
  bool closed_ = false;

  FrameTimes timing_;
  std::function<void(const FrameTimes&)> frameObserver_;
  double clockMs() const;

  void handle(const SDL_Event& e, Runtime& rt);
  // Makes `frame_` draw into the window's current surface; false when the window has none.
  bool bindFrame();
  void prepareFirstFrame();
  void releaseFrame();
  void closeWindow();
};

}  // namespace korva::desktop
