// Story pages in the window's web engine (WebKitGTK), on a display of its own: the demo league
// with its home story replaced by a page of test links. The dump's web view entry names the
// engine, the address and the height the engine reports; an app link plays its video once and
// the page stays; a 404 shows "Error!"; a web link loads the flexbox, grid and SVG fixture in
// the view, as tall as headless Chromium lays it out; leaving during a load turns the
// indicator off.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/runner.h"
#include "launch/launch.h"
#include "platform/types.h"

namespace korva::driver {
namespace {

namespace fs = std::filesystem;

// The home screen's story (its title shows in the feed) and where the test pages go.
constexpr const char* kStory = "app_krv4/app_not/r=116.html";
constexpr const char* kStoryTitle = "Montealto recibirá el Juego de Estrellas";
// The fixture's height in headless Chromium 371 px wide (the view's width), its sans serif set
// to Roboto as the view's is: tools/webcompare/compare.py --pages tests/driver/pages --width 371.
constexpr double kChromiumFixtureHeight = 979;

constexpr const char* kLinks = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<style>body{margin:0;font-family:sans-serif} a{display:block;padding:14px;font-size:18px}</style>
</head><body>
<a href="appcall://{{BASE}}/files/fotos/resumen.mp4">VIDEO</a>
<a href="{{BASE}}/app_krv4/missing.asp">MISSING</a>
<a href="{{BASE}}/app_krv4/fixture.asp">FIXTURE</a>
</body></html>)";

struct WebWindow : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("korva-web-window-" + std::to_string(::getpid()));
  fs::path root = dir / "league";

  void SetUp() override {
    fs::create_directories(dir);
    fs::copy(KORVA_DEMO_DIR, root, fs::copy_options::recursive);
    std::ofstream(root / kStory) << kLinks;
    fs::copy_file(fs::path(KORVA_TEST_DATA) / "pages/flex_grid_svg.html",
                  root / "app_krv4/fixture.html");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs the script in a window; the dumps it names are read back.
  int run(const std::string& script) {
    std::ofstream(dir / "s.txt") << script;
    std::ostringstream out, err;
    int code = korvaMain({"--today", "2026-12-22", "--scale", "1", "--demo-root", root.string(),
                          "--data", (dir / "data").string(), "--script", (dir / "s.txt").string()},
                         out, err);
    EXPECT_EQ(code, kExitOk) << err.str();
    return code;
  }
  Json dump(const std::string& name) const {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

// The notification banners of the demo home are closed, then the story opens.
const std::string kOpenStory =
    std::string("wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n") + "tap-text " +
    kStoryTitle + "\n";

TEST_F(WebWindow, LinksOfAStoryInTheEngine) {
  run(kOpenStory + "wait 5000\ndump " + path("story.json") + "\ntap-text VIDEO\nwait 1000\ndump " +
      path("video.json") + "\ntap-text MISSING\nwait 2500\ndump " + path("missing.json") +
      "\nalert-button OK\nwait 300\ntap-text FIXTURE\nwait 5000\ndump " + path("fixture.json") +
      "\nquit\n");

  Json story = dump("story.json");
  ASSERT_TRUE(story.is_object());
  EXPECT_EQ(story["scene"]["current"], "sceneWeb");
  ASSERT_EQ(story["webViews"].size(), 1u);
  const Json& page = story["webViews"][0];
  EXPECT_EQ(page["engine"], "WebKitGTK");
  EXPECT_EQ(page["state"], "loaded");
  EXPECT_NE(page["url"].get<std::string>().find("/app_krv4/app_not.asp?r=116"), std::string::npos);
  EXPECT_TRUE(page["shown"]);
  EXPECT_GT(page["contentHeight"].get<double>(), 0);
  EXPECT_EQ(page["links"].size(), 3u);
  EXPECT_FALSE(story["activityIndicator"]);

  // The app's link plays its video, once, and the page stays.
  Json video = dump("video.json");
  ASSERT_TRUE(video.is_object());
  ASSERT_EQ(video["logs"]["videos"].size(), 1u);
  EXPECT_NE(video["logs"]["videos"][0]["url"].get<std::string>().find("/files/fotos/resumen.mp4"),
            std::string::npos);
  EXPECT_EQ(video["webViews"][0]["url"], page["url"]);
  EXPECT_EQ(video["webViews"][0]["state"], "loaded");

  // A page that is not there: "Error!" with the status, the story stays shown.
  Json missing = dump("missing.json");
  ASSERT_TRUE(missing.is_object());
  ASSERT_EQ(missing["logs"]["alerts"].size(), 1u);
  EXPECT_EQ(missing["logs"]["alerts"][0]["title"], "Error!");
  EXPECT_EQ(missing["logs"]["alerts"][0]["message"], "HTTP 404");
  EXPECT_EQ(missing["webViews"][0]["url"], page["url"]);

  // A web link loads in the view: the fixture, laid out by the engine.
  Json fixture = dump("fixture.json");
  ASSERT_TRUE(fixture.is_object());
  const Json& shown = fixture["webViews"][0];
  EXPECT_EQ(shown["state"], "loaded");
  EXPECT_NE(shown["url"].get<std::string>().find("/app_krv4/fixture.asp"), std::string::npos);
  double height = shown["contentHeight"].get<double>();
  EXPECT_NEAR(height / kChromiumFixtureHeight, 1.0, 0.02) << height;
  EXPECT_EQ(fixture["logs"]["videos"].size(), 1u);
}

TEST_F(WebWindow, LeavingDuringTheLoadTurnsTheIndicatorOff) {
  // A picture from a server that takes the connection and never answers: the page's load does
  // not end while the test runs.
  int server = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 8), 0);
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::ofstream(root / kStory)
      << "<!DOCTYPE html><html><body><p>Cargando</p><img src=\"http://127.0.0.1:"
      << ntohs(addr.sin_port) << "/hang.png\"></body></html>";
  run(kOpenStory + "wait 1500\ndump " + path("loading.json") + "\ntap 22 42\nwait 1500\ndump " +
      path("left.json") + "\nquit\n");
  ::close(server);
  Json loading = dump("loading.json");
  ASSERT_TRUE(loading.is_object());
  EXPECT_EQ(loading["scene"]["current"], "sceneWeb");
  EXPECT_TRUE(loading["activityIndicator"]);
  EXPECT_EQ(loading["webViews"][0]["state"], "loading");
  Json left = dump("left.json");
  ASSERT_TRUE(left.is_object());
  EXPECT_EQ(left["scene"]["current"], "scene_HomeV2");
  EXPECT_FALSE(left["activityIndicator"]);
  EXPECT_TRUE(left["logs"]["alerts"].empty());
  ASSERT_EQ(left["webViews"].size(), 1u);
  EXPECT_FALSE(left["webViews"][0]["shown"]);
}

}  // namespace
}  // namespace korva::driver
