// The tour again with every list scrolled: on each phone profile, the home feed scrolled under
// the status bar, every screen of the side menu and the team page scrolled down their lists. No
// visible text leaves the screen or covers another row's text, and none stands under the status
// icons: where content passes under a shown status bar, an opaque band covers it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "kit/home/home_menu.h"
#include "launch/launch.h"
#include "screen_texts.h"
#include "screens/routes.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

struct Device {
  std::string name;
  double width, height, statusBar;
  friend void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }
};

Bounds boxOf(const Json& b) {
  return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

// Whether a node is an opaque plain rectangle covering the whole band [0, w] x [0, h].
bool covers(const Json& n, double w, double h) {
  if (n.value("kind", "") != "rect" || !n.value("visible", false) || n.value("alpha", 0.0) < 0.99)
    return false;
  const Json& fill = n.value("fill", Json());
  if (!fill.is_string() || fill.get<std::string>().size() != 7) return false;  // "#rrggbb"
  Bounds b = boxOf(n["bounds"]);
  return b.xMin <= 0.5 && b.yMin <= 0.5 && b.xMax >= w - 0.5 && b.yMax >= h - 0.5;
}

// The texts of scroll views that show under the status bar with nothing opaque in front of
// them. Children are listed front to back, so a covering band met earlier in the walk is in
// front of everything met after it.
struct UnderStatusBar {
  double w, h;
  bool covered = false;
  std::vector<std::string> faults;

  void walk(const Json& n, double clipTop) {
    if (!n.is_object() || covered) return;
    if (covers(n, w, h)) {
      covered = true;
      return;
    }
    std::string kind = n.value("kind", "");
    if (kind == "scrollView") clipTop = std::max(clipTop, boxOf(n["bounds"]).yMin);
    if (kind == "text" && clipTop < h && n.value("visible", false) &&
        n.value("alpha", 0.0) > 0.01 && !n.value("text", "").empty()) {
      Bounds ink = boxOf(n["ink"]);
      if (ink.yMax > std::max(0.5, clipTop + 0.5) && ink.yMin < h - 0.5 && ink.xMax > 0 &&
          ink.xMin < w)
        faults.push_back("\"" + n.value("text", "") + "\" stands under the status icons");
    }
    for (const auto& c : n.value("children", Json::array())) walk(c, clipTop);
  }
};

std::vector<std::string> statusBarFaults(const Json& dump) {
  if (!dump["statusBar"].value("shown", false)) return {};
  UnderStatusBar u{dump["device"]["width"].get<double>(),
                   dump["statusBar"]["height"].get<double>()};
  for (const auto& s : dump["scenes"])
    if (s.value("current", false)) u.walk(s["tree"], 1e9);  // only scrolled content counts
  return u.faults;
}

// The texts of the home screen's hero: the feed's opaque rows slide over it (its parallax), so
// a row's text passing over a hero text hides it rather than standing on it.
void heroTexts(const Json& n, bool inHero, std::set<std::string>& out) {
  if (!n.is_object()) return;
  inHero = inHero || n.value("name", "") == "homeHero";
  if (inHero && n.value("kind", "") == "text") out.insert(n.value("text", ""));
  for (const auto& c : n.value("children", Json::array())) heroTexts(c, inHero, out);
}

// The text faults of a dump, less those of texts hidden by design: under the hero's parallax,
// or above the screen's top behind the status bar's opaque band (the home bar sliding out).
std::vector<std::string> visibleTextFaults(const Json& dump) {
  std::set<std::string> hero;
  double band = 0;
  for (const auto& s : dump["scenes"]) {
    if (!s.value("current", false)) continue;
    heroTexts(s["tree"], false, hero);
    std::function<void(const Json&)> find = [&](const Json& n) {
      if (n.value("name", "") == "statusBackdrop" && n.value("alpha", 0.0) >= 0.99)
        band = boxOf(n["bounds"]).yMax;
      for (const auto& c : n.value("children", Json::array())) find(c);
    };
    find(s["tree"]);
  }
  std::vector<std::string> out;
  for (const auto& f : driver::textFaultsOf(dump)) {
    if (f.kind == driver::TextFault::Overlaps && (hero.count(f.text) || hero.count(f.other)))
      continue;
    if (f.kind == driver::TextFault::Leaves && f.ink.yMin < 0 && f.ink.yMax <= band + 0.5) continue;
    out.push_back(f.line());
  }
  return out;
}

class ScrolledTour : public ::testing::TestWithParam<Device> {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-scrolled-tour-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dumpLine(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
  Json read(const std::string& name) {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  }
};

TEST_P(ScrolledTour, ScrolledScreensKeepTheirTextsApartAndClearOfTheStatusIcons) {
  const Device& d = GetParam();
  auto at = [](double x, double y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
  };
  std::string closeBanner = "tap " + at(d.width - 32, d.statusBar + 30) + "\nwait 500\n";
  std::string back = "tap " + at(22, d.statusBar + 22) + "\nwait 800\n";
  std::string openMenu = "tap-text \\uf0c9\nwait 400\n";
  // A drag up of half the screen, twice; then a while for the fling and the band's fade.
  std::string scroll = "drag " + at(d.width / 2, 0.8 * d.height) + " " +
                       at(d.width / 2, 0.3 * d.height) + " 300\nwait 100\n" + "drag " +
                       at(d.width / 2, 0.8 * d.height) + " " + at(d.width / 2, 0.3 * d.height) +
                       " 300\nwait 1500\n";
  std::string script = "wait 2500\n" + closeBanner + closeBanner + "wait 300\n" + "drag " +
                       at(d.width / 2, 0.7 * d.height) + " " + at(d.width / 2, 0.5 * d.height) +
                       " 200\nwait 400\n" + dumpLine("home-a-little.json") + scroll +
                       dumpLine("home.json");
  // Back to the top of the feed, where the menu button is.
  for (int i = 0; i < 6; ++i)
    script += "drag " + at(d.width / 2, 0.2 * d.height) + " " + at(d.width / 2, 0.9 * d.height) +
              " 150\nwait 100\n";
  script += "wait 1500\n";
  std::vector<std::pair<std::string, std::string>> dumps{{"home-a-little.json", "scene_HomeV2"},
                                                         {"home.json", "scene_HomeV2"}};
  for (const auto& route : screens::routeTable())
    for (const auto& m : screens::menuRoutes()) {
      if (!(m.to == std::string(route.name))) continue;
      for (const auto& entry : win::amenu()) {
        if (entry.tipo != m.tipo) continue;
        std::string file = std::string(route.name) + ".json";
        // The settings' first-visits overlay holds the back arrow a while.
        bool settings = std::string(route.name) == "scene_Config";
        script += openMenu + "tap-text " + entry.descrip + "\nwait 1500\n" + scroll +
                  dumpLine(file) + (settings ? "wait 4000\n" : "") + back;
        dumps.push_back({file, route.name});
      }
    }
  // The team page scrolled down its games, from the teams list.
  script += openMenu + "tap-text EQUIPOS\nwait 1500\ntap-text Cebras de Valdoria\nwait 1500\n" +
            scroll + dumpLine("team.json");
  dumps.push_back({"team.json", screens::scene::Team});
  std::ofstream(dir / "tour.txt") << script;
  std::ostringstream out, err;
  int rc = driver::korvaMain({"--headless", "--device", d.name, "--today", "2026-12-22", "--script",
                              (dir / "tour.txt").string()},
                             out, err);
  ASSERT_EQ(rc, 0) << err.str();
  EXPECT_GE(dumps.size(), 9u);
  for (const auto& [file, scene] : dumps) {
    SCOPED_TRACE(file);
    Json dump = read(file);
    ASSERT_TRUE(dump.is_object());
    ASSERT_EQ(dump["scene"]["current"], scene);
    for (const std::string& fault : visibleTextFaults(dump)) ADD_FAILURE() << fault;
    for (const std::string& fault : statusBarFaults(dump)) ADD_FAILURE() << fault;
    // Scrolled: every list that is longer than its screen has left its top.
    for (const auto& s : dump["scenes"]) {
      if (!s.value("current", false)) continue;
      std::function<void(const Json&)> scrolled = [&](const Json& n) {
        if (n.value("kind", "") == "scrollView" && n.value("scrollHeight", 0.0) > 2 * d.height) {
          EXPECT_LT(n["content"][1].get<double>(), -100) << n.value("name", "");
        }
        for (const auto& c : n.value("children", Json::array())) scrolled(c);
      };
      scrolled(s["tree"]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, ScrolledTour,
                         ::testing::Values(Device{"ios", 375, 667, 20},
                                           Device{"ios-tall", 375, 812, 44},
                                           Device{"android", 360, 640, 24}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace korva::testing
