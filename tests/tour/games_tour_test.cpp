// The calendar and the box score in the whole app on the demo league: the days around a fixed
// `--today` (the turn of the year, a leap day), and the home screen's ways in (the games strip,
// the box score notification).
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

// The demo home document drops two in-app notification banners over the bar: close both.
const char* kCloseBanners = "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n";
const char* kOpenCalendar = "tap-text \\uf0c9\nwait 400\ntap-text CALENDARIO\nwait 2000\n";
// The date tab's arrows on the ios profile: under the 64-high bar, 32 from either edge.
const char* kNextDay = "tap 343 101\nwait 600\n";
const char* kPreviousDay = "tap 32 101\nwait 600\n";

class GamesTour : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("korva-games-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the script; each "DUMP" in it writes the next dump, which `dumps` then holds.
  void run(const std::string& today, std::string script) {
    int n = 0;
    for (std::size_t at; (at = script.find("DUMP")) != std::string::npos;)
      script.replace(at, 4, "dump " + (dir / (std::to_string(n++) + ".json")).string());
    std::ofstream(dir / "tour.txt") << script;
    std::ostringstream out, err;
    int rc = driver::korvaMain(
        {"--headless", "--today", today, "--script", (dir / "tour.txt").string()}, out, err);
    ASSERT_EQ(rc, 0) << err.str();
    dumps.clear();
    for (int i = 0; i < n; ++i) {
      std::ifstream in(dir / (std::to_string(i) + ".json"));
      dumps.push_back(Json::parse(in, nullptr, false));
    }
  }
  std::vector<Json> dumps;
};

// The text of the object named `name` in the current scene's tree ("" when none).
std::string named(const Json& d, const std::string& name) {
  for (const auto& s : d["scenes"]) {
    if (!s.value("current", false)) continue;
    std::vector<const Json*> stack{&s["tree"]};
    while (!stack.empty()) {
      const Json* n = stack.back();
      stack.pop_back();
      if (n->value("name", "") == name) return n->value("text", "");
      if (n->contains("children"))
        for (const auto& c : (*n)["children"]) stack.push_back(&c);
    }
  }
  return "";
}

std::vector<std::string> boxRequests(const Json& d) {
  std::vector<std::string> out;
  for (const auto& r : d["logs"]["requests"])
    if (r.value("path", "") == "/app_krv4/box_jsonV23.asp") out.push_back(r.value("query", ""));
  return out;
}

struct DayCase {
  std::string today, first, firstMonth;
  bool forward;
  std::string then, thenMonth;
  friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.today; }
};

class DaysAroundToday : public GamesTour, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DaysAroundToday, TheDayArrowsCrossIntoTheNextOrPreviousMonth) {
  const DayCase& c = GetParam();
  run(c.today, std::string(kCloseBanners) + kOpenCalendar + "DUMP\n" +
                   (c.forward ? kNextDay : kPreviousDay) + "DUMP\n" +
                   (c.forward ? kPreviousDay : kNextDay) + "DUMP\n");
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["scene"]["current"], "scene_Cal5");
  int asked = 0;
  for (const auto& r : dumps[0]["logs"]["requests"])
    if (r.value("path", "") == "/app_krv4/cal23_json.asp") {
      ++asked;
      EXPECT_EQ(r.value("query", "?"), "");
    }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(named(dumps[0], "dateText"), c.first);
  EXPECT_EQ(named(dumps[0], "monthText"), c.firstMonth);
  EXPECT_EQ(named(dumps[1], "dateText"), c.then);
  EXPECT_EQ(named(dumps[1], "monthText"), c.thenMonth);
  EXPECT_EQ(named(dumps[2], "dateText"), c.first);
  EXPECT_EQ(named(dumps[2], "monthText"), c.firstMonth);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DaysAroundToday,
    ::testing::Values(DayCase{"2024-12-31", "Martes 31 de diciembre", "DICIEMBRE 2024", true,
                              "Miércoles 1 de enero", "ENERO 2025"},
                      DayCase{"2025-01-01", "Miércoles 1 de enero", "ENERO 2025", false,
                              "Martes 31 de diciembre", "DICIEMBRE 2024"},
                      DayCase{"2024-02-29", "Jueves 29 de febrero", "FEBRERO 2024", true,
                              "Viernes 1 de marzo", "MARZO 2024"}),
    [](const auto& info) {
      std::string name = info.param.today;
      std::erase(name, '-');
      return "Today" + name;
    });

TEST_F(GamesTour, TheHomeGamesStripAndTheBoxScoreNotificationLeadToTheGames) {
  // The strip's first row is yesterday's final, its fifth tonight's last game, still to come.
  run("2026-12-22", std::string(kCloseBanners) + "tap 187 356\nwait 1500\nDUMP\n" +
                        "tap 22 42\nwait 800\ntap 187 612\nwait 2000\nDUMP\n" +
                        "tap 22 42\nwait 800\nDUMP\n");
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["scene"]["current"], "scene_Box");
  EXPECT_EQ(boxRequests(dumps[0]), std::vector<std::string>{"nr=1086"});
  EXPECT_EQ(dumps[1]["scene"]["current"], "scene_Cal5");
  EXPECT_EQ(named(dumps[1], "dateText"), "Martes 22 de diciembre");
  EXPECT_EQ(dumps[2]["scene"]["current"], "scene_HomeV2");

  run("2026-12-22",
      "wait 2500\ntap-text Consulta el boxscore completo del partido\nwait 1500\n"
      "DUMP\n");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["scene"]["current"], "scene_Box");
  EXPECT_EQ(boxRequests(dumps[0]), std::vector<std::string>{"nr=1087"});
  EXPECT_EQ(dumps[0]["globals"]["nr"], "1087");
}

}  // namespace
}  // namespace korva
