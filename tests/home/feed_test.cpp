// The home feed's layout: where each section, row and slot lies, how high it is, which pictures
// are asked for and where they land.
#include <cmath>

#include "app/globals.h"
#include "fixture.h"
#include "kit/home/home_news.h"
#include "kit/home/home_poll.h"

namespace korva::testing {
namespace {

class Feed : public HomeTest {
 protected:
  Group& content() { return home().scrollView()->content(); }
  // The tap areas of the news feed ("slot" and "ad"), top to bottom.
  std::vector<std::shared_ptr<DisplayObject>> slots() {
    std::vector<std::shared_ptr<DisplayObject>> out;
    for (const auto& c : static_cast<Group&>(*content().child(2)).children())
      if (c->name == "slot" || c->name == "ad") out.push_back(c);
    return out;
  }
  int photoRequests(const std::string& file) {
    int n = 0;
    for (const auto& r : h.http().requests())
      if (r == "http://league.test/files/fotos/" + file) ++n;
    return n;
  }
  // The picture tagged `idx` in a section (0 hero, 1 games, 2 news), the first one when several.
  std::shared_ptr<DisplayObject> picture(int section, int idx) {
    for (const auto& p :
         find(static_cast<Group&>(*content().child(static_cast<std::size_t>(section))), "picture"))
      if (p->fieldText("idx") == std::to_string(idx)) return p;
    return nullptr;
  }
};

// The demo document on a 375 x 667 phone (status bar 20): margin 20, gap 24, cards 355 wide.
TEST_F(Feed, DemoDocumentSectionsStackFromTheBar) {
  start(demoHome());
  ASSERT_EQ(content().numChildren(), 4u);
  auto hero = find(content(), "hero").at(0);
  EXPECT_EQ(hero->worldBounds().yMin, 84);        // bheight + soffset
  EXPECT_EQ(hero->worldBounds().yMax, 84 + 240);  // 750 x 480 at 375
  EXPECT_EQ(hero->fieldText("tipo"), "H");
  EXPECT_EQ(hero->fieldText("idx"), "0");
  EXPECT_EQ(hero->fieldText("nr"), "116");

  auto games = find(content(), "game");
  ASSERT_EQ(games.size(), 5u);
  for (std::size_t i = 0; i < games.size(); ++i) {
    Bounds b = games[i]->worldBounds();
    EXPECT_EQ(b.yMin, 324 + 64.0 * i) << i;
    EXPECT_EQ(b.height(), 64);
    EXPECT_EQ(b.width(), 375);
    EXPECT_EQ(games[i]->fieldText("idx"), std::to_string(i + 1));
  }

  // Slot heights: pictures at 355 (640 x 360 -> 199, 640 x 427 -> 236, 640 x 640 -> 355) + 24.
  auto poll = find(content(), "pollBackground").at(0);
  double pollSlot = poll->height() + 24;
  struct Expected {
    const char* tipo;
    int idx;
    double height;
  };
  const std::vector<Expected> expected{
      {"N", 1, 223},           {"P", 2, pollSlot}, {"N", 3, 223}, {"AD", 3, 107}, {"V", 4, 223},
      {"F", 5, 236 + 24 + 64}, {"T", 6, 58},       {"Z", 7, 124}, {"Z", 8, 124},  {"K", 9, 379},
      {"E", 10, 223},          {"N", 11, 223},     {"N", 12, 223}};
  auto areas = slots();
  ASSERT_EQ(areas.size(), expected.size() - 1);  // a plain poll has no tap area
  double y = 644;
  std::size_t area = 0;
  for (const auto& e : expected) {
    SCOPED_TRACE(e.idx);
    std::string tipo = e.tipo;
    if (tipo == "P") {
      EXPECT_EQ(poll->worldBounds().yMin, y + 12);  // g/2 below the slot's top
      y += e.height;
      continue;
    }
    const auto& a = areas[area++];
    Bounds b = a->worldBounds();
    EXPECT_EQ(a->fieldText("tipo"), tipo);
    EXPECT_EQ(a->fieldText("idx"), std::to_string(e.idx));
    EXPECT_EQ(b.yMin, y);
    EXPECT_EQ(b.height(), e.height);
    EXPECT_EQ(b.width(), 375);
    EXPECT_EQ(static_cast<bool>(a->onTap), tipo != "K");
    y += e.height;
  }
  EXPECT_EQ(areas[2]->fieldText("nr"), "113");  // the banner carries the item it follows

  auto social = find(content(), "socialBand").at(0);
  EXPECT_EQ(social->worldBounds().yMin, y);
  EXPECT_EQ(social->worldBounds().height(), 128);
  auto buttons = find(content(), "social");
  ASSERT_EQ(buttons.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    Bounds b = buttons[i]->worldBounds();
    EXPECT_DOUBLE_EQ((b.xMin + b.xMax) / 2, 375 / 4.0 * (i + 0.5));
    EXPECT_DOUBLE_EQ((b.yMin + b.yMax) / 2, y + 64);
    EXPECT_DOUBLE_EQ(b.width(), 375 / 4.0 - 10);
    EXPECT_EQ(buttons[i]->fieldText("idx"), std::to_string(i + 1));
  }
  EXPECT_EQ(globals().yhome, y);  // the social strip leaves the cursor
  // Hero + games + news + social + bheight + soffset + 32.
  EXPECT_EQ(home().scrollView()->scrollHeight(), 240 + 320 + (y - 644) + 128 + 84 + 32);
}

TEST_F(Feed, PicturesFillTheirSlotsAtTheirKindsWidth) {
  start(demoHome());
  h.advance(300);
  struct Case {
    int section, idx;
    double x, y, w, height;
  };
  // News slot tops: 644 (item 1), then the poll, ...; taken from the tap areas.
  auto areas = slots();
  auto top = [&](std::size_t i) { return areas[i]->worldBounds().yMin; };
  const std::vector<Case> cases{
      {0, 0, 187.5, 84 + 120, 375, 240},                // hero "H"
      {2, 1, 187.5, top(0) + 12 + 99.5, 355, 199},      // "N6"
      {2, 5, 187.5, top(4) + 12 + 64 + 118, 355, 236},  // "F", 64 lower
      {2, 7, 375 - 60, top(6) + 12 + 50, 100, 100},     // "Z" at the right edge
      {2, 9, 187.5, top(8) + 12 + 177.5, 355, 355},     // "K"
  };
  for (const auto& c : cases) {
    auto p = picture(c.section, c.idx);
    ASSERT_TRUE(p) << c.idx;
    EXPECT_DOUBLE_EQ(p->x, c.x) << c.idx;
    EXPECT_DOUBLE_EQ(p->y, c.y) << c.idx;
    EXPECT_EQ(p->width(), c.w) << c.idx;
    EXPECT_EQ(p->height(), c.height) << c.idx;
    EXPECT_EQ(p->alpha, 1) << c.idx;
  }
  EXPECT_EQ(photoRequests("w200_n_109.jpg"), 1);
  auto ad = find(content(), "picture");
  bool banner = false;
  for (const auto& p : ad)
    if (p->width() == 345 && p->height() == 107 && p->y == top(2) + 53.5) banner = true;
  EXPECT_TRUE(banner);
  EXPECT_EQ(photoRequests("ad_home.png"), 1);
  EXPECT_EQ(photoRequests(""), 0);  // the plain poll and the title row ask for nothing
}

// Game rows: scored rows are darker; live rows without score show the live picture.
TEST_F(Feed, GameRowsShowScoreTimeOrLive) {
  Json cal = Json::array({
      {{"nr", "1"},
       {"v", "ZEB"},
       {"h", "TOR"},
       {"vs", "2"},
       {"hs", "0"},
       {"f", "HOY"},
       {"t", "19:00"},
       {"s1", "Y"},
       {"url", ""}},
      {{"nr", "2"},
       {"v", "GUE"},
       {"h", "QQQ"},
       {"vs", "0"},
       {"hs", "0"},
       {"f", "HOY"},
       {"t", "20:30"},
       {"s1", "N"},
       {"url", ""}},
      {{"nr", "3"},
       {"v", "LOB"},
       {"h", "ATL"},
       {"vs", "0"},
       {"hs", "0"},
       {"f", "HOY"},
       {"t", "21:00"},
       {"s1", "Y"},
       {"url", ""}},
      {{"nr", "4"},
       {"v", "TIB"},
       {"h", "PIR"},
       {"vs", 0},
       {"hs", "00"},
       {"f", "HOY"},
       {"t", "22:00"},
       {"s1", "N"},
       {"url", ""}},
  });
  start(demoHome([&](Json& d) { d["cal"] = cal; }));
  auto& games = static_cast<Group&>(*content().child(1));
  auto texts = [&](double y) {
    std::vector<std::string> out;
    for (const auto& c : games.children())
      if (c->kind() == ObjectKind::Text && std::fabs(c->y - y) <= 17 && std::fabs(c->x - 187.5) < 1)
        out.push_back(static_cast<Text&>(*c).text());
    return out;
  };
  auto rows = find(games, "game");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(texts(324 + 32), (std::vector<std::string>{"HOY", "2 - 0"}));  // visitor first
  EXPECT_EQ(texts(388 + 32), (std::vector<std::string>{"HOY", "20:30"}));
  EXPECT_EQ(texts(452 + 32), std::vector<std::string>{});                   // live: the picture
  EXPECT_EQ(texts(516 + 32), (std::vector<std::string>{"HOY", "0 - 00"}));  // only "0" is no score
  // The live game with points: its mark under the score; none on the others.
  auto marks = find(games, "liveMark");
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0]->fieldText("nr"), "1");
  EXPECT_GT(marks[0]->worldBounds().yMin, find(games, "score")[0]->worldBounds().yMax - 1);
  EXPECT_LT(marks[0]->worldBounds().yMax, 324 + 64);
  auto live = find(games, "live");
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->y, 452 + 32);
  EXPECT_EQ(live[0]->width(), 54);
  EXPECT_LT(rows[0]->fill.color.r, rows[1]->fill.color.r);  // scored: darker
  EXPECT_EQ(rows[3]->fill.color, rows[0]->fill.color);

  std::vector<std::string> logos;
  for (const auto& l : find(games, "logo")) logos.push_back(static_cast<Image&>(*l).file);
  EXPECT_EQ(logos[0], "128/ZEB.png");
  EXPECT_EQ(logos[3], "128/XXX.png");  // no logo for "QQQ": the neutral one
  auto first = find(games, "logo")[0];
  EXPECT_EQ(first->x, 42);
  EXPECT_EQ(find(games, "logo")[1]->x, 375 - 42);
  // A separator under every row but the last.
  int lines = 0;
  for (const auto& c : games.children())
    if (c->kind() == ObjectKind::Rect && c->height() == 2) ++lines;
  EXPECT_EQ(lines, 3);
}

// Sizes of zero, missing sizes and an empty games list: slots whose height the sizes decide
// are 0 (+ gap) and ask for nothing; the others keep their fixed height.
TEST_F(Feed, ZeroSizesGiveEmptySlotsWithoutRequests) {
  start(demoHome([](Json& d) {
    d["ww"] = 0;
    d["cal"] = Json::array();
    d["aw"] = 0;
    d["adsOrder"] = 1;
    d["news"] = Json::array({
        {{"tipo", "N"}, {"nr", "1"}, {"img", "zero.jpg"}, {"ww", 0}, {"hh", 360}},
        {{"tipo", "Z"}, {"nr", "2"}, {"img0", "z.jpg"}, {"ww", 0}, {"hh", 0}},
        {{"tipo", "T"}, {"nr", "3"}, {"url", "#zzzzzz"}, {"descrip", "MAS"}},
        {{"tipo", "V"}, {"nr", "4"}, {"img", "v.jpg"}, {"hh", 360}},
    });
  }));
  EXPECT_EQ(find(content(), "hero").at(0)->worldBounds().height(), 0);
  auto areas = slots();
  ASSERT_EQ(areas.size(), 5u);
  const std::vector<double> heights{24, 0, 124, 58, 24};  // N, AD after item 1, Z, T, V
  double y = 84;  // no hero, no games: the news starts under the bar
  for (std::size_t i = 0; i < areas.size(); ++i) {
    EXPECT_EQ(areas[i]->worldBounds().yMin, y) << i;
    EXPECT_EQ(areas[i]->worldBounds().height(), heights[i]) << i;
    y += heights[i];
  }
  h.advance(100);
  EXPECT_EQ(photoRequests("zero.jpg"), 0);
  EXPECT_EQ(photoRequests("v.jpg"), 0);
  EXPECT_EQ(photoRequests("ad_home.png"), 0);
  EXPECT_EQ(photoRequests("hero_116.jpg"), 0);
  EXPECT_EQ(photoRequests("w200_z.jpg"), 1);  // the small card's thumbnail is always 100 x 100
  EXPECT_EQ(home().scrollView()->scrollHeight(), 0 + 0 + (y - 84) + 128 + 84 + 32);
}

TEST_F(Feed, BannerAfterTheLastItemEndsTheFeed) {
  start(demoHome([](Json& d) { d["adsOrder"] = 12; }));
  auto areas = slots();
  EXPECT_EQ(areas.back()->fieldText("tipo"), "AD");
  EXPECT_EQ(areas.back()->worldBounds().yMax, globals().yhome);
}

TEST_F(Feed, BannerWhoseOrderMatchesNoItemIsLeftOut) {
  start(demoHome([](Json& d) { d["adsOrder"] = 13; }));
  for (const auto& a : slots()) EXPECT_NE(a->fieldText("tipo"), "AD");
  EXPECT_EQ(slots().back()->worldBounds().yMax, globals().yhome);
}

// A picture that arrives after its group left the screen draws nothing.
TEST_F(Feed, LatePictureForARemovedGroupDrawsNothing) {
  start(demoHome([](Json& d) { d["news"] = Json::array(); }));
  h.http().clearRoutes();
  h.http().route(
      headless::FakeHttpClient::Route{"/files/fotos/late.jpg", 200, testing::kTinyPng, 500});
  globals().yhome = 100;
  Json doc = {
      {"news",
       Json::array({{{"tipo", "N"}, {"nr", "1"}, {"img", "late.jpg"}, {"ww", 640}, {"hh", 360}}})}};
  auto news = win::homeNewsV3(doc, {});
  content().insert(news);
  h.advance(100);
  news->remove();
  h.advance(600);
  EXPECT_EQ(photoRequests("late.jpg"), 1);
  EXPECT_TRUE(find(*news, "picture").empty());
}

// A picture poll whose picture fails (or has no size) still gets its voting form, placed by its
// slot, so it can be voted on.
TEST_F(Feed, PicturePollWithoutItsPictureKeepsItsForm) {
  for (int ww : {640, 0}) {
    SCOPED_TRACE(ww);
    HomeApp app;
    app.h.http().clearRoutes();  // no pictures: every picture request fails with a 404
    app.start(demoHome([ww](Json& d) {
      d["news"] = Json::array({{{"tipo", "K"},
                                {"nr", "77"},
                                {"img", "missing.jpg"},
                                {"ww", ww},
                                {"hh", 640},
                                {"st", "Y"},
                                {"descrip", "¿Quién gana?"},
                                {"p1", "A"},
                                {"p2", "B"},
                                {"p3", ""},
                                {"p4", ""},
                                {"v1", 1},
                                {"v2", 1},
                                {"v3", 0},
                                {"v4", 0}}});
    }));
    app.h.advance(300);  // the picture's request (when there is one) has failed by now
    auto& news = static_cast<Group&>(*app.home().scrollView()->content().child(2));
    EXPECT_TRUE(find(news, "picture").empty());
    auto forms = find(news, "pollArt");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_FALSE(find(static_cast<Group&>(*forms[0]), "pollButton").empty());
  }
}

}  // namespace
}  // namespace korva::testing
