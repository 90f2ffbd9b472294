// From the home screen's side menu, the news, each of the six list screens and the calendar open
// through real taps, fetch their document once per visit (with the query the screen sends, none
// for most), lay it out and go back home; the home screen then removes them, so the next visit
// fetches again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/launch.h"
#include "platform/types.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string entry, scene, endpoint;
  std::string query;  // what every request of the screen asks
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.scene; }
};

// The demo home document drops two in-app notification banners over the bar: close both.
const char* kCloseBanners = "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n";

class MenuScreens : public ::testing::TestWithParam<Case> {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-tour-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void run(const std::string& script) {
    std::ofstream(dir / "tour.txt") << script;
    std::ostringstream out, err;
    int rc = driver::korvaMain(
        {"--headless", "--today", "2026-12-22", "--script", (dir / "tour.txt").string()}, out, err);
    EXPECT_EQ(rc, 0) << err.str();
  }
  Json dump(const std::string& name) {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  }
};

int requestsTo(const Json& d, const std::string& path, const std::string* query = nullptr) {
  int n = 0;
  for (const auto& r : d["logs"]["requests"])
    if (r.value("path", "") == path) {
      if (query) {
        EXPECT_EQ(r.value("query", "?"), *query) << path;
      }
      ++n;
    }
  return n;
}

bool loaded(const Json& d, const std::string& scene) {
  for (const auto& s : d["scenes"])
    if (s.value("name", "") == scene) return true;
  return false;
}

// The scroll view of the current scene has content and a scroll height set from its rows.
double scrollHeight(const Json& d) {
  for (const auto& s : d["scenes"]) {
    if (!s.value("current", false)) continue;
    std::vector<const Json*> stack{&s["tree"]};
    while (!stack.empty()) {
      const Json* n = stack.back();
      stack.pop_back();
      if (n->value("kind", "") == "scrollView") return n->value("scrollHeight", 0.0);
      if (n->contains("children"))
        for (const auto& c : (*n)["children"]) stack.push_back(&c);
    }
  }
  return 0;
}

TEST_P(MenuScreens, OpensFetchesGoesBackAndFetchesAgainNextVisit) {
  const Case& c = GetParam();
  std::string open = "tap-text \\uf0c9\nwait 400\ntap-text " + c.entry + "\nwait 1500\n";
  std::string back = "tap 22 42\nwait 800\n";
  run(kCloseBanners + open + "dump " + (dir / "a.json").string() + "\n" + back + "dump " +
      (dir / "b.json").string() + "\n" + open + "dump " + (dir / "c.json").string() + "\n");
  Json a = dump("a.json"), b = dump("b.json"), c2 = dump("c.json");
  ASSERT_FALSE(a.is_discarded());
  EXPECT_EQ(a["scene"]["current"], c.scene);
  EXPECT_EQ(requestsTo(a, c.endpoint, &c.query), 1);
  EXPECT_GT(scrollHeight(a), 0);
  EXPECT_FALSE(a["activityIndicator"].get<bool>());

  EXPECT_EQ(b["scene"]["current"], "scene_HomeV2");
  EXPECT_FALSE(loaded(b, c.scene));  // removed by the home screen once it had shown
  EXPECT_EQ(requestsTo(b, c.endpoint), 1);

  EXPECT_EQ(c2["scene"]["current"], c.scene);
  EXPECT_EQ(requestsTo(c2, c.endpoint), 2);
  EXPECT_EQ(requestsTo(c2, "/app_krv4/home_jsonV24.asp"), 1);  // home never fetches again
}

INSTANTIATE_TEST_SUITE_P(
    Demo, MenuScreens,
    ::testing::Values(Case{"NOTICIAS", "sceneNewsV6", "/app_krv4/newsV6_json.asp",
                           "filter=&lang=es&r="},
                      Case{"POSICIONES", "scene_Standing", "/app_krv4/standingV2_json.asp"},
                      Case{"LIDERES", "scene_Leaders", "/app_krv4/leaders_json.asp"},
                      Case{"EQUIPOS", "scene_TeamsV2", "/app_krv4/teams_json.asp"},
                      Case{"EN VIVO", "scene_Live", "/app_krv4/live_json.asp"},
                      Case{"VIDEOS", "scene_Playlist", "/app_krv4/playlist_json.asp"},
                      Case{"TICKETS", "scene_Ticket", "/app_krv4/tickets_json.asp"},
                      Case{"CALENDARIO", "scene_Cal5", "/app_krv4/cal23_json.asp"}),
    [](const auto& info) { return info.param.scene; });

}  // namespace
}  // namespace korva
