// Games in progress in the calendar and the box score, through real taps: the live mark of a
// game with points in its slot and in the box score header (not on a final), "–" for the quarters
// still to play, and the calendar's quiet asks every `refreshSeconds` while the day it shows has
// a live game, which refill the day in place (a changed score flashing) and keep day and panel.
#include "kit/calendar/calendar.h"
#include "screen_fixture.h"
#include "screens/scene_Box.h"
#include "screens/scene_Cal5.h"

namespace korva::testing {
namespace {

constexpr double kPeriod = 30000;

Json game(const std::string& nr, const std::string& vs, const std::string& hs,
          const std::string& lv) {
  return {{"nr", nr},         {"v", "ATL"}, {"h", "LOB"}, {"vs", vs},  {"hs", hs},   {"t", "20:00"},
          {"vn", "Pabellón"}, {"tv", ""},   {"lv", lv},   {"url", ""}, {"url2", ""}, {"d", "x"}};
}

// December with `games` on day 22 (the arrival day) and one final on day 23.
std::string calendar(const Json& games) {
  Json days = Json::array();
  for (int d = 1; d <= 31; ++d) {
    Json g = d == 22   ? games
             : d == 23 ? Json::array({game("1200", "70", "71", "N")})
                       : Json::array();
    days.push_back({{"d", "DIA " + std::to_string(d)}, {"g", g}});
  }
  return Json{
      {"ads", 0},
      {"dia", 22},
      {"all", Json::array({{{"mes", "DIC"}, {"offset", 1}, {"days", days}, {"mesidx", 1}}})}}
      .dump();
}

std::string box(const std::string& vp3, const std::string& hp3, const char* lv) {
  Json header = {{"vioc", "ATL"},  {"hioc", "LOB"},  {"vscore", "58"},      {"hscore", "63"},
                 {"vnick", "Atl"}, {"hnick", "Lob"}, {"color1", "#ff0000"}, {"color2", "#00ff00"},
                 {"stats", ""},    {"lv", lv},       {"vp1", "20"},         {"hp1", "20"},
                 {"vp2", "17"},    {"hp2", "18"},    {"vp3", vp3},          {"hp3", hp3},
                 {"vp4", "0"},     {"hp4", "0"}};
  return Json{{"header", header},
              {"stats", Json::array()},
              {"img", ""},
              {"video", Json::array()},
              {"news", Json::array()}}
      .dump();
}

class LiveGames : public ScreenTest {
 protected:
  LiveGames() {
    h.runtime().scenes().registerScene("sceneWeb", [] { return std::make_unique<StandIn>(); });
  }
  void serve(const std::string& cal, const std::string& boxBody = box("21", "25", "Y")) {
    h.http().clearRoutes();
    h.http().route("/app_krv4/cal23_json.asp", cal);
    h.http().route("/app_krv4/box_jsonV23.asp", boxBody);
  }
  screens::scene_Cal5& cal() {
    return *dynamic_cast<screens::scene_Cal5*>(h.runtime().scenes().get("scene_Cal5"));
  }
  Group& slot(int k) { return static_cast<Group&>(*cal().gameList()->child(k)); }
  DisplayObject& markOf(int k) { return *slot(k).child(win::slotAt::liveMark); }
  Text& centreOf(int k) { return static_cast<Text&>(*slot(k).child(win::slotAt::centre)); }
  int calAsks() {
    int n = 0;
    for (const auto& r : requests()) n += r.find("cal23_json") != std::string::npos;
    return n;
  }
  std::vector<std::string> headerTexts() {
    auto* b = dynamic_cast<screens::scene_Box*>(h.runtime().scenes().currentScene());
    return b && b->header() ? texts(*b->header()) : std::vector<std::string>{};
  }
};

TEST_F(LiveGames, TheMarkShowsForALiveGameWithPointsInItsSlotAndInItsBoxScore) {
  serve(calendar(Json::array({game("1088", "58", "63", "Y"), game("1089", "0", "0", "Y"),
                              game("1090", "80", "77", "N")})));
  open("scene_Cal5");
  EXPECT_TRUE(markOf(0).effectivelyVisible());
  EXPECT_EQ(markOf(0).fieldText("nr"), "1088");
  EXPECT_FALSE(slot(0).child(win::slotAt::live)->visible);
  // Live without points: the badge, no mark; a final: neither.
  EXPECT_FALSE(markOf(1).visible);
  EXPECT_TRUE(slot(1).child(win::slotAt::live)->visible);
  EXPECT_FALSE(markOf(2).visible);
  EXPECT_FALSE(slot(2).child(win::slotAt::live)->visible);
  // Under the score and the venue, inside the slot.
  Bounds mark = markOf(0).worldBounds();
  EXPECT_GT(mark.yMin, slot(0).child(win::slotAt::venue)->worldBounds().yMax);
  EXPECT_LT(mark.yMax, slot(0).child(win::slotAt::tapArea)->worldBounds().yMax);

  // The box score of the live game: the mark, "–" for the fourth quarter.
  tapOn(*slot(0).child(win::slotAt::tapArea));
  h.advance(600);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Box");
  auto header = headerTexts();
  EXPECT_EQ(std::count(header.begin(), header.end(), "EN VIVO"), 1);
  EXPECT_EQ(std::count(header.begin(), header.end(), "\u2013"), 2);
  EXPECT_EQ(std::count(header.begin(), header.end(), "0"), 0);

  // A final's box score: its quarters as they are, no mark.
  h.runtime().scenes().currentScene()->close();
  h.advance(600);
  serve(calendar(Json::array({game("1088", "58", "63", "Y"), game("1089", "0", "0", "Y"),
                              game("1090", "80", "77", "N")})),
        box("21", "25", "N"));
  tapOn(*slot(2).child(win::slotAt::tapArea));
  h.advance(600);
  header = headerTexts();
  EXPECT_EQ(std::count(header.begin(), header.end(), "EN VIVO"), 0);
  EXPECT_EQ(std::count(header.begin(), header.end(), "\u2013"), 0);
  EXPECT_EQ(std::count(header.begin(), header.end(), "0"), 2);
}

// A live game in its second quarter: the third and fourth show "–".
TEST_F(LiveGames, EveryQuarterAfterTheLastWithPointsShowsADash) {
  serve(calendar(Json::array({game("1088", "58", "63", "Y")})), box("0", "0", "Y"));
  open("scene_Cal5");
  tapOn(*slot(0).child(win::slotAt::tapArea));
  h.advance(600);
  auto header = headerTexts();
  EXPECT_EQ(std::count(header.begin(), header.end(), "\u2013"), 4);
}

TEST_F(LiveGames, TheCalendarFollowsTheDaysLiveGamesInPlace) {
  serve(calendar(Json::array({game("1088", "58", "63", "Y"), game("1090", "80", "77", "N")})));
  open("scene_Cal5");
  ASSERT_TRUE(cal().followsLiveGames());
  int asks = calAsks();
  serve(calendar(Json::array({game("1088", "60", "63", "Y"), game("1090", "80", "77", "N")})));
  h.advance(kPeriod);
  EXPECT_EQ(calAsks(), asks + 1);
  h.frames(2);
  EXPECT_EQ(centreOf(0).text(), "60 - 63");
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(cal().gameList()->alpha, 1);  // refilled in place, no fade
  EXPECT_EQ(cal().selectedDay(), 22);
  // Only the changed score flashes, over it, for 600 ms.
  auto flashes = find(cal().view(), [](const DisplayObject& o) { return o.name == "scoreFlash"; });
  ASSERT_EQ(flashes.size(), 1u);
  Bounds flash = flashes[0]->worldBounds(), score = centreOf(0).worldInk();
  EXPECT_LT(flash.xMin, score.xMin);
  EXPECT_GT(flash.yMax, score.yMax);
  EXPECT_EQ(slot(0).numChildren(), 13u);
  h.advance(700);
  EXPECT_TRUE(
      find(cal().view(), [](const DisplayObject& o) { return o.name == "scoreFlash"; }).empty());

  // The next day has no live game: no asks; back on day 22 they go on.
  tapOn(*cal().dateTab()->child(win::caltabAt::nextArea));
  h.advance(3 * kPeriod);
  EXPECT_EQ(calAsks(), asks + 1);
  tapOn(*cal().dateTab()->child(win::caltabAt::prevArea));
  h.advance(kPeriod + 100);
  EXPECT_EQ(calAsks(), asks + 2);

  // The month panel open, or a box score over the calendar: no asks either.
  tapOn(*cal().dateTab()->child(win::caltabAt::area));
  h.advance(600);
  ASSERT_TRUE(cal().isPanelOpen());
  h.advance(2 * kPeriod);
  EXPECT_EQ(calAsks(), asks + 2);
  EXPECT_TRUE(cal().isPanelOpen());
  tapOn(*cal().monthTab()->child(win::calmestabAt::area));
  h.advance(600);
  tapOn(*slot(0).child(win::slotAt::tapArea));
  h.advance(600);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Box");
  int beforeBox = calAsks();
  h.advance(2 * kPeriod);
  EXPECT_EQ(calAsks(), beforeBox);
}

}  // namespace
}  // namespace korva::testing
