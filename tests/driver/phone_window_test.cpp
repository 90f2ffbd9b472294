// The window on a phone's display: an Xvfb screen of 720x1440 at scale 2 (GDK_SCALE), as a
// 720x1440 Linux phone's shell runs it. The window opens maximized and fills the screen as the
// linux-phone profile at scale 2; a finger taps, drags, flings and pulls; a second finger does
// not confuse the first's drag; a long press is a tap and no more; and a tour whose taps and
// drags come as a finger's touch events (KORVA_SCRIPT_TOUCH=1: Xvfb has no touchscreen) reaches
// every screen of the side menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "backend/desktop/desktop_backend.h"
#include "backend/headless/fakes.h"
#include "driver/runner.h"
#include "kit/home/home_menu.h"
#include "launch/launch.h"
#include "platform/types.h"
#include "screens/routes.h"

namespace korva {
namespace {

namespace fs = std::filesystem;
using desktop::ContactEvent;
using desktop::DesktopBackend;

struct PhoneWindow : ::testing::Test {
  headless::TempDirs data{""};
  std::unique_ptr<DesktopBackend> backend;
  std::unique_ptr<Runtime> runtime;
  int taps = 0, painted = 0;

  void SetUp() override {
    desktop::DesktopOptions o;  // no profile and no scale asked: the display's
    o.dataDir = data.root();
    o.title = "KORVA phone test";
    backend = std::make_unique<DesktopBackend>(o);
    runtime = std::make_unique<Runtime>(backend->makeServices());
    backend->attach(*runtime);
    backend->onTick([this](Ticks t) {
      backend->update(*runtime, t);
      backend->draw(*runtime);
    });
    backend->onFrameTimes([this](const desktop::FrameTimes&) { ++painted; });
    auto button = runtime->stage().addRect(180, 200, 120, 60);
    button->fill = Color{0.9, 0.1, 0.1};
    button->onTap = [this](TapEvent&) {
      ++taps;
      return true;
    };
  }
  void TearDown() override {
    runtime.reset();
    backend.reset();
  }
  bool runUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
      if (std::chrono::steady_clock::now() > until || !backend->iterate()) return false;
    return true;
  }
  bool frames(int n) {
    int target = painted + n;
    return runUntil([&] { return painted >= target; });
  }
  void finger(desktop::ContactId id, ContactEvent e, double x, double y) {
    backend->fingerAt(id, e, x, y);
  }
};

TEST_F(PhoneWindow, OpensMaximizedAndFillsTheScreenAsTheLinuxPhone) {
  EXPECT_TRUE(backend->openedMaximized());
  EXPECT_TRUE(gtk_window_is_maximized(backend->window()));
  EXPECT_EQ(backend->device().profile, "linux-phone");
  EXPECT_EQ(backend->device().contentWidth, 360);
  EXPECT_EQ(backend->device().contentHeight, 720);
  EXPECT_EQ(backend->device().pixelScale, 2);
  ASSERT_TRUE(frames(3));
  // The whole screen: 360x720 logical pixels, 720x1440 device pixels, one point a logical pixel.
  EXPECT_EQ(gtk_widget_get_width(GTK_WIDGET(backend->window())), 360);
  EXPECT_EQ(gtk_widget_get_height(GTK_WIDGET(backend->window())), 720);
  EXPECT_EQ(gtk_widget_get_width(backend->drawingArea()), 360);
  EXPECT_EQ(gtk_widget_get_height(backend->drawingArea()), 720);
  EXPECT_EQ(backend->pixelWidth(), 720);
  EXPECT_EQ(backend->pixelHeight(), 1440);
  EXPECT_EQ(backend->scale(), 2);
}

TEST_F(PhoneWindow, ASecondFingerNeitherEndsNorMovesTheFirstsTouch) {
  ASSERT_TRUE(frames(2));
  // A finger on the button; a second comes down elsewhere, moves far and lifts: the first's
  // touch is still a tap where it lifts.
  finger(21, ContactEvent::Down, 180, 200);
  finger(22, ContactEvent::Down, 60, 500);
  ASSERT_TRUE(frames(2));
  finger(22, ContactEvent::Move, 300, 650);
  finger(22, ContactEvent::Up, 300, 650);
  ASSERT_TRUE(frames(2));
  EXPECT_EQ(taps, 0);
  finger(21, ContactEvent::Up, 181, 201);
  ASSERT_TRUE(runUntil([&] { return taps == 1; }));

  // The second finger on the button, the first away from it: neither lift taps it.
  finger(31, ContactEvent::Down, 60, 500);
  finger(32, ContactEvent::Down, 180, 200);
  finger(31, ContactEvent::Up, 60, 500);
  finger(32, ContactEvent::Up, 180, 200);
  ASSERT_TRUE(frames(4));
  EXPECT_EQ(taps, 1);
}

TEST_F(PhoneWindow, ALongPressIsOneTapAndLeavesTheNextTouchAlone) {
  ASSERT_TRUE(frames(2));
  finger(41, ContactEvent::Down, 180, 200);
  auto held = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  ASSERT_TRUE(runUntil([&] { return std::chrono::steady_clock::now() > held; }));
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(runtime->openAlert(), nullptr);
  finger(41, ContactEvent::Up, 180, 200);
  ASSERT_TRUE(runUntil([&] { return taps == 1; }));
  // The next tap is a tap of its own.
  finger(42, ContactEvent::Down, 180, 200);
  finger(42, ContactEvent::Up, 180, 200);
  ASSERT_TRUE(runUntil([&] { return taps == 2; }));
  ASSERT_TRUE(frames(2));
  EXPECT_EQ(taps, 2);
}

// The largest scroll view of the current scene in a dump.
const Json* mainScroll(const Json& node, const Json* best = nullptr) {
  if (node.value("kind", "") == "scrollView" &&
      (!best || node.value("scrollHeight", 0.0) > best->value("scrollHeight", 0.0)))
    best = &node;
  if (node.contains("children"))
    for (const Json& c : node["children"]) best = mainScroll(c, best);
  return best;
}

double contentY(const Json& dump) {
  for (const Json& s : dump["scenes"])
    if (s.value("current", false))
      if (const Json* v = mainScroll(s["tree"])) return (*v)["content"][1].get<double>();
  return NAN;
}

int homeRequests(const Json& dump) {
  int n = 0;
  for (const Json& r : dump["logs"]["requests"])
    n += r.value("path", "").find("home_json") != std::string::npos;
  return n;
}

TEST(PhoneTour, ByTouchReachesEveryScreenOfTheMenu) {
  fs::path dir = fs::temp_directory_path() / ("korva-phone-tour-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto dump = [&](const std::string& name) { return "dump " + (dir / name).string() + "\n"; };
  // The linux-phone's bar: 24 points of status bar; the banners' close marks at the right.
  std::string closeBanner = "tap 328 54\nwait 700\n";
  std::string back = "tap 22 46\nwait 1200\n";
  std::string script = "wait 3000\n" + closeBanner + closeBanner + "wait 500\n" + dump("home.json");
  // A fling: the list goes on after the finger has lifted.
  script += "drag 180 600 180 400 120\n" + dump("flung.json") + "wait 1500\n" + dump("after.json");
  // Back to the top, then the pull: held past its mark, then let go.
  script += "drag 180 200 180 700 200\nwait 400\ndrag 180 200 180 700 200\nwait 1500\n";
  script += "drag-hold 180 150 180 400 500\n" + dump("pulled.json") + "lift\nwait 2500\n" +
            dump("refreshed.json");
  std::vector<std::pair<std::string, std::string>> stops;  // scene, entry
  for (const auto& m : screens::menuRoutes())
    for (const auto& entry : win::amenu())
      if (entry.tipo == m.tipo) stops.push_back({std::string(m.to), entry.descrip});
  ASSERT_GE(stops.size(), 8u);
  for (std::size_t i = 0; i < stops.size(); ++i)
    script += "tap-text \\uf0c9\nwait 700\ntap-text " + stops[i].second + "\nwait 2000\n" +
              dump("stop" + std::to_string(i) + ".json") + back;
  script += "shot " + (dir / "end.png").string() + "\n";
  std::ofstream(dir / "tour.txt") << script;

  ::setenv("KORVA_SCRIPT_TOUCH", "1", 1);
  std::ostringstream out, err;
  int rc = driver::korvaMain({"--today", "2026-12-22", "--data", (dir / "data").string(),
                              "--script", (dir / "tour.txt").string()},
                             out, err);
  ::unsetenv("KORVA_SCRIPT_TOUCH");
  ASSERT_EQ(rc, driver::kExitOk) << err.str();
  auto read = [&](const std::string& name) {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  };

  Json home = read("home.json");
  ASSERT_TRUE(home.is_object());
  EXPECT_EQ(home["device"]["profile"], "linux-phone");
  EXPECT_EQ(home["device"]["width"], 360);
  EXPECT_EQ(home["device"]["height"], 720);
  EXPECT_EQ(home["device"]["pixelScale"], 2);
  EXPECT_EQ(home["scene"]["current"], "scene_HomeV2");

  double start = contentY(home), flung = contentY(read("flung.json")),
         after = contentY(read("after.json"));
  EXPECT_LT(flung, start - 100) << "the finger's drag moved the list";
  EXPECT_LT(after, flung - 20) << "the fling carried the list on";

  Json pulled = read("pulled.json"), refreshed = read("refreshed.json");
  EXPECT_GT(contentY(pulled), 20) << "the list followed the pull down";
  EXPECT_GT(homeRequests(refreshed), homeRequests(pulled)) << "let go, the pull refreshed";

  for (std::size_t i = 0; i < stops.size(); ++i) {
    Json d = read("stop" + std::to_string(i) + ".json");
    ASSERT_TRUE(d.is_object()) << stops[i].second;
    EXPECT_EQ(d["scene"]["current"], stops[i].first) << stops[i].second;
  }
  // The shot is the whole screen.
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "end.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 720);
  EXPECT_EQ(cairo_image_surface_get_height(png), 1440);
  cairo_surface_destroy(png);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korva
