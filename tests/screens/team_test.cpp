// The team page through real taps: where the header, the figures, the tabs and the lists stand,
// the tab switch, the moves to the box score and the team's news, the advertisement, the way
// back, and the pages that have no document.
#include "kit/team/team.h"

#include <cairo.h>

#include "app/convertcolor.h"
#include "kit/team/team_lists.h"
#include "kit/team/team_summary.h"
#include "kit/team/team_tab.h"
#include "render/renderer.h"
#include "team_fixture.h"

namespace korva::testing {
namespace {

// Serves a team document, opens the team scene and compares positions, colours, scroll height,
// globals and logged scene moves with fixed numbers. The document or the failing route has to be
// in place first, since opening the scene is what requests it. A tap may start a slide, so the
// clock is advanced before its end state is read. Loops that open the page repeatedly close or
// remove it at the end of a round, so that the next round builds it from its own document. One
// test draws the page into a Cairo surface and judges the pixels instead of the objects.
TEST_F(TeamTest, HeaderFiguresTabsAndListsStandWhereTheLayoutPutsThem) {
  for (bool withNews : {true, false}) {
    Json doc = teamDocument();
    if (!withNews) doc["news"] = Json::array();
    serve(doc);
    openTeam();
    // An assertion that stops the test, because the header is dereferenced further down to find
    // the logo.
    ASSERT_NE(page()->header(), nullptr) << withNews;
    EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
    EXPECT_EQ(requests().front(), kBase + "/app_krv4/team_json_2023.asp?team=6");
    EXPECT_FALSE(h.runtime().activityIndicator());
    EXPECT_FALSE(h.runtime().statusBar().shown);
    // With the scroll view starting at stage y 0, the world coordinates checked below are also
    // distances from the top of the page.
    EXPECT_EQ(page()->scrollView()->worldBounds().yMin, 0);

    Bounds header = named("background").front()->worldBounds();
    EXPECT_EQ(header.yMin, 0);
    EXPECT_EQ(header.height(), 189);
    auto logo = namedIn(*page()->header(), "logo").front();
    EXPECT_EQ(logo->width(), 105);
    EXPECT_EQ(centre(*logo).x, 62.5);
    EXPECT_EQ(centre(*logo).y, 126.5);
    auto arrows = named("back");
    ASSERT_EQ(arrows.size(), 1u) << "the header's arrow replaced the spare one";
    EXPECT_EQ(fileOf(*arrows[0]), "Arrow.png");
    EXPECT_EQ(centre(*arrows[0]).x, 27);
    EXPECT_EQ(centre(*arrows[0]).y, 37);

    // The disc and the two rings stand 95 apart in one row: 47.5, 142.5 and 237.5, with the same
    // centre height of 239.
    auto disc = named("points").front();
    EXPECT_EQ(centre(*disc).x, 47.5);
    EXPECT_EQ(centre(*disc).y, 239);
    auto rings = named("ring");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(centre(*rings[0]).x, 142.5);
    EXPECT_EQ(centre(*rings[1]).x, 237.5);
    EXPECT_EQ(centre(*rings[1]).y, 239);

    // Without news the tabs move up by 100. The lists start 44 below the tabs' centre, so top is
    // 468.5 with news and 368.5 without, and the heading band, ycal2 and the scroll height are all
    // checked against it.
    double tabs = withNews ? 424.5 : 324.5, top = tabs + 44;
    for (const auto& t : named("tab")) EXPECT_EQ(centre(*t).y, tabs);
    EXPECT_EQ(centre(*named("headingBand").front()).y, top + 32);
    EXPECT_EQ(globals().ycal2, top);
    EXPECT_EQ(scrollHeight(), page()->list(1)->height() + 64 + top);
    EXPECT_EQ(page()->list(1)->worldBounds().yMin, top);
    closeTeam();
  }
}

TEST_F(TeamTest, ATabShowsItsListSizesTheScrollAndSlidesTheBarUnderIt) {
  serve(teamDocument());
  openTeam();
  auto tabs = named("tab");
  ASSERT_EQ(tabs.size(), 3u);
  auto bar = named("tabBar").front();
  EXPECT_EQ(centre(*bar).x, centre(*tabs[0]).x);
  EXPECT_EQ(centre(*bar).y, 424.5 + 18);
  // A list that is not on show is both transparent and moved to x 750, two page widths of 375 to
  // the right.
  EXPECT_EQ(page()->list(2)->x, 750);
  EXPECT_EQ(page()->list(2)->alpha, 0);

  // The order ends with 1, so the list shown at the start has to come back after being hidden. idx
  // counts from one like page()->list(), while the tabs vector counts from zero, hence idx - 1.
  for (int idx : {2, 3, 1}) {
    tapOn(*tabs[static_cast<std::size_t>(idx - 1)]);
    // The bar's centre is compared exactly, so its slide has to be over within these 160 ms.
    h.advance(160);
    EXPECT_EQ(centre(*bar).x, centre(*tabs[static_cast<std::size_t>(idx - 1)]).x) << idx;
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(page()->list(k)->alpha, k == idx ? 1 : 0);
      EXPECT_EQ(page()->list(k)->x, k == idx ? 0 : 750);
      EXPECT_EQ(tabs[static_cast<std::size_t>(k - 1)]->fill.color,
                k == idx ? win::kPageGrey : win::kTeamRowGrey);
    }
    // The scroll height follows the list on show. 468.5 is where the lists start when there is
    // news: the tabs' centre 424.5 plus 44.
    EXPECT_EQ(scrollHeight(), page()->list(idx)->height() + 64 + 468.5) << idx;
  }
  // The roster's rows and the statistics' rows take the taps of their own tab only.
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
  // The statistics' two-line column labels keep both lines.
  auto labels = find(*page()->list(3), [](const DisplayObject& o) {
    // The kind is tested first because the cast to Text is valid only for a text object; && keeps
    // the cast from running on others.
    return o.kind() == ObjectKind::Text &&
           static_cast<const Text&>(o).text().find('\n') != std::string::npos;
  });
  // Without this count the loop below would also pass when no two-line label was found.
  ASSERT_EQ(labels.size(), 3u);
  for (const auto& l : labels) EXPECT_FALSE(static_cast<const Text&>(*l).ellipsized());
}

TEST_F(TeamTest, APlayerWithoutAPhotoHasTheSilhouetteDimmedAsItsRow) {
  serve(teamDocument());
  openTeam();
  // Index 1 is the second tab, whose list is page()->list(2), the roster searched below.
  tapOn(*named("tab")[1]);
  h.advance(400);
  const Group& roster = *page()->list(2);
  auto players = namedIn(roster, "player");
  ASSERT_EQ(players.size(), 2u);
  auto figures = namedIn(roster, "silhouette");
  ASSERT_EQ(figures.size(), 1u);  // Félix Campos has a photo; Leo Cuevas has none
  const auto& figure = static_cast<const Image&>(*figures[0]);
  EXPECT_EQ(figure.file, "silhouette128.png");
  EXPECT_EQ(centre(figure).x, 60);
  // Comparing with players[1] ties the single silhouette to the second player's row; a silhouette
  // drawn beside the first player would fail here.
  EXPECT_EQ(centre(figure).y, centre(*players[1]).y);
  EXPECT_EQ(figure.width(), 39);
  EXPECT_EQ(figure.alpha, 0.3);  // the inactive player's row is dimmed
  auto frames = find(roster, [](const DisplayObject& o) {
    return o.kind() == ObjectKind::Image && static_cast<const Image&>(o).file == "mask128.png";
  });
  EXPECT_EQ(frames.size(), 2u);  // both circles framed alike
}

TEST_F(TeamTest, AVeryDarkTeamColourStillShowsItsBarHeadingsMarkerAndDisc) {
  Json doc = teamDocument();
  // This grey is nearly black and would hardly stand out from the page's grey, so the marks
  // checked below must be drawn in some other colour.
  doc["color"] = "#1b1b1b";
  doc["ioc"] = "ZEB";
  serve(doc);
  openTeam();
  Color team = convertcolor::hex("#1b1b1b");
  // Two conditions together: the fill is no longer the raw team colour, and its contrast with the
  // ground it lies on is at least 1.5. The object's name in the message tells which mark failed.
  auto shown = [&](const DisplayObject& o, Color ground) {
    Color c = o.fill.color;
    EXPECT_NE(c, team) << o.name;
    EXPECT_GE(convertcolor::contrast(c, ground), 1.5) << o.name;
  };
  shown(*named("tabBar").front(), win::kPageGrey);
  auto markers = named("home");
  ASSERT_FALSE(markers.empty());
  shown(*markers.front(), win::kTeamRowGrey);
  // The object named points is a group, so the coloured fill has to be looked up on the circle
  // inside it.
  auto discs = find(static_cast<const Group&>(*named("points").front()),
                    [](const DisplayObject& o) { return o.kind() == ObjectKind::Circle; });
  ASSERT_EQ(discs.size(), 1u);
  shown(*discs.front(), win::kPageGrey);
  // The header keeps the team's own colour.
  EXPECT_EQ(named("background").front()->fill.color, convertcolor::hex("#1b1b1b", 0.8));
}

TEST_F(TeamTest, GamesNewsAndTheAdvertisementLeadWhereTheyShould) {
  Json doc = teamDocument();
  doc["ads"] = 1;
  serve(doc);
  openTeam();
  auto games = named("game");
  ASSERT_EQ(games.size(), 3u);
  page()->scrollView()->scrollTo(-300, 0);  // the games below the advertisement
  h.frames(1);

  // A game without a score stays; with any score its box score opens (and the page removes it
  // on the way back).
  globals().nr = "";
  tapOn(*games[1]);
  // nr was emptied just before the tap, so its still being empty shows that the row without a
  // score handed over no game.
  EXPECT_EQ(globals().nr, "");
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
  tapOn(*games[2]);
  EXPECT_EQ(globals().nr, "1003");
  // The log names the target as soon as the tap is handled; the current scene is only checked once
  // the clock has passed the transition.
  EXPECT_EQ(logged("scene").back()["move"], "scene_Box");
  h.advance(450);
  h.runtime().scenes().currentScene()->close();
  h.advance(450);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Team");

  // A story row opens the team's news list; its back arrow returns here, which removes it.
  tapOn(*named("story").front());
  EXPECT_EQ(globals().IOCfilter, "CON");
  EXPECT_EQ(globals().IOCname, "Cóndores");
  EXPECT_EQ(logged("scene").back()["move"], "sceneNewsV6");
  h.advance(450);
  ASSERT_EQ(h.runtime().scenes().current(), "sceneNewsV6");
  h.runtime().scenes().currentScene()->close();
  h.advance(400);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Team");
  // Being current again is not enough: the news list must also be unloaded, or a later visit could
  // show the old one with its old filter.
  EXPECT_FALSE(h.runtime().scenes().isLoaded("sceneNewsV6"));

  tapOn(*named("ad").front());
  // The advertisement goes to the native side as an address to open, and the team page stays the
  // current scene.
  EXPECT_EQ(h.native().opened, std::vector<std::string>{"https://sponsor.test/offer"});
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");

  // With the screens there, the moves go through.
  h.runtime().scenes().registerScene("scene_Box", [] { return std::make_unique<StandIn>(); });
  // scene_Box is now built as a StandIn, which remembers the scene that was current at its
  // construction, so its close() leads back to the team page.
  tapOn(*games[0]);
  EXPECT_EQ(globals().nr, "1001");
  h.advance(450);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Box");
  EXPECT_EQ(logged("scene").back()["effect"], "slideLeft");
  // Coming back, the page removes the box score and keeps the status bar hidden.
  h.runtime().scenes().currentScene()->close();
  // StandIn::close() slides for 400 ms, so 450 ms bring the team page fully back before its
  // clean-up is checked.
  h.advance(450);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
  EXPECT_FALSE(h.runtime().scenes().isLoaded("scene_Box"));
  EXPECT_FALSE(h.runtime().statusBar().shown);
}

TEST_F(TeamTest, BackReachesTheStandingsWhichRemoveThePageWithNothingLeftRunning) {
  h.http().route("/app_krv4/standingV2_json.asp", demoDocument("app_krv4/standingV2_json.json"));
  serve(teamDocument());
  globals().animformat = 2;
  open("scene_Standing");
  // The standings' scroll view starts at y 64, under the bar, so this tap lands 130 into its
  // content, at stage y 194, on a row that opens the team page.
  h.tap(100, 64 + 130);
  h.advance(500);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Team");
  EXPECT_GE(h.runtime().tweens().count(), 10u) << "eight stripes and two watermarks drift";
  h.advance(20000);  // cycles follow one another
  EXPECT_GE(h.runtime().tweens().count(), 10u);

  tapOn(*named("back").front());
  // Read before the clock moves on for the slide back, so the tweens must be cancelled when the
  // page is left, not merely when it is removed.
  EXPECT_EQ(h.runtime().tweens().count(), 0u);
  h.advance(500);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Standing");
  EXPECT_FALSE(h.runtime().scenes().isLoaded("scene_Team"));
  EXPECT_TRUE(h.runtime().statusBar().shown);
  // Another 20 seconds give a follow-up cycle time to appear, should cancelling a tween have left
  // its successor waiting.
  h.advance(20000);
  EXPECT_EQ(h.runtime().tweens().count(), 0u);
}

TEST_F(TeamTest, APageWithoutItsDocumentStaysEmptyAndCanStillBeLeft) {
  struct Case {
    const char* what;
    // A function instead of a body, because the cases fail in different places: the connection,
    // the status of the answer or its content.
    std::function<void()> serve;
    std::size_t alerts;
  } cases[] = {
      {"offline", [this] { h.prober().online = false; }, 1},
      {"error", [this] { h.http().route("/app_krv4/team_json_2023.asp", "", 500); }, 0},
      {"a list", [this] { serveBody("[1,2]"); }, 0},
      {"no JSON", [this] { serveBody("<html>"); }, 0},
      {"no team", [this] { serveBody(R"({"standing":[]})"); }, 0},
  };
  for (const Case& c : cases) {
    // The alert log keeps growing over the cases, so a case is judged by what it adds to the log.
    std::size_t before = logged("alert").size();
    c.serve();
    openTeam();
    EXPECT_EQ(page()->header(), nullptr) << c.what;
    EXPECT_EQ(page()->list(1), nullptr) << c.what;
    EXPECT_FALSE(h.runtime().activityIndicator()) << c.what;
    EXPECT_EQ(logged("alert").size() - before, c.alerts) << c.what;
    // The offline case raises an alert, which is dismissed before the arrow is tapped.
    if (h.runtime().openAlert()) h.runtime().pressAlertButton(1);
    auto arrows = named("back");
    ASSERT_EQ(arrows.size(), 1u) << c.what;
    EXPECT_EQ(centre(*arrows[0]).x, 27);
    EXPECT_EQ(centre(*arrows[0]).y, 37);
    tapOn(*arrows[0]);
    h.advance(500);
    EXPECT_EQ(h.runtime().scenes().current(), "test_Start") << c.what;
    // The scene is unloaded so that the next case builds and requests it afresh; the connection
    // and the routes are then reset, or one failure would leak into the next case.
    h.runtime().scenes().remove("scene_Team");
    h.frames(1);
    h.prober().online = true;
    h.http().clearRoutes();
  }
}

// The rings as a fan sees them: the page drawn at scale 2 and the arc read from its pixels.
class TeamPixels : public TeamTest {
 protected:
  TeamPixels() : TeamTest(KORVA_RES_DIR) {}
};

TEST_F(TeamPixels, TheFieldGoalRingDrawsItsShareClockwiseFromTwelve) {
  struct Case {
    const char* pct4;
    std::vector<double> coloured, white;  // angles in degrees, clockwise from twelve o'clock
  } cases[] = {
      {"50", {5, 45, 90, 135, 175}, {190, 225, 270, 315, 355}},
      {"100", {5, 90, 180, 270, 355}, {}},
      {"0", {}, {5, 90, 180, 270, 355}},
  };
  for (const Case& c : cases) {
    Json doc = teamDocument();
    // The ring takes its share from the last entry of stats, so changing pct4 there is enough to
    // redraw it.
    doc["stats"].back()["pct4"] = c.pct4;
    serve(doc);
    openTeam();
    // At scale 2 the page of 375 by 667 fills the surface of 750 by 1334, which is why page
    // coordinates are doubled when a pixel is looked up.
    render::Renderer renderer(h.dirs(), 2);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* cr = cairo_create(s);
    renderer.settle(cr, h.runtime());  // with its pictures decoded
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(s);
    auto green = [&](double degrees) {
      double a = degrees * M_PI / 180, r = 32;  // between the grey centre and the white rim
      int x = static_cast<int>(std::lround(2 * (142.5 + r * std::sin(a))));
      // The cosine is subtracted because y grows downwards. At 0 degrees the point is (142.5,
      // 207), pixel (285, 414); at 90 degrees it is (174.5, 239), pixel (349, 478), so angles run
      // clockwise.
      int y = static_cast<int>(std::lround(2 * (239 - r * std::cos(a))));
      const unsigned char* data = cairo_image_surface_get_data(s);
      // The stride counts bytes, so the row is found on the byte pointer first and x then steps in
      // 32-bit pixels. The word holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
      auto p =
          reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
      int red = (p >> 16) & 255, gr = (p >> 8) & 255, blue = p & 255;
      // White has all three channels above 200 and the ring's green only one. A sample that hits
      // the grey centre or a blended edge fails here instead of silently counting as white.
      EXPECT_TRUE(gr > 200 && (red > 200) == (blue > 200)) << "neither white nor green";
      return red < 60 && gr > 200 && blue < 60;
    };
    // The samples keep off the ends of the arc: for 50 the arc ends at 180 degrees, and the
    // nearest angles tried are 175 and 190.
    for (double a : c.coloured) EXPECT_TRUE(green(a)) << c.pct4 << " at " << a;
    for (double a : c.white) EXPECT_FALSE(green(a)) << c.pct4 << " at " << a;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    closeTeam();
  }
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

TEST_F(TeamTest, EveryDemoTeamPageBuildsItsListsAndItsNextGame) {
  for (int nr = 1; nr <= 10; ++nr) {
    SCOPED_TRACE(nr);
    std::string file = "app_krv4/team_json_2023/team=" + std::to_string(nr) + ".json";
    Json doc = Json::parse(demoDocument(file));
    serve(doc);
    openTeam(std::to_string(nr));
    ASSERT_NE(page()->header(), nullptr);
    // One row for each entry of cal, and below likewise for roster and stats, so an entry that was
    // dropped or drawn twice shows up as a wrong count.
    EXPECT_EQ(named("game").size(), doc["cal"].size());
    EXPECT_EQ(namedIn(*page()->list(2), "player").size(), doc["roster"].size());
    EXPECT_EQ(namedIn(*page()->list(3), "player").size(), doc["stats"].size());
    EXPECT_EQ(named("next").size(), 1u);
    EXPECT_EQ(named("ad").size(), 1u);
    EXPECT_EQ(scrollHeight(), page()->list(1)->height() + 64 + 468.5);
    closeTeam();
  }
}

}  // namespace
}  // namespace korva::testing
