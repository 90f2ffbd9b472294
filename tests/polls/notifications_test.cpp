// The in-app notification banners on a home-like layer: the stack and its timings, the tap
// guard, the automatic opening, the marker files and what opening each type does.
#include "kit/home/notifications.h"

#include "app/loadsave.h"
#include "kit/common/values.h"
#include "kit/home/home_notifications.h"
#include "platform/runtime.h"
#include "poll_fixture.h"
#include "screens/routes.h"

namespace korva::testing {
namespace {

// The number goes into the title, so a check for "Aviso 701" tells which entry was opened.
Json entry(int nr, const char* sn = "1", const char* type = "CALEN", const char* url = "") {
  return {{"nr", nr},
          {"title", "Aviso " + std::to_string(nr)},
          {"descrip", "Detalle del aviso"},
          {"type", type},
          {"url", url},
          {"sn", sn}};
}

// Indexes follow the order of the entries given to `show`. Entries that do not drop in keep theirs
// too, so a banner and its close button share one index.
class BannerTest : public PollTest {
 protected:
  // The home screen's opener: the route table's notification types, `head` from the document.
  win::NotificationOpener opener() {
    // `doc` is read when a notification opens, not when the opener is made, so the head passed on
    // is the one held at that moment.
    return [this](const std::string& type, const std::string& param) {
      screens::openNotificationType(type, param, doc);
    };
  }
  void show(Json anot, const char* aopen = "0") {
    doc = {{"anot", std::move(anot)}, {"aopen", aopen}, {"head", "Página del aviso"}};
    win::notifications(doc, layer(), opener());
  }
  std::vector<std::shared_ptr<DisplayObject>> banners() { return named(*layer(), "notification"); }
  double heightOf(std::size_t i) {
    return static_cast<Group&>(*banners().at(i)).child(0)->height();
  }
  void dismiss(std::size_t i) { tapOn(*named(*layer(), "bannerClose").at(i)); }
  std::shared_ptr<DisplayObject> cover() { return named(*layer(), "statusCover").at(0); }
  // Holds read 0 after a dismissal and read 1 after an opening, so the value tells the two apart;
  // `seen` only asks whether the file exists.
  Json markerOf(int nr) {
    return loadsave::loadTable(std::to_string(nr) + ".json", BaseDir::Temporary);
  }
  bool seen(int nr) { return marker(std::to_string(nr)); }
  // The log grows through a test and starts with the fixture's own move to test_Home, so callers
  // expect 1 when nothing opened, or compare with a count taken before.
  std::vector<Json> moves() {
    std::vector<Json> out;
    for (const auto& e : h.runtime().logEntries())
      if (e.kind == "scene" && e.data.contains("move") && !e.data.contains("ignored"))
        out.push_back(e.data);
    return out;
  }
};

TEST_F(BannerTest, ThreeBannersStackAndCloseTheirGaps) {
  show({entry(501), entry(502), entry(503)});
  EXPECT_FALSE(h.runtime().statusBar().shown);
  auto b = banners();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(heightOf(0), 74);  // two short lines
  EXPECT_EQ(cover()->y, 0);
  EXPECT_EQ(cover()->height(), 20);
  // At 290 ms no banner has left y 0; 320 ms later, at 610 ms, the drop is over.
  h.advance(290);
  for (const auto& g : b) EXPECT_EQ(g->y, 0);
  h.advance(320);
  double h0 = heightOf(0), h1 = heightOf(1);
  // Each banner starts where the one above it ends, below the 20 high cover: with heights of 74
  // the tops are 20, 94 and 168.
  EXPECT_EQ(b[0]->y, 20);
  EXPECT_EQ(b[1]->y, 20 + h0);
  EXPECT_EQ(b[2]->y, 20 + h0 + h1);

  dismiss(0);
  // The tap itself writes the marker, before any time passes, so it does not depend on the
  // collapse finishing.
  EXPECT_EQ(markerOf(501), (Json{{"read", 0}}));
  h.advance(100);
  EXPECT_GT(b[1]->y, 20);
  EXPECT_LT(b[1]->y, 20 + h0);
  h.advance(120);
  // A 74 high banner scaled to 0.01 is still 0.74 high, so its visibility is checked apart from
  // its scale.
  EXPECT_NEAR(b[0]->scaleY, 0.01, 1e-12);
  EXPECT_FALSE(b[0]->visible);  // no squashed band stays under the status bar
  EXPECT_TRUE(b[1]->visible);
  EXPECT_EQ(b[1]->y, 20);
  EXPECT_EQ(b[2]->y, 20 + h1);
  EXPECT_FALSE(h.runtime().statusBar().shown);

  dismiss(1);
  h.advance(220);
  EXPECT_EQ(b[2]->y, 20);
  dismiss(2);
  // The tap that dismisses the last banner shows the status bar at once, while the cover waits: it
  // is still at 0 after 190 ms and has gone up by its own height of 20 after 380.
  EXPECT_TRUE(h.runtime().statusBar().shown);
  EXPECT_EQ(h.runtime().statusBar().style, "light");
  h.advance(190);
  EXPECT_EQ(cover()->y, 0);
  h.advance(190);
  EXPECT_EQ(cover()->y, -20);
  EXPECT_EQ(cover()->alpha, 0);
  for (int nr : {501, 502, 503}) EXPECT_TRUE(seen(nr));
  EXPECT_EQ(moves().size(), 1u);  // only the move to the home-like scene itself
}

// However long its texts, a banner shows two lines of title and three of description, one
// under the other, and stays far from the bottom of the screen.
TEST_F(BannerTest, LongTextsStopAtTheirLinesAndNeverCoverEachOther) {
  std::string words;
  for (int i = 0; i < 5000; ++i) words += "palabra ";
  Json long1 = entry(701), long2 = entry(702);
  long1["title"] = words;
  long1["descrip"] = words;
  long2["title"] = "Corto";
  long2["descrip"] = words;
  show({long1, long2});
  h.advance(700);
  // Line heights come from the measurer the harness itself uses, so the expected heights follow
  // the fonts in use.
  double line16 = measurer->measure("Ag", fonts::kBold, 16, 0, TextAlign::Left).height;
  double line14 = measurer->measure("Ag", fonts::kRegular, 14, 0, TextAlign::Left).height;
  auto b = banners();
  for (std::size_t i = 0; i < 2; ++i) {
    // Relies on the order of the banner's children: 0 is the part `heightOf` measures, 2 the title
    // and 3 the description.
    const auto& g = static_cast<const Group&>(*b[i]);
    const auto& title = static_cast<const Text&>(*g.child(2));
    const auto& descrip = static_cast<const Text&>(*g.child(3));
    EXPECT_TRUE(descrip.ellipsized());
    EXPECT_NEAR(descrip.height(), 3 * line14, 0.5);
    EXPECT_NEAR(title.height(), (i == 0 ? 2 : 1) * line16, 0.5);
    EXPECT_EQ(title.worldBounds().yMin, b[i]->y + 10);
    EXPECT_GE(descrip.worldBounds().yMin, title.worldBounds().yMax);
    // A two-line title pushes the description down to 3 below its end; under a one-line title it
    // starts 32 below the banner's top.
    EXPECT_EQ(descrip.worldBounds().yMin, i == 0 ? title.worldBounds().yMax + 3 : b[i]->y + 32);
    EXPECT_LE(descrip.worldBounds().yMax, b[i]->y + heightOf(i));
  }
  // Integer division: the lower banner must end above 333.
  EXPECT_LT(b[1]->y + heightOf(1), 667 / 2);
}

TEST_F(BannerTest, ASecondTapWaitsForTheCollapse) {
  show({entry(601), entry(602)});
  h.advance(700);
  dismiss(0);
  dismiss(1);  // while the first collapses
  // The ignored tap must leave no marker, or entry 602 would count as seen without having been
  // closed.
  EXPECT_FALSE(seen(602));
  h.advance(220);
  dismiss(1);
  EXPECT_TRUE(seen(602));
  // A collapsed banner takes no second tap.
  h.advance(220);
  // Were this tap taken, the marker would turn from read 0 to read 1 and a move would follow; the
  // two frames below give such a move time to appear.
  tapOn(*named(*layer(), "banner").at(0));
  EXPECT_EQ(markerOf(601), (Json{{"read", 0}}));
  h.frames(2);
  EXPECT_EQ(moves().size(), 1u);
}

TEST_F(BannerTest, ATapOnTheBannerOpensItOnTheNextFrame) {
  show({entry(701, "1", "TEAMS", "5"), entry(702)});
  h.advance(700);
  tapOn(*named(*layer(), "banner").at(0));
  // The tap writes the marker at once, while the globals and the scene move wait for the next
  // frame.
  EXPECT_EQ(markerOf(701), (Json{{"read", 1}}));
  EXPECT_EQ(globals().team, "");
  h.frames(1);
  EXPECT_EQ(globals().team, "5");
  EXPECT_EQ(globals().notifHead, "Aviso 701");
  ASSERT_EQ(moves().size(), 2u);
  EXPECT_EQ(moves().back()["move"], "scene_Team");
}

// Only unseen entries with `sn` "1" drop in; the others wait out of sight and take no place.
TEST_F(BannerTest, SeenEntriesTakeNoPlaceInTheStack) {
  loadsave::saveTable({{"read", 1}}, "802.json", BaseDir::Temporary);
  // 802 is kept out by its marker and 803 by its `sn`, so only 801 and 804 drop in.
  show({entry(801), entry(802), entry(803, "0"), entry(804)});
  h.advance(700);
  auto b = banners();
  EXPECT_EQ(b[0]->y, 20);
  // Waiting banners stand at x 375 + 100 = 475, to the right of the screen.
  EXPECT_EQ(b[1]->x, width() + 100);
  EXPECT_EQ(b[2]->x, width() + 100);
  EXPECT_EQ(b[3]->y, 20 + heightOf(0));
  dismiss(0);
  h.advance(220);
  EXPECT_EQ(b[3]->y, 20);
  // Closing the gap moves the banners that dropped in; a waiting one keeps its y of 0.
  EXPECT_EQ(b[1]->y, 0);
}

TEST_F(BannerTest, NoBannerToShowBringsTheStatusBarBack) {
  show({entry(901, "0"), entry(902, "0")});
  // No time is advanced: the status bar is back and the cover is at -100 as soon as `show`
  // returns.
  EXPECT_TRUE(h.runtime().statusBar().shown);
  EXPECT_EQ(cover()->y, -100);
}

// Opening takes a single entry, `aopen` "1" and no marker. With `aopen` "1", a lone entry already
// seen gives neither a move nor a banner.
TEST_F(BannerTest, ALoneEntryMayOpenByItselfOnce) {
  struct Case {
    const char* name;
    std::size_t entries;
    const char* aopen;
    bool markerBefore;
    bool opens;
    std::size_t banners;
  } cases[] = {
      {"opens", 1, "1", false, true, 0},
      {"already seen", 1, "1", true, false, 0},
      {"not asked", 1, "0", false, false, 1},
      {"more than one", 2, "1", false, false, 2},
  };
  int nr = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new number for each case, 1001 to 1004, keeps one case's marker from making the next
    // case's entry count as seen; the last case's second entry is 1104.
    ++nr;
    if (c.markerBefore)
      loadsave::saveTable({{"read", 0}}, std::to_string(nr) + ".json", BaseDir::Temporary);
    Json anot = Json::array();
    for (std::size_t i = 0; i < c.entries; ++i)
      anot.push_back(entry(nr + static_cast<int>(i) * 100));
    std::size_t movesBefore = moves().size();
    show(anot, c.aopen);
    // The opening is delayed: nothing has moved at 140 ms, and the move is there by 700 ms.
    h.advance(140);
    EXPECT_EQ(moves().size(), movesBefore);
    h.advance(560);
    EXPECT_EQ(moves().size(), movesBefore + (c.opens ? 1 : 0));
    EXPECT_EQ(banners().size(), c.banners);
    if (c.opens) {
      EXPECT_EQ(markerOf(nr), (Json{{"read", 1}}));
    }
    // A banner that is merely shown writes no marker.
    EXPECT_EQ(seen(nr), c.opens || c.markerBefore);
    while (layer()->numChildren()) layer()->removeChildAt(0);
    // A move logged here comes before the next case reads `movesBefore`, so it is not taken for an
    // opening.
    h.runtime().scenes().moveTo("test_Home");
    h.frames(1);
  }
}

TEST_F(BannerTest, OpeningActsByType) {
  // A "-" means the global keeps the value the loop gave it. An empty string could not show that,
  // since CALEN sets `url` to "".
  struct Case {
    const char* type;
    const char* param;
    const char* scene;  // "" when nothing moves
    const char *url, *title, *team, *nr;
    bool sheet = false;
    std::vector<std::string> opened = {}, sheets = {}, videos = {};
  } cases[] = {
      {"CALEN", "4", "scene_Cal5", "", "TITULO", "-", "-"},
      {"TEAMS", "5", "scene_Team", "", "TITULO", "5", "-"},
      {"VIDEO", "https://v.test/list", "scene_Playlist", "https://v.test/list", "TITULO", "-", "-"},
      {"NEWS1", "321", "sceneNewsV6", "321", "TITULO", "-", "-"},
      {"HTML1", "9", "sceneWeb", "http://league.test/app_mardo/app_html.asp?lang=es&nr=9",
       "Página del aviso", "-", "-"},
      {"NEWSW", "12", "sceneWeb", "http://league.test/app_krv4/app_not.asp?r=12", "KORVA", "-",
       "-"},
      {"BOXSC", "123", "scene_Box", "123", "Aviso 77", "-", "123"},
      {"URL01", "https://x.test/a", "", "-", "-", "-", "-", true, {}, {"https://x.test/a"}},
      {"URL01", "https://x.test/b", "", "-", "-", "-", "-", false, {"https://x.test/b"}},
      {"URL01", "javascript:alert(1)", "", "-", "-", "-", "-", true},
      {"VID01",
       "https://v.test/a.mp4",
       "",
       "-",
       "-",
       "-",
       "-",
       false,
       {},
       {},
       {"https://v.test/a.mp4"}},
      {"VID01", "file:///etc/passwd", "", "-", "-", "-", "-"},
      {"BLOGS", "3", "", "-", "-", "-", "-"},
      {"SECTI", "3", "", "-", "-", "-", "-"},
      {"BIDS1", "3", "", "-", "-", "-", "-"},
      {"HERO1", "3", "", "-", "-", "-", "-"},
      {"OTHER", "3", "", "-", "-", "-", "-"},
  };
  doc = {{"head", "Página del aviso"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.param);
    Globals& g = globals();
    g.url = g.title = g.team = g.nr = g.blognr = "-";
    // A new recorder per case, so the lists compared below hold this case's calls alone; the sheet
    // flag has to be set after it.
    h.native() = headless::RecordingNative{};
    h.native().browserSheetAvailable = c.sheet;
    std::remove((h.dirs().temporary + "/77.json").c_str());
    std::size_t movesBefore = moves().size();

    Json e = entry(77, "1", c.type, c.param);
    win::openNotification(e, opener());
    h.frames(1);
    // The marker is written even when the type opens nothing, as with BLOGS.
    EXPECT_EQ(markerOf(77), (Json{{"read", 1}}));
    EXPECT_EQ(g.notifHead, "Aviso 77");
    auto m = moves();
    if (*c.scene) {
      ASSERT_EQ(m.size(), movesBefore + 1);
      EXPECT_EQ(m.back()["move"], c.scene);
      EXPECT_EQ(m.back()["effect"], "slideLeft");
      EXPECT_EQ(m.back()["time"], 400);
    } else {
      EXPECT_EQ(m.size(), movesBefore);
    }
    EXPECT_EQ(g.url, c.url);
    EXPECT_EQ(g.title, c.title);
    EXPECT_EQ(g.team, c.team);
    EXPECT_EQ(g.nr, c.nr);
    EXPECT_EQ(g.blognr, "-");
    EXPECT_EQ(h.native().opened, c.opened);
    EXPECT_EQ(h.native().sheets, c.sheets);
    EXPECT_EQ(h.native().videos, c.videos);
    h.runtime().scenes().moveTo("test_Home");
    // 500 ms outlasts the 400 ms slide, so it does not run on into the next case.
    h.advance(500);
  }
}

// Entries from the service of the wrong shape show empty banners and never stop the app.
TEST_F(BannerTest, MalformedEntriesAreHarmless) {
  show({"text", 5, Json::object(), {{"nr", Json::array()}, {"sn", 1}, {"title", 3}}});
  h.advance(700);
  auto b = banners();
  // Even the bare text and the number get a banner; the last one's place at 20 shows that the
  // three before it take no room.
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[3]->y, 20);  // `sn` 1 as a number counts
  dismiss(3);
  h.frames(2);
  EXPECT_TRUE(h.runtime().statusBar().shown);
}

}  // namespace
}  // namespace korva::testing
