// The box score screen: the fetch on every showing, the blocks and their places, the taps, the
// failures, and the demo league's game with a video and three stories.
#include "kit/calendar/box.h"

#include "screen_fixture.h"
#include "screens/scene_Box.h"

namespace korva::testing {
namespace {

using screens::scene_Box;

// A row of "stats" that varies only in what the screen decides on: grupo picks the team, num "999"
// makes a totals row and s "1" a starter. The values of jj, pts, reb and ast are the same in every
// row, so tests tell rows apart by num and name.
Json player(const std::string& grupo, const std::string& num, const std::string& name,
            const std::string& s = "0") {
  return {{"grupo", grupo}, {"num", num},  {"name", name}, {"s", s},
          {"jj", "30"},     {"pts", "12"}, {"reb", "5"},   {"ast", "3"}};
}

// The number goes into the address and the title too, so a test can tell which story it has
// reached.
Json story(int nr) {
  return {{"nr", std::to_string(nr)},
          {"url", "https://site.test/" + std::to_string(nr)},
          {"img", "n.jpg"},
          {"ww", 640},
          {"hh", 360},
          {"head", "CRÓNICA"},
          {"title", "Título " + std::to_string(nr)}};
}

// Builds a whole answer, by default without news or video. The quarters run 11 to 14 for the
// visitors and 21 to 24 for the home team. They add up to 50 and 90, not to the totals 70 and 81,
// so a total found on the screen comes from vscore or hscore and not from a sum.
Json boxScore(const std::string& vscore = "70", int news = 0, bool video = false) {
  Json header = {{"vioc", "ZEB"},       {"hioc", "TOR"},       {"vscore", vscore},
                 {"hscore", "81"},      {"vnick", "Cebras"},   {"hnick", "Toros"},
                 {"color1", "#ff0000"}, {"color2", "#00ff00"}, {"stats", "https://stats.test/77"}};
  for (int q = 1; q <= 4; ++q) {
    header["vp" + std::to_string(q)] = std::to_string(10 + q);
    header["hp" + std::to_string(q)] = std::to_string(20 + q);
  }
  Json doc = {{"header", header},
              {"stats",
               {player("V", "5", "Uno", "1"), player("V", "999", "TOTALES"),
                player("H", "9", "Dos", "1"), player("H", "12", "Tres")}},
              {"img", video ? "v.jpg" : ""},
              {"video", Json::array()},
              {"news", Json::array()}};
  // The record goes with the "img" set above; a test that needs one without the other changes the
  // document afterwards.
  if (video)
    doc["video"].push_back(
        {{"vurl", "https://video.test/watch?v=1"}, {"img", "v.jpg"}, {"ww", 320}, {"hh", 180}});
  // Stories count from 101, so the first one has nr 101 however many there are.
  for (int i = 0; i < news; ++i) doc["news"].push_back(story(101 + i));
  return doc;
}

class BoxTest : public ScreenTest {
 protected:
  BoxTest() : ScreenTest(ScreenSetup{.resourceDir = KORVA_RES_DIR}) {
    h.http().route("/files/fotos/", kTinyPng);
    h.runtime().scenes().registerScene("sceneWeb", [] { return std::make_unique<StandIn>(); });
    globals().nr = "77";
    globals().margin = 20;
  }
  // Replaces the answer for later requests. Clearing the routes drops the picture route as well,
  // so it is added again. A document that is a JSON string is sent as its bare text, which lets a
  // test serve a body that isn't JSON; anything else is dumped.
  void serve(const Json& doc, int status = 200) {
    h.http().clearRoutes();
    h.http().route("/files/fotos/", kTinyPng);
    h.http().route("/app_krv4/box_jsonV23.asp",
                   doc.is_string() ? doc.get<std::string>() : doc.dump(), status);
  }
  // Valid only while the scene is loaded: the cast result is dereferenced unchecked, so call it
  // after open() and not after the scene has been removed.
  scene_Box& box() { return *dynamic_cast<scene_Box*>(h.runtime().scenes().get("scene_Box")); }
  // Counts exact matches of the full address, so a request for another game or with further
  // parameters would not be counted. The request log is never reset here, so the count runs over
  // the whole test.
  int boxRequests() {
    int n = 0;
    for (const auto& r : requests()) n += r == kBase + "/app_krv4/box_jsonV23.asp?nr=77";
    return n;
  }
  // Tests index the result, so they depend on objects coming back in the order they were drawn.
  std::vector<std::shared_ptr<DisplayObject>> named(const Group& g, const std::string& name) {
    return find(g, [&](const DisplayObject& o) { return o.name == name; });
  }
  // Content y of the centre of an object.
  double contentY(const DisplayObject& o) {
    Bounds b = o.worldBounds();
    return (b.yMin + b.yMax) / 2 - box().scrollView()->worldBounds().yMin -
           box().scrollView()->contentY();
  }
  double contentTop(const DisplayObject& o) {
    return o.worldBounds().yMin - box().scrollView()->worldBounds().yMin -
           box().scrollView()->contentY();
  }
};

// The slide takes 400 ms, so the check at 300 ms falls inside it and the one at 500 ms after its
// end.
TEST_F(BoxTest, AsksOnEveryShowingAndNewScoresReplaceTheOld) {
  serve(boxScore("70", 1));
  h.runtime().scenes().moveTo("scene_Box", Effect::SlideLeft, 400);
  h.advance(300);
  EXPECT_EQ(boxRequests(), 0);  // not at create: when the screen has finished showing
  EXPECT_TRUE(h.runtime().statusBar().shown);
  h.advance(200);
  EXPECT_EQ(boxRequests(), 1);
  EXPECT_TRUE(globals().isReady);
  auto before = texts(*box().header());
  EXPECT_NE(std::find(before.begin(), before.end(), "70"), before.end());

  // A story: its page in the web page screen, sliding left in 400 ms.
  tapOn(*named(*box().news(), "story")[0]);
  h.advance(500);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneWeb");
  // The page shown is built from the story's nr, while the story's own address is kept apart in
  // surl.
  EXPECT_EQ(globals().url, kBase + "/app_krv4/app_not.asp?r=101");
  EXPECT_EQ(globals().title, "KORVA");
  EXPECT_EQ(globals().surl, "https://site.test/101");
  auto moves = logged("scene");
  EXPECT_EQ(moves[moves.size() - 1].value("effect", ""), "slideLeft");
  EXPECT_EQ(moves[moves.size() - 1].value("time", 0.0), 400);

  // Back from the story: asked again, the new scores in place of the old.
  serve(boxScore("99", 1));
  h.runtime().scenes().currentScene()->close();
  h.advance(500);
  // One request for each showing: the return from the story adds the second.
  EXPECT_EQ(boxRequests(), 2);
  auto after = texts(*box().header());
  EXPECT_NE(std::find(after.begin(), after.end(), "99"), after.end());
  // The old total must be gone, not just covered by the new one.
  EXPECT_EQ(std::find(after.begin(), after.end(), "70"), after.end());
  // Blocks left over from the first showing would push the count above three.
  EXPECT_EQ(box().scrollView()->content().numChildren(), 3u);  // header, news, table
}

TEST_F(BoxTest, TheTableStandsBelowTheHeaderInBlocksOfOneTeam) {
  // The row of group "X" is dropped and doesn't end the block around it: H 4 and H 999 stay under
  // one heading. The last H row comes after the V rows, so it opens a third block instead of
  // joining the first.
  Json doc = boxScore();
  doc["stats"] = {player("H", "4", "Local", "1"), player("X", "1", "Nadie"),
                  player("H", "999", "TOTALES"),  player("V", "8", "Visita", "1"),
                  player("V", "10", "Banco"),     player("H", "6", "Otro")};
  serve(doc);
  open("scene_Box");
  Group& table = *box().table();
  // Without news or video the table starts at 57. The first heading then stands at 133, the column
  // labels at 165, the first row at 221 and the second at 285.
  EXPECT_EQ(globals().ybox, 57);
  auto headings = named(table, "heading");
  ASSERT_EQ(headings.size(), 3u);  // "H", "V", "H": three blocks; "X" left out
  EXPECT_EQ(static_cast<Text&>(*headings[0]).text(), "Toros");
  EXPECT_EQ(static_cast<Text&>(*headings[1]).text(), "Cebras");
  EXPECT_EQ(contentY(*headings[0]), 57 + 76);
  auto labels = find(table, [](const DisplayObject& o) {
    return o.kind() == ObjectKind::Text && static_cast<const Text&>(o).text() == "NOMBRE";
  });
  EXPECT_EQ(contentY(*labels[0]), 57 + 76 + 32);
  auto rows = named(table, "player");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(contentY(*rows[0]), 57 + 76 + 32 + 56);
  EXPECT_EQ(contentY(*rows[1]), 57 + 76 + 32 + 56 + 64);
  // The row height equals the distance between rows, so rows touch without a gap.
  EXPECT_EQ(rows[0]->height(), 64);
  // A later block's heading stands where the next row would.
  EXPECT_EQ(contentY(*headings[1]), contentY(*rows[1]) + 64);
  // Starter marks in the team's colour, none for the others.
  auto marks = named(table, "starter");
  ASSERT_EQ(marks.size(), 2u);
  // The first mark belongs to H 4 and has the red of color1; the second belongs to V 8 and has the
  // green of color2.
  EXPECT_EQ(marks[0]->fill.color.r, 1);
  EXPECT_EQ(marks[0]->fill.color.g, 0);
  EXPECT_EQ(marks[1]->fill.color.g, 1);
  EXPECT_EQ(marks[0]->width(), 6);
  EXPECT_EQ(marks[0]->height(), 56);
  // The "999" row: no number, the name in bold.
  auto names = find(table, [](const DisplayObject& o) {
    return o.kind() == ObjectKind::Text && static_cast<const Text&>(o).text() == "TOTALES";
  });
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(static_cast<Text&>(*names[0]).font(), fonts::kBold);
  auto all = texts(table);
  // The name of the totals row was found above, so the row is drawn and only its number is left
  // out. The "4" shows that ordinary rows do print theirs.
  EXPECT_EQ(std::count(all.begin(), all.end(), "999"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "4"), 1);
  // The button 44 below where the next row would stand; rows take no taps.
  auto button = named(table, "details");
  ASSERT_EQ(button.size(), 1u);
  EXPECT_EQ(contentY(*button[0]), contentY(*rows.back()) + 64 + 44);
  EXPECT_EQ(targets(table, "tipo").size(), 1u);
  // The scroll range must reach at least 32 below the button's centre, or the button could not be
  // brought fully into view.
  EXPECT_GE(box().scrollView()->scrollHeight(), contentY(*button[0]) + 32);
  // The header: both codes in the first column of the quarter table, both totals under "T".
  auto header = texts(*box().header());
  // "11" is the visitors' first quarter and "24" the home team's fourth, so opposite corners of
  // the quarter table are covered.
  for (const char* s : {"1st", "2nd", "3rd", "4th", "T", "ZEB", "TOR", "11", "24", "70", "81"})
    EXPECT_NE(std::find(header.begin(), header.end(), s), header.end()) << s;
  // One of eight equal columns less 10: 46.875 - 10 = 36.875.
  EXPECT_EQ(globals().iconWidth, 375.0 / 8 - 10);
}

// Video and news are each optional, so the cases cover neither, one alone and both. The variable
// above holds the bottom of the last block present, and each following block must start below it.
TEST_F(BoxTest, NewsAndVideoComeBeforeTheTableWithoutOverlap) {
  struct Case {
    int news;
    bool video;
  } cases[] = {{0, false}, {1, false}, {3, false}, {0, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.news) + (c.video ? " news and a video" : " news"));
    serve(boxScore("70", c.news, c.video));
    open("scene_Box");
    double headerBottom = box().header()->worldBounds().yMax;
    double tableTop = box().table()->worldBounds().yMin;
    EXPECT_EQ(box().video() != nullptr, c.video);
    EXPECT_EQ(box().news() != nullptr, c.news > 0);
    double above = headerBottom;
    if (c.video) {
      Bounds v = box().video()->worldBounds();
      EXPECT_GT(v.yMin, above);
      // The picture keeps its proportions at a width of 355: 180 x 355 / 320 is 199.69, rounded
      // down to 199. A flatter picture would still get a row 100 high.
      EXPECT_EQ(v.height(), std::max(100.0, std::floor(180 * 355.0 / 320)));
      above = v.yMax;
    }
    if (c.news) {
      auto rows = named(*box().news(), "story");
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.news));
      EXPECT_GT(rows.front()->worldBounds().yMin, above);
      above = box().news()->worldBounds().yMax;
    }
    EXPECT_GT(tableTop, above);
    if (c.news == 1 && !c.video) {
      // One story: the table's place leaves room for exactly that row.
      EXPECT_EQ(contentY(*named(*box().table(), "heading")[0]), globals().ycal + 76);
    }
    double bottom = box().table()->worldBounds().yMax - box().scrollView()->worldBounds().yMin;
    EXPECT_GE(box().scrollView()->scrollHeight(), bottom);
    // The scene has to be removed so that the next case builds it from nothing; otherwise a video
    // or news block of this case could still be there.
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove("scene_Box");
    h.advance(500);
  }
}

TEST_F(BoxTest, TheVideoRowHandsItsAddressToTheSystemAndTheButtonOpensTheSheet) {
  serve(boxScore("70", 0, true));
  open("scene_Box");
  auto area = named(*box().video(), "video");
  ASSERT_EQ(area.size(), 1u);
  EXPECT_EQ(area[0]->fieldText("tipo"), "Y");
  // The picture arrives after the row is built, so time must pass before it can be counted.
  h.advance(300);
  ASSERT_EQ(pictures(*box().video()).size(), 1u);
  EXPECT_EQ(pictures(*box().video())[0]->width(), 355);
  tapOn(*area[0]);
  EXPECT_EQ(h.native().opened, std::vector<std::string>{"https://video.test/watch?v=1"});
  // The address goes to the system and not to the native video player.
  EXPECT_TRUE(h.native().videos.empty());

  auto button = named(*box().table(), "details")[0];
  // The sheet opens for both values of ext; here the setting doesn't choose between browser and
  // sheet.
  for (int ext : {0, 1}) {
    globals().ext = ext;
    // The button stands below the table, so the view is scrolled to its end and drawn once before
    // the tap. Without that the tap could land outside the visible part.
    box().scrollView()->scrollTo(box().scrollView()->minOffset(), 0);
    h.frames(1);
    tapOn(*button);
  }
  EXPECT_EQ(h.native().sheets,
            (std::vector<std::string>{"https://stats.test/77", "https://stats.test/77"}));
  EXPECT_TRUE(logged("open").back().value("sheet", false));
}

// Both taps hit the same row and button as in the test above, so it is the form of the address
// alone that keeps them from opening.
TEST_F(BoxTest, AddressesThatAreNotWebAddressesOpenNothing) {
  Json doc = boxScore("70", 0, true);
  doc["video"][0]["vurl"] = "javascript:alert(1)";
  doc["header"]["stats"] = "file:///etc/passwd";
  serve(doc);
  open("scene_Box");
  tapOn(*named(*box().video(), "video")[0]);
  box().scrollView()->scrollTo(box().scrollView()->minOffset(), 0);
  h.frames(1);
  tapOn(*named(*box().table(), "details")[0]);
  EXPECT_TRUE(h.native().opened.empty());
  EXPECT_TRUE(h.native().sheets.empty());
}

TEST_F(BoxTest, AnImageWithoutItsVideoRecordShowsNoVideoRow) {
  Json doc = boxScore("70", 0, false);
  // The row depends on a record in "video"; "img" by itself doesn't reserve any height, so the
  // table keeps its place at 57.
  doc["img"] = "v.jpg";
  serve(doc);
  open("scene_Box");
  EXPECT_EQ(box().video(), nullptr);
  EXPECT_EQ(contentY(*named(*box().table(), "heading")[0]), 57 + 76);
}

// Each case fails at a different stage. The "error" case carries a complete score, so only its
// status 500 can make it fail, and "no header" is valid JSON whose header has the wrong type.
TEST_F(BoxTest, FailuresLeaveTheScreenAsItWasAndARevisitKeepsTheScoresShown) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool offline;
  } cases[] = {{"offline", "{}", 200, true},
               {"error", boxScore().dump(), 500, false},
               {"not JSON", "<html>", 200, false},
               {"no header", R"({"header": [], "stats": []})", 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.prober().online = !c.offline;
    serve(Json(c.body), c.status);
    // The log grows across the cases, so alerts are counted from here. Only the offline case adds
    // one.
    auto alerts = logged("alert").size();
    open("scene_Box");
    EXPECT_EQ(logged("alert").size(), alerts + (c.offline ? 1 : 0));
    EXPECT_EQ(box().header(), nullptr);
    // Nothing but the notice of the failure.
    ASSERT_EQ(box().scrollView()->content().numChildren(), 1u);
    EXPECT_EQ(box().scrollView()->content().child(0)->name, "loadNotice");
    EXPECT_FALSE(h.runtime().activityIndicator());
    // The alert is answered before the scene is left, so it doesn't stay up into the next case.
    if (c.offline) h.runtime().pressAlertButton(1);
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove("scene_Box");
    h.advance(500);
  }
  // A revisit that fails keeps what was shown.
  h.prober().online = true;
  serve(boxScore("70"));
  open("scene_Box");
  // The second answer isn't JSON, so the revisit fails after the first showing has succeeded.
  serve(Json("broken"), 200);
  h.runtime().scenes().moveTo("sceneWeb", Effect::SlideLeft, 400);
  h.advance(500);
  h.runtime().scenes().currentScene()->close();
  h.advance(500);
  auto still = texts(*box().header());
  EXPECT_NE(std::find(still.begin(), still.end(), "70"), still.end());
  EXPECT_FALSE(h.runtime().activityIndicator());
}

TEST_F(BoxTest, BackSlidesRightWithoutCancellingTweens) {
  serve(boxScore("70", 1));
  open("scene_Box");
  auto other = h.runtime().stage().addRect(0, 0, 1, 1);  // something of another screen moving
  // The tween lasts 2000 ms, long enough to be still running when the tap is checked.
  h.runtime().tweens().to(other, {.x = 100.0, .time = 2000});
  tapOn(*find(h.runtime().stage(), [](const DisplayObject& o) { return o.name == "back"; })[0]);
  EXPECT_GT(h.runtime().tweens().count(), 0u);
  auto moves = logged("scene");
  EXPECT_EQ(moves.back().value("move", ""), "test_Start");
  EXPECT_EQ(moves.back().value("effect", ""), "slideRight");
  EXPECT_EQ(moves.back().value("time", 0.0), 400);
}

TEST_F(BoxTest, TheDemoFinalShowsItsVideoItsThreeStoriesAndBothTeams) {
  serve(Json(demoDocument("app_krv4/box_jsonV23.json")));
  open("scene_Box");
  ASSERT_NE(box().video(), nullptr);
  ASSERT_NE(box().news(), nullptr);
  EXPECT_EQ(named(*box().news(), "story").size(), 3u);
  EXPECT_EQ(named(*box().table(), "heading").size(), 2u);
  // Five starters for each of the two teams.
  EXPECT_EQ(named(*box().table(), "starter").size(), 10u);
  EXPECT_GT(box().table()->worldBounds().yMin, box().news()->worldBounds().yMax);
  EXPECT_GT(box().news()->worldBounds().yMin, box().video()->worldBounds().yMax);
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

// The two big totals stand in one type size: a total too wide for its column shrinks both.
TEST_F(BoxTest, TheTwoTotalsShareOneTypeSize) {
  Json doc = boxScore();
  // Only "101" is too wide for its column. "99" would fit at full size, so equal sizes show that
  // the wider total decides for both.
  doc["header"]["vscore"] = "101";
  doc["header"]["hscore"] = "99";
  serve(doc);
  open("scene_Box");
  auto totals = named(*box().header(), "total");
  ASSERT_EQ(totals.size(), 2u);
  const auto& v = static_cast<const Text&>(*totals[0]);
  // This name hides the fixture's harness h for the rest of the test, so calls on the harness have
  // to come before it.
  const auto& h = static_cast<const Text&>(*totals[1]);
  EXPECT_EQ(v.text(), "101");
  EXPECT_EQ(v.fontSize(), h.fontSize());
  EXPECT_LT(v.fontSize(), 26);
  // The column is 46.875 wide, and a margin of 4 leaves 42.875 for the text.
  EXPECT_LE(v.width(), 375.0 / 8 - 4);
}

}  // namespace
}  // namespace korva::testing
