#include "backend/desktop/desktop_backend.h"

#include <malloc.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

#include "backend/desktop/desktop_dirs.h"
#include "platform/device_profiles.h"
#include "render/chrome.h"

namespace korva::desktop {

namespace {
constexpr double kToastMs = 2000;
constexpr double kWheelPoints = 40;  // points scrolled by one wheel notch

LocalDate today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The platform's name of a key, "" for keys the app does not hear.
std::string keyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      return "back";
    case SDLK_x:
      return "x";
    default:
      return "";
  }
}

// On X11 the window's pixels are a shared-memory image that the X server reads, rather than
// a GL texture that SDL uploads: under Xvfb, Mesa's software GL costs some 95 MB of memory,
// and 4 ms a frame to show it against 0.6 ms. Other video drivers keep SDL's choice; a
// SDL_FRAMEBUFFER_ACCELERATION set by the user wins.
void preferPlainWindowPixels() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "x11" && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

[[noreturn]] void sdlFailure(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}
}  // namespace

void tuneAllocator() {
  // The network, the demo league's server and the picture decoders run on threads of their
  // own: a few arenas share the memory that any of them frees, enough that the event thread
  // seldom shares one with a decoder. A thread gets its arena at its first allocation, so this
  // is set before any thread starts.
  mallopt(M_ARENA_MAX, 4);
  // Big blocks (the bytes of a picture file, a decoder's pixels, a document) come and go with
  // their own mappings; a threshold that grows with what was freed would leave them in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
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
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

DesktopBackend::DesktopBackend(DesktopOptions options) : options_(std::move(options)) {
  auto profile = deviceProfile(options_.device);
  if (!profile) throw std::invalid_argument("unknown device profile: " + options_.device);
  if (!(options_.scale >= 0.5 && options_.scale <= 8))
    throw std::invalid_argument("the pixel scale must be between 0.5 and 8");
  device_ = *profile;
  device_.pixelScale = options_.scale;
  device_.isSimulator = options_.simulator;
  device_.localDate = today;
  dirs_ = desktopDirectories(options_.dataDir, options_.resourceDir);
  pixelWidth_ = static_cast<int>(std::ceil(device_.contentWidth * options_.scale));
  pixelHeight_ = static_cast<int>(std::ceil(device_.contentHeight * options_.scale));

  text_ = std::make_shared<render::PangoTextMeasurer>();
  text_->warmUp();  // before the first frame, which would otherwise load every face
  DesktopNative::Hooks hooks;
  hooks.toast = [](const std::string& text) {
    if (hasRuntime()) render::showToast(text, rt().nowMs() + kToastMs);
  };
  native_ = std::make_shared<DesktopNative>(std::move(hooks));
  webViews_ = std::make_shared<web::WebViews>(false);
  push_ = std::make_shared<DesktopPush>(device_.platformName, dirs_.caches + "/push.json");
  analytics_ = std::make_shared<DesktopAnalytics>(dirs_.caches + "/analytics.jsonl");
  renderer_ = std::make_unique<render::Renderer>(dirs_, options_.scale);
  renderer_->images().setVariants(options_.imageVariants);

  tuneAllocator();  // in case the process did not do so before its first thread

  // A click on the window while another has the focus still reaches the app.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    sdlFailure("cannot start SDL video (without a display set SDL_VIDEODRIVER=dummy)");
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             pixelWidth_, pixelHeight_, SDL_WINDOW_SHOWN);
  if (!window_) {
    closeWindow();
    sdlFailure("cannot open the window");
  }
  preferPlainWindowPixels();
  if (!bindFrame()) {
    std::string error = SDL_GetError();
    closeWindow();
    throw std::runtime_error("cannot draw into the window: " + error);
  }
  prepareFirstFrame();
  startMs_ = SDL_GetTicks64();
  startCounter_ = SDL_GetPerformanceCounter();
}

DesktopBackend::~DesktopBackend() {
  closeWindow();
}

void DesktopBackend::prepareFirstFrame() {
  // The window's pixels are fresh pages, mapped on first touch, and the window system answers
  // the first look at the keyboard and pointer only when asked: both belong to opening the
  // window, not to its first frame. The events stay queued for the first frame's pump.
  cairo_t* cr = cairo_create(frame_);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(frame_);
  SDL_PumpEvents();
}

bool DesktopBackend::bindFrame() {
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (!window) return false;
  if (frame_ && !frameStale_ && window == shown_ && window->pixels == shownPixels_) return true;
  releaseFrame();
  Uint32 format = window->format->format;
  // Cairo's RGB24 and ARGB32 are SDL's RGB888 and ARGB8888 on this byte order.
  bool direct = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                window->w == pixelWidth_ && window->h == pixelHeight_ && window->pitch % 4 == 0 &&
                !SDL_MUSTLOCK(window);
  if (direct) {
    frame_ = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(window->pixels),
        format == SDL_PIXELFORMAT_RGB888 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixelWidth_,
        pixelHeight_, window->pitch);
  } else {
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    if (cairo_surface_status(frame_) == CAIRO_STATUS_SUCCESS)
      frameView_ = SDL_CreateRGBSurfaceWithFormatFrom(
          cairo_image_surface_get_data(frame_), pixelWidth_, pixelHeight_, 32,
          cairo_image_surface_get_stride(frame_), SDL_PIXELFORMAT_ARGB8888);
    if (frameView_) SDL_SetSurfaceBlendMode(frameView_, SDL_BLENDMODE_NONE);
  }
  if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS || (!direct && !frameView_)) {
    releaseFrame();
    SDL_SetError("cannot create the frame surface");
    return false;
  }
  shown_ = window;
  shownPixels_ = window->pixels;
  frameStale_ = false;
  return true;
}

void DesktopBackend::releaseFrame() {
  if (frameView_) SDL_FreeSurface(frameView_);
  if (frame_) cairo_surface_destroy(frame_);
  frameView_ = nullptr, frame_ = nullptr, shown_ = nullptr, shownPixels_ = nullptr;
  presented_ = false;
}

void DesktopBackend::closeWindow() {
  releaseFrame();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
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
  return static_cast<Ticks>(SDL_GetTicks64() - startMs_) * kTicksPerMs;
}

bool DesktopBackend::pump(Runtime& rt) {
  timing_ = FrameTimes{};
  timing_.startMs = clockMs();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, rt);
  timing_.eventsMs = clockMs() - timing_.startMs;
  return !closed_ && !native_->exitRequested() && !rt.exitRequested();
}

void DesktopBackend::update(Runtime& rt, Ticks now) {
  double start = clockMs();
  rt.frame(now);
  timing_.updateMs += clockMs() - start;
}

void DesktopBackend::handle(const SDL_Event& e, Runtime& rt) {
  double scale = options_.scale;
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      // A new size gives the window a new surface, from the next frame on.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frameStale_ = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && touching_) {
        // The release will not reach us: the touch ends without a tap.
        int x, y;
        SDL_GetMouseState(&x, &y);
        rt.queueTouch(TouchPhase::Cancelled, x / scale, y / scale);
        touching_ = false;
      }
      return;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) return;
      double x = e.button.x / scale, y = e.button.y / scale;
      if (rt.openAlert()) {
        // The dialog takes the click; its button acts on release over the same button.
        alertButton_ = render::alertButtonAt(rt, x, y);
        return;
      }
      touching_ = true;
      rt.queueTouch(TouchPhase::Began, x, y);
      return;
    }
    case SDL_MOUSEMOTION: {
      double x = e.motion.x / scale, y = e.motion.y / scale;
      if (touching_) rt.queueTouch(TouchPhase::Moved, x, y);
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) return;
      double x = e.button.x / scale, y = e.button.y / scale;
      if (alertButton_ != 0) {
        int pressed = alertButton_;
        alertButton_ = 0;
        if (rt.openAlert() && render::alertButtonAt(rt, x, y) == pressed)
          rt.pressAlertButton(pressed);
        return;
      }
      if (!touching_) return;
      touching_ = false;
      // A touch that ends under a dialog opened meanwhile is no tap.
      rt.queueTouch(rt.openAlert() ? TouchPhase::Cancelled : TouchPhase::Ended, x, y);
      return;
    }
    case SDL_MOUSEWHEEL: {
      double dy = e.wheel.preciseY * kWheelPoints, dx = -e.wheel.preciseX * kWheelPoints;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy, dx = -dx;
      double x = e.wheel.mouseX / scale, y = e.wheel.mouseY / scale;
      if ((dy == 0 && dx == 0) || rt.openAlert()) return;
      rt.queueWheel(x, y, dy, dx);
      return;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return;  // a held key is one press
      std::string name = keyName(e.key.keysym.sym);
      if (!name.empty() && keysDown_.insert(name).second) rt.queueKey(name, KeyPhase::Down);
      return;
    }
    case SDL_KEYUP: {
      std::string name = keyName(e.key.keysym.sym);
      if (!name.empty() && keysDown_.erase(name)) rt.queueKey(name, KeyPhase::Up);
      return;
    }
    default:
      return;
  }
}

void DesktopBackend::present(Runtime& rt) {
  if (!bindFrame()) return;
  double drawStart = clockMs();
  cairo_t* cr = cairo_create(frame_);
  renderer_->drawFrame(cr, rt);
  // Web views are native views: over the app, under the platform's own chrome.
  webViews_->draw(cr, options_.scale);
  render::drawChrome(cr, rt, *renderer_);
  cairo_destroy(cr);
  cairo_surface_flush(frame_);
  double presentStart = clockMs();
  timing_.drawMs = presentStart - drawStart;
  if (frameView_) SDL_BlitScaled(frameView_, nullptr, shown_, nullptr);
  SDL_UpdateWindowSurface(window_);
  presented_ = true;
  double trimStart = clockMs();
  timing_.presentMs = trimStart - presentStart;
  // Once a move between scenes has settled, what the last screen freed goes back to the system.
  SceneManager& scenes = rt.scenes();
  if (!scenes.isTransitioning() && scenes.current() != settledScene_) {
    settledScene_ = scenes.current();
    malloc_trim(0);
  }
  timing_.updateMs += clockMs() - trimStart;  // housekeeping of the frame
  if (frameObserver_) frameObserver_(timing_);
}

bool DesktopBackend::saveShot(const std::string& path) const {
  if (!presented_ || path.empty()) return false;
  return cairo_surface_write_to_png(frame_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace korva::desktop
