// A tour of the demo league on each phone profile: on the home screen (with its banners and
// without), on the open side menu and on every screen the menu leads to, no visible text leaves
// the screen or overlaps a text of another row. A screen joins the tour with a stop: its scene
// name and the script lines that open it from the home screen with the menu closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/launch.h"
#include "screen_texts.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

struct Device {
  std::string name;
  double width, statusBar;
  friend void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }
};

// A screen of the tour: opened from the home screen through the side menu's entry `entry`.
struct Stop {
  std::string scene, entry;
};

const std::vector<Stop>& menuStops() {
  static const std::vector<Stop> stops{
      {"scene_Standing", "POSICIONES"}, {"scene_Leaders", "LIDERES"}, {"scene_TeamsV2", "EQUIPOS"},
      {"scene_Live", "EN VIVO"},        {"scene_Playlist", "VIDEOS"}, {"scene_Ticket", "TICKETS"}};
  return stops;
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
  for (const Stop& s : menuStops())
    script +=
        "tap-text " + s.entry + "\nwait 1500\n" + dumpLine(s.scene + ".json") + back + openMenu;
  std::ofstream(dir / "tour.txt") << script;
  std::ostringstream out, err;
  int rc = driver::korvaMain({"--headless", "--device", d.name, "--today", "2026-12-22", "--script",
                              (dir / "tour.txt").string()},
                             out, err);
  ASSERT_EQ(rc, 0) << err.str();

  std::vector<std::pair<std::string, std::string>> dumps{{"banners.json", "scene_HomeV2"},
                                                         {"home.json", "scene_HomeV2"},
                                                         {"menu.json", "scene_HomeV2"}};
  for (const Stop& s : menuStops()) dumps.push_back({s.scene + ".json", s.scene});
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
                                           Device{"android", 360, 24}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace korva::testing
