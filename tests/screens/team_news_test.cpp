// The related-news rows in a screen of their own: placement from ycal, the title box, the square
// thumbnail and the fields a tap hands to the screen.
#include "kit/team/team_news.h"

#include "kit/news/news.h"
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// A screen that shows the rows of `news` at `ycal` = 300 and records the fields of each tap.
class RelatedNewsScreen : public Scene {
 public:
  // The scene manager builds the scene through a factory without arguments, so the test passes the
  // stories in and reads the taps back through statics.
  static inline Json news;
  static inline std::vector<Json> taps;
  void create() override {
    // Must be set before the rows are built, because their placement is worked out from it.
    globals().ycal = 300;
    rows = win::teamNews(news, [](TapEvent& e) {
      taps.push_back(e.target->fields);
      return true;
    });
    view().insert(rows);
  }
  std::shared_ptr<Group> rows;
};

Json story(int nr, const std::string& title, double ww = 640, double hh = 360) {
  return {{"nr", std::to_string(nr)},
          {"url", "https://liga.example/n/" + std::to_string(nr)},
          {"img", "n_" + std::to_string(nr) + ".jpg"},
          {"ww", ww},
          {"hh", hh},
          {"head", "CRÓNICA"},
          {"title", title}};
}

class TeamNewsTest : public ScreenTest {
 protected:
  TeamNewsTest() {
    h.http().route("/files/fotos/", testing::kTinyPng);
    // The list is static and outlives a test, so taps of an earlier one are dropped here.
    RelatedNewsScreen::taps.clear();
    h.runtime().scenes().registerScene("test_News",
                                       [] { return std::make_unique<RelatedNewsScreen>(); });
  }
  // Stores the stories before the move, since create() reads them. The returned group belongs to
  // the scene, so the reference holds only as long as that scene keeps its rows.
  Group& show(Json news) {
    RelatedNewsScreen::news = std::move(news);
    h.runtime().scenes().moveTo("test_News");
    h.frames(2);
    return *static_cast<RelatedNewsScreen*>(h.runtime().scenes().get("test_News"))->rows;
  }
  std::vector<std::shared_ptr<DisplayObject>> named(const Group& g, const std::string& name) {
    return find(g, [&](const DisplayObject& o) { return o.name == name; });
  }
};

TEST_F(TeamNewsTest, OneRowStartsSeventyAboveYcal) {
  Group& rows = show(Json::array({story(106, "Las Cebras vencen")}));
  auto areas = named(rows, "story");
  ASSERT_EQ(areas.size(), 1u);
  Bounds b = areas[0]->worldBounds();
  // 300 - 70 = 230 is the row's top, and one step of 178 further gives the 408 expected in yhome.
  EXPECT_EQ(b.yMin, 230);
  EXPECT_EQ(b.height(), 100);
  EXPECT_EQ(b.width(), 375);
  EXPECT_EQ(globals().yhome, 408);
  EXPECT_EQ(win::ybox, 100);
}

TEST_F(TeamNewsTest, RowsFollowEach178AndYhomeEndsBelowTheLast) {
  Group& rows = show(Json::array({story(1, "Uno"), story(2, "Dos"), story(3, "Tres")}));
  auto areas = named(rows, "story");
  ASSERT_EQ(areas.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The tops are 230, 408 and 586; the idx field counts from 1.
    EXPECT_EQ(areas[i]->worldBounds().yMin, 230 + 178 * static_cast<double>(i));
    EXPECT_EQ(areas[i]->fieldText("idx"), std::to_string(i + 1));
  }
  // The same sum as for one row: 230 + 3 x 178 = 764.
  EXPECT_EQ(globals().yhome, 300 + 464);
  auto arrows = named(rows, "arrow");
  ASSERT_EQ(arrows.size(), 3u);
  EXPECT_EQ(arrows[0]->x, 375 - 12);
  // The middle of the first row, which is 100 high from 230.
  EXPECT_EQ(arrows[0]->y, 280);

  // A tap on the second row hands its story to the screen.
  h.tap(200, 408 + 50);
  // The tap at y 458 falls in the middle of the second row, which spans 408 to 508.
  ASSERT_EQ(RelatedNewsScreen::taps.size(), 1u);
  const Json& f = RelatedNewsScreen::taps[0];
  EXPECT_EQ(f["idx"], 2);
  EXPECT_EQ(f["tipo"], "N");
  EXPECT_EQ(f["nr"], "2");
  EXPECT_EQ(f["url"], "https://liga.example/n/2");
}

TEST_F(TeamNewsTest, ALongTitleIsCutAtTheBottomOfItsBoxAndTheSpacingStays) {
  std::string longTitle;
  // Thirty repeats are far more than the box can hold, so the cut is certain whatever the exact
  // text metrics.
  for (int i = 0; i < 30; ++i) longTitle += "Crónica larguísima de la jornada ";
  Group& rows = show(Json::array({story(1, longTitle), story(2, "Corto")}));
  auto titles = named(rows, "title");
  ASSERT_EQ(titles.size(), 2u);
  auto& cut = static_cast<Text&>(*titles[0]);
  EXPECT_LE(cut.height(), 78);
  EXPECT_GT(cut.height(), 55);  // the whole lines that fit are kept
  EXPECT_TRUE(cut.ellipsized());
  EXPECT_FALSE(static_cast<Text&>(*titles[1]).ellipsized());
  EXPECT_EQ(static_cast<Text&>(*titles[1]).text(), "Corto");
  // The title's top sits 5 below the head line's bottom, 4 below the row's top.
  auto heads = find(rows, [](const DisplayObject& o) {
    return o.kind() == ObjectKind::Text && static_cast<const Text&>(o).text() == "CRÓNICA";
  });
  ASSERT_EQ(heads.size(), 2u);
  // The row's top at 230 plus 4.
  EXPECT_EQ(heads[0]->worldBounds().yMin, 234);
  EXPECT_EQ(cut.worldBounds().yMin, heads[0]->worldBounds().yMax + 5);
  EXPECT_EQ(cut.worldBounds().xMin, 115);
  // The second row stays one step of 178 below the first, so the long title has not pushed it
  // down.
  EXPECT_EQ(named(rows, "story")[1]->worldBounds().yMin, 408);
}

TEST_F(TeamNewsTest, ThumbnailsAreSquaresOf90WhateverTheDocumentSays) {
  // One story is wide and the other has no sizes at all; neither may change the square.
  Group& rows = show(Json::array({story(1, "Apaisada", 640, 360), story(2, "Sin medidas", 0, 0)}));
  h.frames(2);
  auto thumbs = pictures(rows);
  ASSERT_EQ(thumbs.size(), 2u);
  for (const auto& t : thumbs) {
    EXPECT_EQ(t->width(), 90);
    EXPECT_EQ(t->height(), 90);
    // The centre of a 90 wide square from 12.5 to 102.5, which leaves 12.5 before the titles at
    // 115.
    EXPECT_EQ(t->x, 57.5);
  }
  // Sorted so that the check does not depend on the order in which the pictures are found.
  std::vector<double> centres{thumbs[0]->y, thumbs[1]->y};
  std::sort(centres.begin(), centres.end());
  // The middles of the two rows: 230 + 50 and 408 + 50.
  EXPECT_EQ(centres, (std::vector<double>{280, 458}));
}

}  // namespace
}  // namespace korva::testing
