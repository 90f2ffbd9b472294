// The window backend under SDL's dummy video driver: frames, shots, mouse and keys.
#include "backend/desktop/desktop_backend.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "backend/headless/fakes.h"
#include "render/chrome.h"

using namespace korva;
using korva::desktop::DesktopBackend;

namespace {

constexpr double kScale = 2;

struct DesktopBackendTest : ::testing::Test {
  headless::TempDirs data{""};
  std::unique_ptr<DesktopBackend> backend;
  std::unique_ptr<Runtime> runtime;
  std::shared_ptr<Rect> button;
  int taps = 0;

  void SetUp() override {
    backend = std::make_unique<DesktopBackend>(desktop::DesktopOptions{"ios", kScale, data.root()});
    runtime = std::make_unique<Runtime>(backend->makeServices());
    Group& stage = runtime->stage();
    runtime->setStageBackground({1, 1, 1, 1});
    auto header = stage.addRect(187.5, 40, 375, 80);
    header->fill = Color{0.1, 0.2, 0.6};
    button = stage.addRect(100, 200, 120, 60);
    button->fill = Color{0.9, 0.1, 0.1};
    button->onTap = [this](TapEvent&) {
      ++taps;
      return true;
    };
    stage.addText({.text = "KORVA · Liga", .x = 187.5, .y = 400, .fontSize = 24})->fill =
        Color{0, 0, 0};
  }
  void TearDown() override {
    runtime.reset();
    backend.reset();
  }

  // One frame of the window's loop on the virtual clock.
  bool frame() {
    bool open = backend->pump(*runtime);
    runtime->stepFrame();
    backend->present(*runtime);
    return open;
  }
  static void push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  static void mouse(Uint32 type, double x, double y) {
    SDL_Event e{};
    if (type == SDL_MOUSEMOTION) {
      e.motion.type = type;
      e.motion.x = static_cast<Sint32>(x * kScale), e.motion.y = static_cast<Sint32>(y * kScale);
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(x * kScale), e.button.y = static_cast<Sint32>(y * kScale);
    }
    push(e);
  }
  static void key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    push(e);
  }
  std::vector<std::string> keyLog() const {
    std::vector<std::string> out;
    for (const auto& e : runtime->logEntries())
      if (e.kind == "key")
        out.push_back(e.data["name"].get<std::string>() + " " + e.data["phase"].get<std::string>());
    return out;
  }
};

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
  auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<std::uint32_t*>(row)[x] & 0xffffffu;
}

// Whether the pixel is the colour, give or take the rounding to 8 bits.
bool isColour(cairo_surface_t* s, int x, int y, Color c) {
  std::uint32_t p = pixel(s, x, y);
  double got[3] = {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
  double want[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > 2.0 / 255) return false;
  return true;
}

TEST_F(DesktopBackendTest, ShotHasTheWindowSizeAndShowsTheTree) {
  EXPECT_EQ(backend->pixelWidth(), 750);
  EXPECT_EQ(backend->pixelHeight(), 1334);
  std::string shot = data.root() + "/shot.png";
  EXPECT_FALSE(backend->saveShot(shot));  // nothing presented yet
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
  ASSERT_TRUE(backend->saveShot(shot));

  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);
  EXPECT_EQ(cairo_image_surface_get_width(png), 750);
  EXPECT_EQ(cairo_image_surface_get_height(png), 1334);
  EXPECT_TRUE(isColour(png, 200, 400, {0.9, 0.1, 0.1}));  // the button's centre, at the scale
  EXPECT_TRUE(isColour(png, 10, 10, {0.1, 0.2, 0.6}));    // the header
  EXPECT_TRUE(isColour(png, 700, 1300, {1, 1, 1}));       // the stage background
  int textPixels = 0;
  for (int x = 200; x < 550; ++x)
    for (int y = 770; y < 830; ++y) textPixels += pixel(png, x, y) != 0xffffffu;
  EXPECT_GT(textPixels, 100);
  cairo_surface_destroy(png);
}

TEST_F(DesktopBackendTest, ClickTapsAndDragDoesNot) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  mouse(SDL_MOUSEBUTTONUP, 100, 200);
  frame();
  EXPECT_EQ(taps, 1);

  // Dragged further than a tap may move: no tap, though it ends over the button.
  mouse(SDL_MOUSEBUTTONDOWN, 60, 200);
  mouse(SDL_MOUSEMOTION, 100, 200);
  mouse(SDL_MOUSEBUTTONUP, 100, 200);
  frame();
  EXPECT_EQ(taps, 1);

  // A release without a press is ignored.
  mouse(SDL_MOUSEBUTTONUP, 100, 200);
  frame();
  EXPECT_EQ(taps, 1);
}

TEST_F(DesktopBackendTest, KeysGiveOneDownAndOneUpWithoutRepeats) {
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  key(SDL_KEYDOWN, SDLK_ESCAPE, 1);  // auto-repeat
  key(SDL_KEYDOWN, SDLK_ESCAPE, 1);
  key(SDL_KEYUP, SDLK_ESCAPE);
  key(SDL_KEYDOWN, SDLK_BACKSPACE);
  key(SDL_KEYUP, SDLK_BACKSPACE);
  key(SDL_KEYDOWN, SDLK_x);
  key(SDL_KEYUP, SDLK_x);
  key(SDL_KEYDOWN, SDLK_a);  // not a key of the app
  key(SDL_KEYUP, SDLK_a);
  frame();
  EXPECT_EQ(keyLog(), (std::vector<std::string>{"back down", "back up", "back down", "back up",
                                                "x down", "x up"}));
}

TEST_F(DesktopBackendTest, ClickOnAnAlertPressesTheButtonUnderIt) {
  int pressed = -1;
  runtime->showAlert("KORVA", "¿Salir?", {"Sí", "No"}, [&](int i) { pressed = i; });
  frame();
  render::AlertLayout l =
      render::layoutAlert(*runtime->openAlert(), runtime->device(), *runtime->services().text);
  ASSERT_EQ(l.buttons.size(), 2u);
  // Outside the dialog: nothing is pressed and the app underneath gets no tap.
  mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  mouse(SDL_MOUSEBUTTONUP, 100, 200);
  frame();
  EXPECT_EQ(pressed, -1);
  EXPECT_EQ(taps, 0);
  const Bounds& no = l.buttons[1];
  double cx = (no.xMin + no.xMax) / 2, cy = (no.yMin + no.yMax) / 2;
  mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
  mouse(SDL_MOUSEBUTTONUP, cx, cy);
  frame();
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(runtime->openAlert(), nullptr);
  EXPECT_EQ(taps, 0);
}

TEST_F(DesktopBackendTest, WheelScrollsTheViewUnderThePointer) {
  auto view =
      makeScrollView({.left = 0, .top = 300, .width = 375, .height = 200, .scrollHeight = 2000});
  runtime->stage().insert(view);
  SDL_Event e{};
  e.wheel.type = SDL_MOUSEWHEEL;
  e.wheel.y = -1, e.wheel.preciseY = -1;  // one notch towards the user: further down the page
  e.wheel.mouseX = 100 * kScale, e.wheel.mouseY = 400 * kScale;
  push(e);
  frame();
  EXPECT_LT(view->contentY(), 0);
}

TEST_F(DesktopBackendTest, APageOverTheAppShowsAndTakesTheClick) {
  auto http = std::make_shared<headless::FakeHttpClient>([this] { return runtime->now(); });
  http->route("/story", R"(<body style="margin:0"><a href="appcall://https://korva.example/v.mp4"
      style="display:block;height:100px;background-color:#00ff00">VIDEO</a></body>)");
  runtime->services().http = http;
  auto view = runtime->newWebView(0, 150, 375, 300);  // over the button
  std::vector<WebViewEvent> events;
  view->setListener([&](const WebViewEvent& e) { events.push_back(e); });
  view->request("https://korva.example/story");
  // The window lays pages out beside its frames: the page shows a few frames later.
  for (int i = 0; i < 200 && events.empty(); ++i) {
    frame();
    SDL_Delay(5);
  }
  ASSERT_EQ(events.size(), 1u);
  frame();
  std::string shot = data.root() + "/page.png";
  ASSERT_TRUE(backend->saveShot(shot));
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  EXPECT_TRUE(isColour(png, 200, 400, {0, 1, 0}));  // the page's link, not the button
  cairo_surface_destroy(png);

  mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  mouse(SDL_MOUSEBUTTONUP, 100, 200);
  frame();
  EXPECT_EQ(taps, 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].url, "appcall://https://korva.example/v.mp4");
  EXPECT_EQ(events[1].navigation, "link");
}

TEST_F(DesktopBackendTest, ShareCopiesTheLinkAndShowsAToast) {
  runtime->share("", "https://korva.example/noticia/7", "");
  char* copied = SDL_GetClipboardText();
  EXPECT_STREQ(copied, "https://korva.example/noticia/7");
  SDL_free(copied);
  EXPECT_EQ(render::toastText(runtime->nowMs()), "Enlace copiado");
  render::clearToast();
}

TEST_F(DesktopBackendTest, ExitEndsTheLoop) {
  EXPECT_TRUE(frame());
  runtime->exitApp();
  EXPECT_FALSE(backend->pump(*runtime));
}

TEST_F(DesktopBackendTest, ClosingTheWindowEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(backend->pump(*runtime));  // the window was closed
  EXPECT_FALSE(backend->pump(*runtime));
}

}  // namespace
