// The window backend on a display of its own (Xvfb): the phone's place in the window, frames on
// the frame clock, shots, real pointer and key input (sent with xdotool), alert dialogs,
// sharing and the ends of the loop.
#include "backend/desktop/desktop_backend.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "backend/headless/fakes.h"
#include "render/platform_overlay.h"

using namespace korva;
using korva::desktop::DesktopBackend;

namespace {

constexpr double kScale = 2;

TEST(PhoneGeometry, FitsTheWholePhoneIntoTheWorkArea) {
  struct Case {
    Size work;
    double monitor;
  } cases[] = {
      {{1280, 1024}, 1}, {{1920, 1080}, 1}, {{2560, 1600}, 1}, {{1280, 800}, 2}, {{800, 600}, 1}};
  Size phone{375, 667};
  for (const auto& c : cases) {
    double s = desktop::fitScale(phone, c.work, c.monitor);
    desktop::PhoneGeometry g{phone, c.monitor, s};
    Size logical = g.logicalSize();
    EXPECT_LE(logical.width, c.work.width) << c.work.width << "x" << c.work.height;
    EXPECT_LE(logical.height, c.work.height - desktop::kWindowFrameAllowance)
        << c.work.width << "x" << c.work.height;
    // The largest: a little more would not fit.
    EXPECT_GT(phone.height * (s + 0.01) / c.monitor, c.work.height - desktop::kWindowFrameAllowance)
        << c.work.width << "x" << c.work.height;
  }
  // On 1280x1024 the phone is fitted at a fractional scale.
  EXPECT_NEAR(desktop::fitScale(phone, {1280, 1024}, 1), 984.0 / 667, 1e-9);
}

TEST(PhoneGeometry, KeepsTheAspectAndTheAskedScaleWithinAPixel) {
  Size phone{375, 667};
  // Within a pixel of the asked size: exactly the asked scale.
  auto g = desktop::geometryForArea(phone, {750, 1333}, 1, 2);
  EXPECT_EQ(g.scale, 2);
  EXPECT_EQ(g.pixelWidth(), 750);
  EXPECT_EQ(g.pixelHeight(), 1334);
  // Resized: the phone fills the side that limits it.
  g = desktop::geometryForArea(phone, {375, 1000}, 1, 2);
  EXPECT_DOUBLE_EQ(g.scale, 1);
  g = desktop::geometryForArea(phone, {1000, 667 * 1.5}, 1, 2);
  EXPECT_DOUBLE_EQ(g.scale, 1.5);
  // A HiDPI monitor: the frame has twice the pixels of the logical area, points stay points.
  g = desktop::geometryForArea(phone, {375, 667}, 2, 2);
  EXPECT_EQ(g.pixelWidth(), 750);
  Point p = g.toPoints(100, 200);
  EXPECT_DOUBLE_EQ(p.x, 100);
  EXPECT_DOUBLE_EQ(p.y, 200);
}

struct DesktopBackendTest : ::testing::Test {
  headless::TempDirs data{""};
  std::unique_ptr<DesktopBackend> backend;
  std::unique_ptr<Runtime> runtime;
  std::shared_ptr<Rect> button;
  int taps = 0, painted = 0;

  void SetUp() override {
    desktop::DesktopOptions o;
    o.device = "ios";
    o.scale = kScale;
    o.dataDir = data.root();
    o.title = "KORVA test " + std::to_string(::getpid());
    backend = std::make_unique<DesktopBackend>(o);
    runtime = std::make_unique<Runtime>(backend->makeServices());
    backend->attach(*runtime);
    backend->onTick([this](Ticks t) {
      backend->update(*runtime, t);
      backend->draw(*runtime);
    });
    backend->onFrameTimes([this](const desktop::FrameTimes&) { ++painted; });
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
    render::clearToast();
    runtime.reset();
    backend.reset();
  }

  // Runs the window's loop until `done` or 10 s of real time; false when it timed out or the
  // loop ended.
  bool runUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until || !backend->iterate()) return false;
    }
    return true;
  }
  bool frames(int n) {
    int target = painted + n;
    return runUntil([&] { return painted >= target; });
  }
  // Real input through the X server, at a point of the phone (the window opens at the screen's
  // corner, there being no window manager).
  static void xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  static std::string at(double x, double y) {
    return std::to_string(static_cast<int>(x * kScale)) + " " +
           std::to_string(static_cast<int>(y * kScale));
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
  int w = 0, h = 0;
  gtk_window_get_default_size(backend->window(), &w, &h);
  EXPECT_EQ(w, 750);
  EXPECT_EQ(h, 1334);
  std::string shot = data.root() + "/shot.png";
  EXPECT_FALSE(backend->saveShot(shot));  // nothing drawn yet
  ASSERT_TRUE(frames(3));
  EXPECT_EQ(gtk_widget_get_width(backend->drawingArea()), 750);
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

TEST_F(DesktopBackendTest, AResizedWindowKeepsThePhonesAspect) {
  ASSERT_TRUE(frames(2));
  std::string title = gtk_window_get_title(backend->window());
  // Narrower than the phone at scale 2: the width limits it, to one pixel a point.
  xdotool("search --name '" + title + "' windowsize 375 1000");
  ASSERT_TRUE(runUntil([&] { return backend->pixelWidth() == 375; }));
  EXPECT_DOUBLE_EQ(backend->scale(), 1);
  EXPECT_EQ(backend->pixelHeight(), 667);
  // The phone is centred: a click at its middle is a click at the phone's middle point.
  int clicks = 0;
  auto middle = runtime->stage().addRect(187.5, 333.5, 20, 20);
  middle->onTap = [&](TapEvent&) { return ++clicks, true; };
  ASSERT_TRUE(frames(2));
  xdotool("mousemove --sync 187 500 click 1");
  EXPECT_TRUE(runUntil([&] { return clicks == 1; }));
}

TEST_F(DesktopBackendTest, AClickTapsAndADragDoesNot) {
  ASSERT_TRUE(frames(3));
  xdotool("mousemove --sync " + at(100, 200) + " click 1");
  ASSERT_TRUE(runUntil([&] { return taps == 1; }));

  // Dragged further than a tap may move: no tap, though it ends over the button.
  xdotool("mousemove --sync " + at(60, 200) + " mousedown 1 mousemove --sync " + at(80, 200) +
          " mousemove --sync " + at(100, 200) + " mouseup 1");
  ASSERT_TRUE(frames(6));
  EXPECT_EQ(taps, 1);
}

TEST_F(DesktopBackendTest, KeysGiveOneDownAndOneUp) {
  ASSERT_TRUE(frames(3));
  xdotool("mousemove --sync " + at(300, 600) + " click 1");  // the window takes the focus
  xdotool("key Escape BackSpace x a");
  ASSERT_TRUE(runUntil([&] { return keyLog().size() >= 6; }));
  ASSERT_TRUE(frames(3));
  EXPECT_EQ(keyLog(), (std::vector<std::string>{"back down", "back up", "back down", "back up",
                                                "x down", "x up"}));
}

TEST_F(DesktopBackendTest, AnAlertIsADialogWhoseButtonsPressTheAlertsButtons) {
  int pressed = -1;
  runtime->showAlert("KORVA", "¿Salir?", {"Sí", "No"}, [&](int i) { pressed = i; });
  ASSERT_TRUE(frames(2));
  GtkWidget* dialog = backend->alerts().dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), backend->window());
  backend->alerts().respond(2);
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(runtime->openAlert(), nullptr);
  EXPECT_EQ(backend->alerts().dialog(), nullptr);

  // An alert pressed otherwise (a script) takes its dialog away.
  runtime->showAlert("Error!", "HTTP 404", {"OK"});
  ASSERT_TRUE(frames(2));
  ASSERT_NE(backend->alerts().dialog(), nullptr);
  ASSERT_TRUE(runtime->pressAlertButton("OK"));
  ASSERT_TRUE(frames(2));
  EXPECT_EQ(backend->alerts().dialog(), nullptr);
  EXPECT_EQ(taps, 0);
}

TEST_F(DesktopBackendTest, ShareCopiesTheLinkAndShowsAToast) {
  runtime->share("", "https://korva.example/noticia/7", "");
  GdkClipboard* clipboard = gdk_display_get_clipboard(gdk_display_get_default());
  GdkContentProvider* content = gdk_clipboard_get_content(clipboard);
  ASSERT_NE(content, nullptr);
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  ASSERT_TRUE(gdk_content_provider_get_value(content, &value, nullptr));
  EXPECT_STREQ(g_value_get_string(&value), "https://korva.example/noticia/7");
  g_value_unset(&value);
  EXPECT_EQ(render::toastText(runtime->nowMs()), "Enlace copiado");
}

TEST_F(DesktopBackendTest, APageTakesItsFramesPlaceAndFadesWithIt) {
  auto view = runtime->newWebView(0, 64, 371, 603);
  ASSERT_TRUE(view);
  GtkWidget* widget = backend->webViews().widgetOf(*view);
  ASSERT_NE(widget, nullptr);
  auto group = runtime->stage().addGroup();
  group->insert(view->frame());
  GdkRectangle r;
  // Parked two screens to the right: beside the phone, where the window clips it away.
  view->frame()->x = 2 * 375;
  ASSERT_TRUE(frames(2));
  ASSERT_TRUE(backend->webViews().allocationOf(widget, r));
  EXPECT_GE(r.x, 750);

  // On screen, fading in over 500 ms as the iOS story does: the engine's view has the frame's
  // opacity on every frame, at the frame's place.
  view->frame()->x = 187.5;
  view->frame()->alpha = 0;
  runtime->tweens().to(view->frame(), {.alpha = 1.0, .time = 500});
  int between = 0;
  bool same = true;
  backend->onFrameTimes([&](const desktop::FrameTimes&) {
    ++painted;
    double alpha = view->frame()->effectiveAlpha();
    same = same && std::abs(gtk_widget_get_opacity(widget) - alpha) <= 0.5 / 255 + 1e-6;
    between += alpha > 0 && alpha < 1;
  });
  ASSERT_TRUE(runUntil([&] { return view->frame()->alpha >= 1; }));
  ASSERT_TRUE(frames(2));
  EXPECT_TRUE(same);
  EXPECT_GT(between, 0);
  EXPECT_EQ(gtk_widget_get_opacity(widget), 1);
  EXPECT_TRUE(gtk_widget_get_can_target(widget));
  ASSERT_TRUE(backend->webViews().allocationOf(widget, r));
  EXPECT_EQ(r.x, 2 * 2);  // logical pixels: two per point at scale 2
  EXPECT_EQ(r.y, 64 * 2);
  EXPECT_EQ(r.width, 371 * 2);
  EXPECT_EQ(r.height, 603 * 2);
  EXPECT_EQ(gtk_widget_get_width(widget), 371 * 2);
  view->remove();
}

TEST_F(DesktopBackendTest, ExitEndsTheLoop) {
  ASSERT_TRUE(frames(1));
  runtime->exitApp();
  EXPECT_FALSE(backend->iterate());
}

TEST_F(DesktopBackendTest, ClosingTheWindowEndsTheLoop) {
  ASSERT_TRUE(frames(1));
  gtk_window_close(backend->window());
  EXPECT_FALSE(backend->iterate());
  EXPECT_FALSE(backend->isOpen());
}

}  // namespace
