// The teams list: rows 74 apart with logo, name and arrow; a row opens the team page.
#include "screen_fixture.h"

namespace korva::testing {
namespace {

TEST_F(ScreenTest, TenTeamsGiveRowsSeventyFourApartAndAScrollHeightOf772) {
  Json list = Json::array();
  for (int i = 1; i <= 10; ++i)
    list.push_back({{"ioc", "T" + std::to_string(i)},
                    {"descrip", "Team " + std::to_string(i)},
                    {"nr", std::to_string(100 + i)},
                    {"grupo", i % 2 ? "NORTE" : "SUR"}});
  h.http().route("/app_krv4/teams_json.asp", list.dump());
  open("scene_TeamsV2");
  ASSERT_NE(rows(), nullptr);
  // Ten rows of 74 make 740, and 32 more are left below them.
  EXPECT_EQ(scrollHeight(), 772);
  auto rowTargets = targets(*rows());
  ASSERT_EQ(rowTargets.size(), 10u);
  for (std::size_t i = 0; i < rowTargets.size(); ++i) {
    // `y` is the row's centre, so the first row stands at 37 and covers 0 to 74; the next centres
    // are 111 and 185.
    EXPECT_EQ(rowTargets[i]->y, 37 + 74 * static_cast<double>(i));
    EXPECT_EQ(rowTargets[i]->height(), 74);
    EXPECT_EQ(rowTargets[i]->fieldText("nr"), std::to_string(101 + i));
  }
  auto shown = texts(*rows());
  // The group is in the document but must not be written in the rows.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "NORTE"), 0);
  EXPECT_EQ(find(*rows(), [](const DisplayObject& o) { return o.name == "arrow"; }).size(), 10u);
  auto logos = find(*rows(), [](const DisplayObject& o) { return o.name == "logo"; });
  ASSERT_EQ(logos.size(), 10u);
  EXPECT_EQ(static_cast<const Image&>(*logos[0]).file, "64/T1.png");
  EXPECT_EQ(logos[0]->width(), 50);

  // Registered before the tap, so the move lands on a simple screen and needs no team document.
  h.runtime().scenes().registerScene("scene_Team", [] { return std::make_unique<StandIn>(); });
  // 64 for the bar, then the centre of the third row: 64 + 37 + 148 = 249. That row carries `nr`
  // 103.
  h.tap(200, 64 + 37 + 74 * 2);
  EXPECT_EQ(globals().team, "103");
  h.advance(450);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
}

TEST_F(ScreenTest, AHostileTeamCodeNamesNoFileOutsideTheLogoFolder) {
  h.http().route("/app_krv4/teams_json.asp",
                 R"([{"ioc":"../../etc/passwd","descrip":"x","nr":1},{"ioc":5}])");
  open("scene_TeamsV2");
  auto logos = find(*rows(), [](const DisplayObject& o) { return o.name == "logo"; });
  ASSERT_EQ(logos.size(), 2u);
  const std::string& file = static_cast<const Image&>(*logos[0]).file;
  // Searching backwards from position 0 can match only at the start, so this asks whether the name
  // begins with the prefix. The code itself is not used as a file name.
  EXPECT_EQ(file.rfind("64/safe-", 0), 0u) << file;
  EXPECT_EQ(file.find(".."), std::string::npos);
  // A code that arrives as a number is used as text and still names a logo.
  EXPECT_EQ(static_cast<const Image&>(*logos[1]).file, "64/5.png");
}

TEST_F(ScreenTest, TheDemoTeamsListBuildsEveryTeam) {
  h.http().route("/app_krv4/teams_json.asp", demoDocument("app_krv4/teams_json.json"));
  open("scene_TeamsV2");
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(targets(*rows()).size(), 10u);
  // The same height as in the ten-team test, since it depends on the number of rows and not on
  // their content.
  EXPECT_EQ(scrollHeight(), 772);
}

}  // namespace
}  // namespace korva::testing
