// A tour of the demo league on each phone profile: on the home screen (with its banners and
// without), on the open side menu, on every screen of the route table that the menu leads to,
// on a box score, on a story and on the calendar's open month panel, no visible text leaves the
// screen or overlaps a text of another row. A screen that the menu reaches joins the tour by its
// route; one reached otherwise joins with a stop of its own (its scene name and the script lines
// that open it from the home screen, menu closed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
  double width, statusBar;
  friend void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }
};

// A screen of the tour and the script lines that open it from the home screen, menu closed.
struct Stop {
  std::string scene, open;
  std::string back;  // the script lines that lead home again; "" = the bar's back arrow
  std::string view;  // names a second view of a screen already on the tour
  std::string file() const { return scene + (view.empty() ? "" : "-" + view) + ".json"; }
};

// Every screen of the route table that a side-menu entry leads to, opened through that entry.
std::vector<Stop> menuStops() {
  std::vector<Stop> stops;
  for (const auto& route : screens::routeTable()) {
    for (const auto& m : screens::menuRoutes()) {
      if (!(m.to == std::string(route.name))) continue;
      for (const auto& entry : win::amenu())
        if (entry.tipo == m.tipo)
          stops.push_back({route.name, "tap-text \\uf0c9\nwait 400\ntap-text " + entry.descrip +
                                           "\nwait 1500\n"});
    }
  }
  return stops;
}

// Screens and views the menu does not reach: the box score of the games strip's first row (a
// final) and the calendar with its month panel open.
std::vector<Stop> otherStops(const Device& d) {
  double hero = std::floor(480 * d.width / 750);
  int firstGame = static_cast<int>(hero + 64 + d.statusBar + 32);
  return {{"scene_Box", "tap 187 " + std::to_string(firstGame) + "\nwait 1500\n"},
          {"scene_Cal5",
           "tap-text \\uf0c9\nwait 400\ntap-text CALENDARIO\nwait 2000\n"
           "tap-text Martes 22 de diciembre\nwait 900\n",
           "", "panel"}};
}

class TextTour : public ::testing::TestWithParam<Device> {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-text-tour-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string dumpLine(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
  Json read(const std::string& name) {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  }
};

TEST_P(TextTour, NoTextLeavesTheScreenOrCoversAnotherRowsText) {
  const Device& d = GetParam();
  auto at = [](double x, double y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
  };
  // The demo home document drops two banners over the bar; their close marks sit at the right.
  std::string closeBanner = "tap " + at(d.width - 32, d.statusBar + 30) + "\nwait 500\n";
  std::string back = "tap " + at(22, d.statusBar + 22) + "\nwait 800\n";
  std::string openMenu = "tap-text \\uf0c9\nwait 400\n";
  std::string script = "wait 2500\n" + dumpLine("banners.json") + closeBanner + closeBanner +
                       "wait 300\n" + dumpLine("home.json") + openMenu + dumpLine("menu.json");
  script += openMenu;  // closes it again
  std::vector<Stop> stops = menuStops();
  EXPECT_GE(stops.size(), 6u);
  // The team page first (the settings' first-visits overlay holds taps a while), from the teams
  // list; its back arrow sits in its header.
  stops.insert(
      stops.begin(),
      Stop{screens::scene::Team,
           openMenu + "tap-text EQUIPOS\nwait 1500\ntap-text Cebras de Valdoria\nwait 1500\n",
           "tap " + at(27, d.statusBar + 17) + "\nwait 800\n" + back});
  // Then the box score and the month panel, before the settings (whose overlay holds the back
  // arrow a while).
  auto others = otherStops(d);
  stops.insert(stops.begin() + 1, others.begin(), others.end());
  // A story of the news list in the web page screen (its bar; the page draws no text objects),
  // back through the list.
  stops.insert(
      stops.begin() + 1,
      Stop{screens::scene::Web, openMenu + "tap-text NOTICIAS\nwait 1500\ntap 187 200\nwait 1500\n",
           back + back});
  for (const Stop& s : stops)
    script += s.open + dumpLine(s.file()) + (s.back.empty() ? back : s.back);
  std::ofstream(dir / "tour.txt") << script;
  std::ostringstream out, err;
  int rc = driver::korvaMain({"--headless", "--device", d.name, "--today", "2026-12-22", "--script",
                              (dir / "tour.txt").string()},
                             out, err);
  ASSERT_EQ(rc, 0) << err.str();

  std::vector<std::pair<std::string, std::string>> dumps{{"banners.json", "scene_HomeV2"},
                                                         {"home.json", "scene_HomeV2"},
                                                         {"menu.json", "scene_HomeV2"}};
  for (const Stop& s : stops) dumps.push_back({s.file(), s.scene});
  for (const auto& [file, scene] : dumps) {
    SCOPED_TRACE(file);
    Json dump = read(file);
    ASSERT_TRUE(dump.is_object());
    ASSERT_EQ(dump["scene"]["current"], scene);
    for (const std::string& fault : textFaults(dump)) ADD_FAILURE() << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, TextTour,
                         ::testing::Values(Device{"ios", 375, 20}, Device{"ios-tall", 375, 44},
                                           Device{"android", 360, 24},
                                           Device{"linux-phone", 360, 24}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace korva::testing
