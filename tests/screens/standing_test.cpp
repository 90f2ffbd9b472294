// The standings screen: groups, column headers, record formats, the advertisement row and taps.
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// Only the group and the number vary. Counts come both as strings ("win") and as numbers ("hwin"),
// so the screen has to read either form.
Json team(const std::string& grupo, const std::string& nr) {
  return {{"grupo", grupo}, {"pos", 1},  {"ioc", "ZEB"}, {"nr", nr},  {"win", "8"}, {"lose", "1"},
          {"pct", ".889"},  {"hwin", 4}, {"hlose", 1},   {"vwin", 4}, {"vlose", 0}};
}

// Groups A (2 rows), B, C; an advertisement 640 x 100 shown 345 wide: adh 53, row 73 high.
Json table(int ads, double aw = 640) {
  return {{"standing", {team("A", "1"), team("A", "2"), team("B", "3"), team("C", "4")}},
          {"ads", ads},
          {"adsImg", "ad.png"},
          {"aw", aw},
          {"ah", 100},
          {"aurl", "https://sponsor.test/offer"}};
}

class StandingTest : public ScreenTest {
 protected:
  void serve(const Json& doc) { h.http().route("/app_krv4/standingV2_json.asp", doc.dump()); }
  // These y values are relative to the row group, which lies 64 below the top of the screen; taps
  // and world bounds need that 64 added. rows() is dereferenced unchecked, so the screen must have
  // built its rows first.
  std::vector<double> headingsY() {
    std::vector<double> ys;
    for (const auto& o : find(*rows(), [](const DisplayObject& o) { return o.name == "heading"; }))
      ys.push_back(o->y);
    return ys;
  }
  std::vector<std::shared_ptr<DisplayObject>> ads() {
    return find(*rows(), [](const DisplayObject& o) { return o.fieldText("tipo") == "AD"; });
  }
};

TEST_F(StandingTest, OneAdvertisementStandsBeforeTheSecondGroupAndPushesTheRestDown) {
  h.http().route("/files/fotos/", testing::kTinyPng);
  serve(table(1));
  open("scene_Standing");
  ASSERT_NE(rows(), nullptr);
  auto ad = ads();
  ASSERT_EQ(ad.size(), 1u);
  // Right below the first group's last row (centred at 194), its top at 226, 73 high.
  EXPECT_EQ(ad[0]->worldBounds().yMin - 64, 226);
  EXPECT_EQ(ad[0]->height(), 73);
  // Both fields read 3: the number of group B's first team, before which the advertisement stands,
  // and also that team's place in the table counted from 1.
  EXPECT_EQ(ad[0]->fieldText("idx"), "3");
  EXPECT_EQ(ad[0]->fieldText("nr"), "3");
  // Group A ends at 226, so B's heading is centred at 226 + 32 = 258, plus the 73 of the
  // advertisement. A group with one row takes 162, which gives 493 for C.
  EXPECT_EQ(headingsY(), (std::vector<double>{32, 258 + 73, 258 + 73 + 162}));
  std::vector<double> rowY;
  for (const auto& t :
       find(*rows(), [](const DisplayObject& o) { return o.fieldText("tipo") == "S"; }))
    rowY.push_back(t->y);
  // A group's first row is centred 98 below its heading and the next one 64 further: 32 + 98 =
  // 130, then 194; 331 + 98 = 429; 493 + 98 = 591.
  EXPECT_EQ(rowY, (std::vector<double>{130, 194, 429, 591}));
  EXPECT_EQ(scrollHeight(), rows()->height() + 44 + 64);

  // The banner comes from the photo base, W - 30 wide, and fades in over 250 ms.
  EXPECT_NE(std::find(requests().begin(), requests().end(), kBase + "/files/fotos/ad.png"),
            requests().end());
  auto pics = pictures(*rows());
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->width(), 345);
  EXPECT_EQ(pics[0]->height(), 53);
  EXPECT_EQ(pics[0]->y, ad[0]->y);
  // No tween may be left after the 500 ms of open(), so the alpha read next is the final value and
  // not a step of the fade.
  EXPECT_EQ(h.runtime().tweens().count(), 0u);
  EXPECT_EQ(pics[0]->alpha, 1);
}

TEST_F(StandingTest, WithoutTheAdvertisementTheGroupsFollowEachOther) {
  // The second document asks for an advertisement but has one group, so there is no second group
  // for it to stand before.
  struct Case {
    Json doc;
    std::vector<double> headings;
  } cases[] = {
      {table(0), {32, 258, 258 + 162}},
      {{{"standing", {team("A", "1"), team("A", "2")}}, {"ads", 1}, {"aw", 640}, {"ah", 100}},
       {32}},
  };
  for (const auto& c : cases) {
    serve(c.doc);
    open("scene_Standing");
    EXPECT_TRUE(ads().empty());
    EXPECT_EQ(headingsY(), c.headings);
    // The scene is left before it is removed, so that the next open() builds a new one from the
    // next document.
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove("scene_Standing");
    h.frames(1);
    h.http().clearRoutes();
  }
}

TEST_F(StandingTest, AZeroAdvertisementWidthGivesAnEmptyRowAndNoPictureRequest) {
  serve(table(1, 0));
  open("scene_Standing");
  auto ad = ads();
  ASSERT_EQ(ad.size(), 1u);
  // No picture height can be derived from a width of 0, so just the 20 added to the picture's
  // height remains. The single request is the table itself.
  EXPECT_EQ(ad[0]->height(), 20);
  EXPECT_EQ(requests().size(), 1u);
  EXPECT_EQ(headingsY()[1], 258 + 20);
}

TEST_F(StandingTest, RowsShowTheRecordsInTheirFormats) {
  Json doc = table(0);
  // Strings and numbers are mixed on purpose: 10 and 2 show as "10 / 2", and 4.0 loses its
  // fraction in "4/1".
  doc["standing"][0] = {{"grupo", "A"}, {"pos", "1"},  {"ioc", "TOR"},  {"nr", 2},
                        {"win", 10},    {"lose", 2},   {"pct", ".833"}, {"hwin", "6"},
                        {"hlose", "1"}, {"vwin", 4.0}, {"vlose", "1"}};
  doc["standing"][1] = {{"grupo", "A"}, {"ioc", 7}, {"win", {1, 2}}};  // bad types draw empty cells
  serve(doc);
  open("scene_Standing");
  auto shown = texts(*rows());
  for (const char* s :
       {"A", "#", "EQUIPO", "G/P", "PCT", "LOC", "VIS", "TOR", "10 / 2", ".833", "6/1", "4/1"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), s), shown.end()) << s;
  // The second row has a list for "win" and no "lose", so both sides are empty and the separator
  // is left alone.
  EXPECT_NE(std::find(shown.begin(), shown.end(), " / "), shown.end());
}

TEST_F(StandingTest, ATeamRowOpensTheTeamPageAndTheAdvertisementItsLink) {
  serve(table(1));
  open("scene_Standing");
  // The advertisement spans 226 to 299 in the row group, so 262 is about its middle.
  h.tap(187, 64 + 262);  // the advertisement
  EXPECT_EQ(h.native().opened, std::vector<std::string>{"https://sponsor.test/offer"});
  // The advertisement carries a team number too, but its tap must not choose a team.
  EXPECT_EQ(globals().team, "");
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Standing");

  h.tap(100, 64 + 10);  // a heading: nothing beneath it takes the tap
  EXPECT_EQ(globals().team, "");

  // The centre of team 3's row, which the advertisement has moved down by 73.
  h.tap(100, 64 + 429);
  EXPECT_EQ(globals().team, "3");
  h.advance(450);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
  EXPECT_EQ(logged("scene").back()["effect"], "slideLeft");
}

TEST_F(StandingTest, AnAdvertisementLinkThatIsNotWebIsNotOpened) {
  // Only the link differs from the test above, so the same tap hits the advertisement and an empty
  // list means the link was turned down.
  Json doc = table(1);
  doc["aurl"] = "file:///etc/passwd";
  serve(doc);
  open("scene_Standing");
  h.tap(187, 64 + 262);
  EXPECT_TRUE(h.native().opened.empty());
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Standing");
}

TEST_F(StandingTest, TheDemoTableBuildsEveryTeamAndOneAdvertisement) {
  h.http().route("/app_krv4/standingV2_json.asp", demoDocument("app_krv4/standingV2_json.json"));
  open("scene_Standing");
  ASSERT_NE(rows(), nullptr);
  // Advertisement rows have the type "AD", so they are not in this count.
  EXPECT_EQ(find(*rows(), [](const DisplayObject& o) { return o.fieldText("tipo") == "S"; }).size(),
            10u);
  EXPECT_EQ(ads().size(), 1u);
}

}  // namespace
}  // namespace korva::testing
