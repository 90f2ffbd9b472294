// The demo league with every text of the list screens' rows made absurdly long, served from a
// folder of its own (as a content editor would): each screen shows its rows with the texts
// shortened by an ellipsis, none leaving the screen or covering another row's text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "launch/launch.h"
#include "screen_texts.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

// 2,000 words (16,000 characters), and a number as long as a row is wide.
const std::string kWords = [] {
  std::string s = "Largo";
  for (int i = 0; i < 2000; ++i) s += " palabra";
  return s;
}();
const std::string kNumber(40, '8');

// Sets each key of `keys` found in any object below `doc` to `value`.
void setAll(Json& doc, const std::set<std::string>& keys, const std::string& value) {
  if (doc.is_object()) {
    for (auto& [k, v] : doc.items()) {
      if (keys.count(k) && v.is_string())
        v = value;
      else
        setAll(v, keys, value);
    }
  } else if (doc.is_array()) {
    for (auto& v : doc) setAll(v, keys, value);
  }
}

struct Screen {
  std::string scene, entry, file;
  std::set<std::string> words, numbers;  // the keys given long words, long numbers
};

const std::vector<Screen> kScreens{
    {"scene_Standing",
     "POSICIONES",
     "standingV2_json",
     {"grupo", "ioc"},
     {"pos", "win", "lose", "pct", "hwin", "hlose", "vwin", "vlose"}},
    {"scene_Leaders", "LIDERES", "leaders_json", {"name"}, {"pos", "jj", "num", "pct"}},
    {"scene_TeamsV2", "EQUIPOS", "teams_json", {"descrip"}, {}},
    {"scene_Live", "EN VIVO", "live_json", {"ma"}, {}},
    {"scene_Playlist", "VIDEOS", "playlist_json", {"title"}, {}},
    {"scene_Ticket", "TICKETS", "tickets_json", {"descrip"}, {}},
};

class LongTexts : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-long-texts-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(KORVA_DEMO_DIR, dir / "demo", fs::copy_options::recursive);
    for (const Screen& s : kScreens) {
      fs::path file = dir / "demo" / "app_krv4" / (s.file + ".json");
      Json doc;
      {
        std::ifstream in(file);
        doc = Json::parse(in);
      }
      setAll(doc, s.words, kWords);
      setAll(doc, s.numbers, kNumber);
      std::ofstream(file) << doc.dump(1);
    }
  }
  void TearDown() override { fs::remove_all(dir); }
};

// Every text of a dump whose text is one of the long ones.
void forLongTexts(const Json& node, const std::function<void(const Json&)>& f) {
  if (node.value("kind", "") == "text") {
    std::string t = node.value("text", "");
    if (t.rfind("Largo palabra", 0) == 0 || t == kNumber) f(node);
  }
  if (node.contains("children"))
    for (const auto& c : node["children"]) forLongTexts(c, f);
}

TEST_F(LongTexts, ListScreensShortenEveryLongTextOfTheirRows) {
  for (const char* device : {"ios", "android"}) {
    SCOPED_TRACE(device);
    double statusBar = std::string(device) == "ios" ? 20 : 24;
    double width = std::string(device) == "ios" ? 375 : 360;
    auto at = [](double x, double y) {
      return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
    };
    std::string closeBanner = "tap " + at(width - 32, statusBar + 30) + "\nwait 500\n";
    std::string back = "tap " + at(22, statusBar + 22) + "\nwait 800\n";
    std::string script = "wait 2500\n" + closeBanner + closeBanner + "wait 300\n";
    for (const Screen& s : kScreens)
      script += "tap-text \\uf0c9\nwait 400\ntap-text " + s.entry + "\nwait 1500\ndump " +
                (dir / (s.scene + ".json")).string() + "\n" + back;
    std::ofstream(dir / "tour.txt") << script;
    std::ostringstream out, err;
    int rc =
        driver::korvaMain({"--headless", "--device", device, "--today", "2026-12-22", "--demo-root",
                           (dir / "demo").string(), "--script", (dir / "tour.txt").string()},
                          out, err);
    ASSERT_EQ(rc, 0) << err.str();
    for (const Screen& s : kScreens) {
      SCOPED_TRACE(s.scene);
      std::ifstream in(dir / (s.scene + ".json"));
      Json dump = Json::parse(in, nullptr, false);
      ASSERT_TRUE(dump.is_object());
      ASSERT_EQ(dump["scene"]["current"], s.scene);
      for (const std::string& fault : textFaults(dump)) ADD_FAILURE() << fault;
      int shortened = 0, seen = 0;
      for (const auto& scene : dump["scenes"])
        if (scene.value("current", false))
          forLongTexts(scene["tree"], [&](const Json& t) {
            ++seen;
            shortened += t.value("ellipsized", false) ? 1 : 0;
          });
      EXPECT_GT(seen, 0);
      EXPECT_EQ(shortened, seen);
    }
  }
}

}  // namespace
}  // namespace korva::testing
