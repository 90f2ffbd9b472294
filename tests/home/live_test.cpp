// Games in progress on the home strip: the live mark of a game with points, and the quiet asks
// of the home document every `refreshSeconds` while the strip shows one, which move only the
// strip (a changed score flashing) and stop while the home is covered, offline or without a
// live game.
#include "fixture.h"
#include "kit/common/values.h"

namespace korva::testing {
namespace {

constexpr double kPeriod = 30000;

class HomeLive : public HomeTest {
 protected:
  int homeAsks() {
    int n = 0;
    for (const auto& r : h.http().requests()) n += r.find("home_jsonV24") != std::string::npos;
    return n;
  }
  Group& strip() { return *home().gamesGroup(); }
  void serveHome(const std::string& body) {
    h.http().clearRoutes();
    h.http().route("/files/fotos/", kTinyPng);
    h.http().route("/app_krv4/home_jsonV24.asp", body);
  }
  // The demo home with the ATL-LOB game (third of the strip) at `vs` - `hs` and live or not.
  static std::string withGame(const std::string& vs, const std::string& hs, const char* s1 = "Y") {
    return demoHome([&](Json& d) {
      for (Json& g : d["cal"])
        if (g["nr"] == "1088") g["vs"] = vs, g["hs"] = hs, g["s1"] = s1;
    });
  }
  std::vector<std::string> marks() {
    std::vector<std::string> out;
    for (const auto& m : find(strip(), "liveMark"))
      if (m->effectivelyVisible()) out.push_back(m->fieldText("nr"));
    return out;
  }
  bool stripShows(const std::string& text) {
    for (const auto& t : find(strip(), "score"))
      if (static_cast<Text&>(*t).text() == text) return true;
    return false;
  }
};

// The demo league: ATL-LOB 58-63 is live with points (the mark), PIR-TIB live without points
// (the badge, no mark), the finals have neither.
TEST_F(HomeLive, OnlyALiveGameWithPointsHasTheMark) {
  start(demoHome());
  EXPECT_EQ(marks(), std::vector<std::string>{"1088"});
  auto mark = find(strip(), "liveMark")[0];
  auto word = find(static_cast<Group&>(*mark), "liveWord")[0];
  EXPECT_EQ(static_cast<Text&>(*word).text(), "EN VIVO");
  // Under its own score, inside its row.
  Bounds b = mark->worldBounds();
  for (const auto& s : find(strip(), "score")) {
    if (static_cast<Text&>(*s).text() == "58 - 63") {
      EXPECT_GE(b.yMin, s->worldBounds().yMax - 1);
    }
  }
  EXPECT_EQ(find(strip(), "live").size(), 1u);  // PIR-TIB's badge
}

TEST_F(HomeLive, TheStripFollowsALiveGameInPlaceAndAChangedScoreFlashes) {
  start(withGame("58", "63"));
  ASSERT_TRUE(home().followsLiveGames());
  Group* news = static_cast<Group*>(home().scrollView()->content().child(2).get());
  Group* before = &strip();
  home().scrollView()->scrollTo(-150, 0);
  h.advance(100);
  int asks = homeAsks();

  serveHome(withGame("60", "63"));
  h.advance(kPeriod - 500);
  EXPECT_EQ(homeAsks(), asks);
  h.advance(600);
  EXPECT_EQ(homeAsks(), asks + 1);
  h.frames(3);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_TRUE(stripShows("60 - 63"));
  EXPECT_NE(&strip(), before);
  // The rest of the feed is as it was, the scroll too.
  EXPECT_EQ(home().scrollView()->content().child(2).get(), news);
  EXPECT_EQ(home().scrollView()->contentY(), -150);
  // Only the changed score flashes, for 600 ms.
  auto flashes = find(strip(), "scoreFlash");
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_GT(flashes[0]->alpha, 0.2);
  h.advance(700);
  EXPECT_TRUE(find(strip(), "scoreFlash").empty());
  // The home click reads the new score.
  EXPECT_EQ(win::text(win::at(home().document()["cal"], 3), "vs"), "60");

  // An answer without change leaves the strip as it is.
  before = &strip();
  h.advance(kPeriod);
  EXPECT_EQ(homeAsks(), asks + 2);
  EXPECT_EQ(&strip(), before);
}

TEST_F(HomeLive, NothingIsAskedWhileCoveredOfflineOrWithoutALiveGame) {
  start(withGame("58", "63"));
  int asks = homeAsks();
  // Covered by another screen: no asks; back, they go on.
  h.runtime().scenes().moveTo("scene_Standing", Effect::SlideLeft, 400);
  h.advance(3 * kPeriod);
  EXPECT_EQ(homeAsks(), asks);
  h.runtime().scenes().moveTo("scene_HomeV2", Effect::SlideRight, 400);
  h.advance(kPeriod + 500);
  EXPECT_EQ(homeAsks(), asks + 1);

  // Offline: nothing asked and no alert.
  std::size_t alerts = logged("alert").size();
  h.prober().online = false;
  h.advance(2 * kPeriod);
  EXPECT_EQ(homeAsks(), asks + 1);
  EXPECT_EQ(logged("alert").size(), alerts);
  h.prober().online = true;

  // The games end: the answer without a live game stops the asks.
  serveHome(demoHome([](Json& d) {
    for (Json& g : d["cal"]) g["s1"] = "N";
  }));
  h.advance(kPeriod);
  EXPECT_EQ(homeAsks(), asks + 2);
  EXPECT_FALSE(home().followsLiveGames());
  EXPECT_TRUE(marks().empty());
  h.advance(3 * kPeriod);
  EXPECT_EQ(homeAsks(), asks + 2);
}

// One game more on the strip: the news and the social strip move down by a row.
TEST_F(HomeLive, AGameMoreMovesTheFeedBelowTheStrip) {
  start(withGame("58", "63"));
  Group& content = home().scrollView()->content();
  double newsTop = content.child(2)->worldBounds().yMin;
  double height = home().scrollView()->scrollHeight();
  serveHome(demoHome([](Json& d) {
    Json extra = d["cal"][0];
    extra["nr"] = "2000";
    d["cal"].push_back(extra);
  }));
  h.advance(kPeriod + 100);
  EXPECT_EQ(content.child(2)->worldBounds().yMin, newsTop + 64);
  EXPECT_EQ(home().scrollView()->scrollHeight(), height + 64);
}

}  // namespace
}  // namespace korva::testing
