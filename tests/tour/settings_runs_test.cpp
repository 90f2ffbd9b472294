// Two runs of the app on one data folder: the first picks a favourite and a topic in the
// settings, the second finds both as they were left, on the settings screen and on the home
// screen's button, which now opens that team's page.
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

const char* kCloseBanners = "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n";
// The side menu's entry, then the overlay of the first two visits out of the way.
const char* kOpenSettings = "tap-text \\uf0c9\nwait 400\ntap-text CONFIGURACION\nwait 5600\n";

class SettingsRuns : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  void run(const std::string& script) {
    std::ofstream(dir / "run.txt") << script;
    std::ostringstream out, err;
    int rc = driver::korvaMain({"--headless", "--today", "2026-12-22", "--data",
                                (dir / "data").string(), "--script", (dir / "run.txt").string()},
                               out, err);
    EXPECT_EQ(rc, 0) << err.str();
  }
  std::string dumpAt(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
  Json dump(const std::string& name) {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  }
};

// The files of the images below a dump node, in drawing order (back to front).
void images(const Json& node, std::vector<std::string>& out) {
  if (node.contains("children"))
    for (auto it = node["children"].rbegin(); it != node["children"].rend(); ++it) images(*it, out);
  if (node.value("kind", "") == "image") out.push_back(node.value("image", ""));
}

std::vector<std::string> sceneImages(const Json& d, const std::string& scene) {
  std::vector<std::string> out;
  for (const auto& s : d["scenes"])
    if (s.value("name", "") == scene) images(s["tree"], out);
  return out;
}

// The image of the node named `name` below a dump node ("" when there is none).
std::string namedImage(const Json& node, const std::string& name) {
  if (node.value("name", "") == name) return node.value("image", "");
  if (node.contains("children"))
    for (const auto& c : node["children"])
      if (auto found = namedImage(c, name); !found.empty()) return found;
  return "";
}

long count(const std::vector<std::string>& v, const std::string& s) {
  return std::count(v.begin(), v.end(), s);
}

TEST_F(SettingsRuns, ASecondRunFindsTheSwitchesAndTheFavouriteAsTheyWereLeft) {
  // Rows on the demo list: two league rows (96 and 160 below the bar), the heading EQUIPOS, then
  // ZEB at 352 and TOR at 416 on the screen.
  run(std::string(kCloseBanners) + kOpenSettings + "tap 22 352\ntap 344 416\nwait 1200\n" +
      dumpAt("first.json"));
  Json first = dump("first.json");
  ASSERT_FALSE(first.is_discarded());
  EXPECT_EQ(first["globals"]["star"], "ZEB");
  EXPECT_EQ(first["globals"]["ioc"], "KRV1,TOR,");

  // The banners were read in the first run: none drop in now.
  run(std::string("wait 2500\n") + dumpAt("home.json") + kOpenSettings + dumpAt("settings.json") +
      "tap 22 42\nwait 800\ntap 343 48\nwait 1500\n" + dumpAt("team.json"));
  Json home = dump("home.json"), settings = dump("settings.json"), team = dump("team.json");
  ASSERT_FALSE(settings.is_discarded());
  EXPECT_EQ(home["globals"]["star"], "ZEB");
  for (const auto& s : home["scenes"]) {
    if (s.value("name", "") == "scene_HomeV2") {
      EXPECT_EQ(namedImage(s["tree"], "star"), "128/ZEB.png") << "the favourite button";
    }
  }

  auto shown = sceneImages(settings, "scene_Config");
  EXPECT_EQ(count(shown, "starOn2.png"), 1);
  EXPECT_EQ(count(shown, "on.png"), 2) << "KRV1 and TOR";
  EXPECT_EQ(settings["globals"]["ioc"], "KRV1,TOR,");

  EXPECT_EQ(team["scene"]["current"], "scene_Team");
  EXPECT_EQ(team["globals"]["team"], "1");
  bool asked = false;
  for (const auto& r : team["logs"]["requests"])
    asked |=
        r.value("path", "") == "/app_krv4/team_json_2023.asp" && r.value("query", "") == "team=1";
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace korva
