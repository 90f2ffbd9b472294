// Taps during slides in the whole app on the demo league: whatever the fan taps, drags or
// presses while a screen slides reaches no screen, and the slide runs its full time. Each case
// ends on the screen its first action asked for, with globals matching what is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "launch/launch.h"
#include "platform/types.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// The demo home document drops two in-app notification banners over the bar: close both.
const std::string kCloseBanners = "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n";
std::string open(const std::string& entry) {
  return "tap-text \\uf0c9\nwait 400\ntap-text " + entry + "\nwait 1500\n";
}
// The bar's back arrow, and the team page's own.
const std::string kBack = "tap 22 42\n";
const std::string kTeamBack = "tap 27 37\n";

struct SlideCase {
  const char* name;
  const char* device;
  std::string script;  // MID: a dump during the slide, after the taps it must ignore
  const char* ends;    // the screen the first action asked for
  std::function<void(const Json& mid, const Json& end)> check;
};

void PrintTo(const SlideCase& c, std::ostream* os) {
  *os << c.name;
}

const Json& tree(const Json& d, const std::string& scene) {
  for (const auto& s : d["scenes"])
    if (s["name"] == scene) return s["tree"];
  static const Json kNone;
  return kNone;
}

// Whether a text of the scene's tree holds `text`.
bool shows(const Json& node, const std::string& text) {
  if (node.value("text", "").find(text) != std::string::npos) return true;
  if (node.contains("children"))
    for (const auto& c : node["children"])
      if (shows(c, text)) return true;
  return false;
}

int count(const Json& list, const std::string& key, const std::string& value) {
  int n = 0;
  for (const auto& e : list) n += e.contains(key) && e[key] == value ? 1 : 0;
  return n;
}

std::vector<std::string> loaded(const Json& d) {
  std::vector<std::string> names;
  for (const auto& s : d["scenes"]) names.push_back(s["name"]);
  return names;
}

class TapsDuringSlides : public ::testing::TestWithParam<SlideCase> {};

TEST_P(TapsDuringSlides, EndOnTheScreenTheFirstActionAskedFor) {
  const SlideCase& c = GetParam();
  fs::path dir =
      fs::temp_directory_path() / ("korva-slides-" + std::to_string(::getpid()) + "-" + c.name);
  fs::create_directories(dir);
  std::string script = kCloseBanners + c.script;
  for (std::size_t at; (at = script.find("MID")) != std::string::npos;)
    script.replace(at, 3, "dump " + (dir / "mid.json").string());
  script += "wait 1500\ndump " + (dir / "end.json").string() + "\n";
  std::ofstream(dir / "s.txt") << script;
  std::ostringstream out, err;
  int rc = driver::korvaMain({"--headless", "--device", c.device, "--today", "2026-12-22",
                              "--script", (dir / "s.txt").string()},
                             out, err);
  ASSERT_EQ(rc, 0) << err.str();
  auto read = [&](const char* f) {
    std::ifstream in(dir / f);
    return Json::parse(in, nullptr, false);
  };
  Json mid = read("mid.json"), end = read("end.json");
  fs::remove_all(dir);

  // The ignored input cut nothing short: the slide still ran after it.
  EXPECT_TRUE(mid["scene"]["transitioning"].get<bool>());
  EXPECT_EQ(mid["scene"]["current"], c.ends);
  EXPECT_EQ(end["scene"]["current"], c.ends);
  EXPECT_FALSE(end["scene"]["transitioning"].get<bool>());
  // One move since the middle of the slide at most: none was asked by the ignored input.
  double midT = mid["timeMs"].get<double>();
  for (const auto& m : end["logs"]["scenes"])
    if (m.contains("move") && !m.contains("ignored") && m["t"].get<double>() > midT)
      ADD_FAILURE() << "a move after the slide: " << m.dump();
  EXPECT_GE(count(end["logs"]["input"], "reason", "the screens are changing") +
                count(end["logs"]["keys"], "dropped", "the screens are changing"),
            1);
  c.check(mid, end);
}

const std::vector<SlideCase>& cases() {
  static const std::vector<SlideCase> table{
      // Back from the calendar, then a tap where its scored game was sliding away.
      {"BackThenTheLeavingScreensGame", "ios",
       open("CALENDARIO") + kBack + "wait 100\ntap 187 200\nwait 30\nMID\n", "scene_HomeV2",
       [](const Json&, const Json& end) {
         EXPECT_EQ(end["globals"]["nr"], "");
         EXPECT_EQ(loaded(end), std::vector<std::string>{"scene_HomeV2"});
       }},
      // A second news card 34 ms after the first: the page and its share link are the first's.
      {"ASecondCardWithin50ms", "ios",
       open("NOTICIAS") + "tap 187 150\nwait 34\ntap 187 480\nwait 30\nMID\n", "sceneWeb",
       [](const Json&, const Json& end) {
         std::ifstream in(std::string(KORVA_DEMO_DIR) + "/app_krv4/newsV6_json.json");
         Json first = Json::parse(in)["news"][0];
         std::string nr = first["nr"];
         const Json& g = end["globals"];
         EXPECT_NE(g["url"].get<std::string>().find("r=" + nr), std::string::npos) << g["url"];
         EXPECT_EQ(g["surl"], first["url"]);
         EXPECT_EQ(g["title"], "KORVA");
         ASSERT_EQ(end["webViews"].size(), 1u);
         EXPECT_EQ(end["webViews"][0]["url"], g["url"]);
       }},
      // A second team row 200 ms into the slide to the first row's team page.
      {"ATeamRowDuringTheSlideToATeamPage", "ios",
       open("POSICIONES") + "tap 187 194\nwait 200\ntap 187 258\nwait 30\nMID\n", "scene_Team",
       [](const Json&, const Json& end) {
         EXPECT_TRUE(shows(tree(end, "scene_Team"), "TOR") ||
                     shows(tree(end, "scene_Team"), "Tor"));
         int asked = 0;
         for (const auto& r : end["logs"]["requests"])
           if (r.value("path", "") == "/app_krv4/team_json_2023.asp") {
             ++asked;
             EXPECT_EQ(r["query"], "team=" + end["globals"]["team"].get<std::string>());
           }
         EXPECT_EQ(asked, 1);
       }},
      // Three quick taps on a team page's back arrow: one step back, one screen shown.
      {"ThreeQuickBackTaps", "ios",
       open("POSICIONES") + "tap 187 194\nwait 1500\n" + kTeamBack + "wait 50\n" + kTeamBack +
           "wait 50\n" + kTeamBack + "wait 30\nMID\n",
       "scene_Standing",
       [](const Json&, const Json& end) {
         EXPECT_EQ(loaded(end), (std::vector<std::string>{"scene_Standing", "scene_HomeV2"}));
       }},
      // A second menu entry while the menu slides out with the first, and again while the
      // standings slide in.
      {"AMenuEntryDuringTheMenusSlide", "ios",
       "tap-text \\uf0c9\nwait 400\ntap-text POSICIONES\nwait 100\ntap 100 436\nwait 300\n"
       "tap 100 436\nwait 30\nMID\n",
       "scene_Standing",
       [](const Json&, const Json& end) {
         EXPECT_EQ(count(end["logs"]["scenes"], "move", "scene_TeamsV2"), 0);
       }},
      // The Android back key while the standings slide back to the home screen: no exit.
      {"TheBackKeyDuringASlide", "android",
       open("POSICIONES") + kBack + "wait 100\nkey back\nwait 30\nMID\n", "scene_HomeV2",
       [](const Json&, const Json& end) {
         EXPECT_EQ(count(end["logs"]["notes"], "exit", "true"), 0);
         for (const auto& n : end["logs"]["notes"]) EXPECT_FALSE(n.contains("exit")) << n.dump();
       }},
  };
  return table;
}

INSTANTIATE_TEST_SUITE_P(Table, TapsDuringSlides, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
