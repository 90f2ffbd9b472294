// The news screen through real taps: its request and title however it was opened, the cards'
// places before any picture, the category panel, a chosen category, stories and back.
#include "news_fixture.h"

namespace korva::testing {
namespace {

using screens::scene::NewsV6;

// The demo document answers the news requests from the start. Tests that need other answers clear
// the routes first, since the demo's route matches the same address.
class NewsScreen : public NewsTest {
 protected:
  NewsScreen() {
    h.http().route("/app_krv4/newsV6_json.asp", demoDocument("app_krv4/newsV6_json.json"));
  }
  // Moves back to the starting screen and forgets the news screen, as the home screen does.
  void leave() {
    // The move comes before the removal, so that the screen taken away is not the current one. The
    // next opening then builds it anew and sends its own request.
    h.runtime().scenes().moveTo("test_Start");
    h.frames(1);
    h.runtime().scenes().remove("sceneNewsV6");
    h.frames(1);
  }
};

TEST_F(NewsScreen, TheRequestAndTheTitleFollowHowTheScreenWasOpened) {
  const std::string story = service::storyUrl("112");
  const std::string storyEncoded = service::percentEncode(story);
  // `filter`, `name` and `url` are what the globals hold before the screen opens; `query` and
  // `title` are what must come of them. The menu and NEWS1 rows start with the team ATL and still
  // ask with an empty filter, and NEWS1 sends its parameter 123 as `r` instead of the "-" in url.
  // The other rows keep the filter and send url percent-encoded. A team name without a filter is
  // ignored, and the title then follows the language.
  struct Case {
    std::string how, lang, filter, name, url;
    std::function<void()> open;
    std::string query, title;
  } cases[] = {
      {"menu", "es", "ATL", "Atléticos", story, [] { screens::fclickMenuAction("NOT", 1, {}); },
       "filter=&lang=es&r=", "NOTICIAS"},
      {"NEWS1", "es", "ATL", "Atléticos", "-",
       [] { screens::openNotificationType("NEWS1", "123", Json::object()); },
       "filter=&lang=es&r=123", "NOTICIAS"},
      {"team page, after a story", "es", "TIB", "Tiburones", story, [] { screens::go(NewsV6); },
       "filter=TIB&lang=es&r=" + storyEncoded, "TIBURONES"},
      {"team page, start value", "en", "JAG", "Jaguares de Río Claro",
       "http://league.example/imagenes/", [] { screens::go(NewsV6); },
       "filter=JAG&lang=en&r=http%3A%2F%2Fleague.example%2Fimagenes%2F", "JAGUARES DE RÍO CLARO"},
      {"team page, no url", "es", "ZEB", "Cebras", "", [] { screens::go(NewsV6); },
       "filter=ZEB&lang=es&r=", "CEBRAS"},
      {"stale team name", "es", "", "Cebras", "", [] { screens::go(NewsV6); },
       "filter=&lang=es&r=", "NOTICIAS"},
      {"stale team name, English", "en", "", "Cebras", "", [] { screens::go(NewsV6); },
       "filter=&lang=en&r=", "NEWS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Globals& g = globals();
    g.lang = c.lang;
    g.IOCfilter = c.filter;
    g.IOCname = c.name;
    g.url = c.url;
    c.open();
    h.advance(500);
    ASSERT_EQ(h.runtime().scenes().current(), "sceneNewsV6");
    EXPECT_EQ(lastNewsQuery(), c.query);
    EXPECT_EQ(news()->title()->text(), c.title);
    // A screen that stays loaded keeps its list and title, so without this the next row would
    // check the old ones.
    leave();
  }
}

TEST_F(NewsScreen, CardsStand30ApartFromTheDocumentsSizesBeforeAnyPicture) {
  open("sceneNewsV6");
  auto c = cards();
  ASSERT_EQ(c.size(), 16u);
  EXPECT_TRUE(pictures(news()->list()->content()).empty());  // the demo's pictures: 404 here
  double top = news()->list()->worldBounds().yMin;
  for (std::size_t i = 0; i < 3; ++i) {
    Bounds b = c[i]->worldBounds();
    // The step of 229 is the card height 199 plus a gap of 30, with another 30 above the first
    // card: the tops are 30, 259 and 488.
    EXPECT_EQ(b.yMin - top, 30 + 229 * static_cast<double>(i)) << i;
    EXPECT_EQ(b.height(), 199);
    EXPECT_EQ(b.width(), 375);
    EXPECT_EQ(c[i]->fieldText("tipo"), "N");
    EXPECT_EQ(c[i]->fieldText("idx"), std::to_string(i + 1));
  }
  EXPECT_EQ(c[0]->fieldText("nr"),
            jsonText(Json::parse(demoDocument("app_krv4/newsV6_json.json"))["news"][0]["nr"]));
  EXPECT_EQ(news()->list()->scrollHeight(), globals().lastY);
  // 30 above, 16 steps of 229 and 32 below make 3726. Each step includes the gap under its card,
  // the last one too.
  EXPECT_EQ(globals().lastY, 30 + 16 * 229 + 32);
  EXPECT_EQ(news()->list()->contentY(), 0);
  EXPECT_FALSE(h.runtime().activityIndicator());
}

TEST_F(NewsScreen, CardSizesComeFromTheMarginAndAZeroWidthCardAsksNoPicture) {
  h.http().clearRoutes();
  Json doc = newsDocument(2, 1000, 500);
  doc["news"][1]["ww"] = 0;
  h.http().route("/app_krv4/newsV6_json.asp", doc.dump());
  // The height expected below fits a picture 375 - 75 = 300 wide: 300 * 500 / 1000 = 150.
  globals().margin = 75;
  open("sceneNewsV6");
  auto c = cards();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->worldBounds().height(), 150);
  EXPECT_EQ(c[1]->worldBounds().height(), 0);
  EXPECT_EQ(c[1]->worldBounds().yMin - news()->list()->worldBounds().yMin, 30 + 150 + 30);
  EXPECT_EQ(requestsTo("/files/fotos/").size(), 1u);
  // The card of height 0 still takes its gap of 30: 30 + (150 + 30) + (0 + 30) + 32 = 272.
  EXPECT_EQ(globals().lastY, 30 + 180 + 30 + 32);
}

TEST_F(NewsScreen, ThePanelSlidesInOverTheDimmedListAndTakesEveryTap) {
  open("sceneNewsV6");
  auto* panel = news()->panel();
  // Closed, the panel rests 4 beyond the right edge of the 375 wide screen. Its place when open is
  // 0.
  EXPECT_EQ(panel->x, 375 + 4);
  EXPECT_EQ(panel->worldBounds().yMin, 64);
  EXPECT_EQ(panel->height(), 667 - 64 + 2);
  ASSERT_EQ(categories().size(), 5u);
  EXPECT_EQ(categories()[1]->worldBounds().yMin - 64, 64);

  tapCategories();
  // The open state and both alphas change with the tap itself; only x takes time. It is between
  // its two ends at 150 ms and has arrived by 350 ms.
  EXPECT_TRUE(news()->isPanelOpen());
  EXPECT_EQ(panel->alpha, 1);
  EXPECT_EQ(news()->list()->alpha, 0.2);
  h.advance(150);
  EXPECT_GT(panel->x, 0);
  EXPECT_LT(panel->x, 379);
  // A card left of the sliding panel does not react while the panel opens.
  h.tap(5, 400);
  h.advance(200);
  EXPECT_EQ(panel->x, 0);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneNewsV6");
  // Below its rows the panel is transparent over the dimmed cards; a tap there does nothing.
  h.tap(187, 600);
  h.frames(2);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneNewsV6");
  EXPECT_TRUE(news()->isPanelOpen());

  tapCategories();
  EXPECT_FALSE(news()->isPanelOpen());
  EXPECT_EQ(news()->list()->alpha, 1);
  // Closing is sampled the same way, at 125 ms on the move and at 275 ms back at rest.
  h.advance(125);
  EXPECT_GT(panel->x, 0);
  h.advance(150);
  EXPECT_EQ(panel->x, 379);
  // A tap that got through to a card would have asked for its story page, so an empty list here
  // covers both taps above.
  EXPECT_TRUE(requestsTo("app_not.asp").empty());
}

TEST_F(NewsScreen, WithoutCategoriesTheButtonDoesNothing) {
  // An empty list and a document with no `cats` key at all must behave alike; the null value makes
  // newsDocument leave the key out.
  for (Json cats : {Json::array(), Json()}) {
    h.http().clearRoutes();
    h.http().route("/app_krv4/newsV6_json.asp", newsDocument(2, 640, 360, cats).dump());
    open("sceneNewsV6");
    tapCategories();
    h.advance(400);
    EXPECT_FALSE(news()->isPanelOpen());
    EXPECT_EQ(news()->panel()->x, 379);
    EXPECT_EQ(news()->list()->alpha, 1);
    h.runtime().scenes().moveTo("test_Start");
    h.frames(1);
    h.runtime().scenes().remove("sceneNewsV6");
    h.frames(1);
  }
}

TEST_F(NewsScreen, ACategoryReloadsTheListAndTitlesTheBarWithItsNick) {
  h.http().clearRoutes();
  // A request for this category contains both route addresses, so the narrower route is added
  // before the general one.
  h.http().route("filter=CRONICAS", demoDocument("app_krv4/newsV6_json/filter=CRONICAS.json"));
  h.http().route("/app_krv4/newsV6_json.asp", demoDocument("app_krv4/newsV6_json.json"));
  open("sceneNewsV6");
  // The list is scrolled away first; otherwise the contentY of 0 below would hold even if the
  // reload did not go back to the top.
  news()->list()->scrollTo(-800, 0);
  tapCategories();
  h.advance(400);
  h.tapOn(*categories()[1]);  // "Crónicas"
  EXPECT_EQ(news()->title()->text(), "Crónicas");
  EXPECT_FALSE(news()->isPanelOpen());
  std::size_t before = requestsTo("newsV6_json").size();
  h.advance(300);  // the panel has slid out (250 ms): the cards go, nothing asked yet
  EXPECT_TRUE(cards().empty());
  EXPECT_EQ(requestsTo("newsV6_json").size(), before);
  h.advance(80);  // 100 ms later the request goes out, the list transparent; the answer comes
  EXPECT_EQ(requestsTo("newsV6_json").size(), before + 1);
  EXPECT_EQ(lastNewsQuery(), "filter=CRONICAS&lang=es&r=");
  EXPECT_EQ(globals().filter, "CRONICAS");
  EXPECT_EQ(cards().size(),
            Json::parse(demoDocument("app_krv4/newsV6_json/filter=CRONICAS.json"))["news"].size());
  EXPECT_EQ(news()->list()->contentY(), 0);
  EXPECT_EQ(news()->list()->scrollHeight(), globals().lastY);
  EXPECT_LT(news()->list()->alpha, 0.1);
  // The request went out about 350 ms after the tap, and this is 880 ms after it. The list is then
  // about half faded in, and it must be fully opaque at 1430 ms.
  h.advance(500);
  EXPECT_GT(news()->list()->alpha, 0.4);
  EXPECT_LT(news()->list()->alpha, 0.6);
  h.advance(550);
  EXPECT_EQ(news()->list()->alpha, 1);
  EXPECT_EQ(categories().size(), 5u);  // the categories stay as the first answer gave them
  EXPECT_FALSE(h.runtime().activityIndicator());
}

// A pull asks for the chosen category again and replaces its cards; the title, the category and
// the panel's rows stay, and the list stays shown. A category that fails shows the notice.
TEST_F(NewsScreen, APullKeepsTheChosenCategory) {
  const std::string cronicas = demoDocument("app_krv4/newsV6_json/filter=CRONICAS.json");
  h.http().clearRoutes();
  h.http().route("filter=CRONICAS", cronicas);
  h.http().route("/app_krv4/newsV6_json.asp", demoDocument("app_krv4/newsV6_json.json"));
  open("sceneNewsV6");
  tapCategories();
  h.advance(400);
  h.tapOn(*categories()[1]);  // "Crónicas"
  h.advance(1500);
  // Holding the old cards keeps them alive after the reload. The new cards are equal in number, so
  // only isRemoved on an old one tells a replaced list from an untouched one.
  auto before = cards();
  ASSERT_FALSE(before.empty());
  std::size_t asked = requestsTo("newsV6_json").size();
  // A drag of 100 downwards while the list stands at its top is what counts as a pull.
  h.drag(187, 250, 187, 350);
  h.advance(100);
  EXPECT_EQ(requestsTo("newsV6_json").size(), asked + 1);
  EXPECT_EQ(lastNewsQuery(), "filter=CRONICAS&lang=es&r=");
  EXPECT_EQ(news()->title()->text(), "Crónicas");
  EXPECT_EQ(cards().size(), before.size());
  EXPECT_TRUE(before[0]->isRemoved());
  EXPECT_EQ(news()->list()->alpha, 1);
  EXPECT_EQ(categories().size(), 5u);

  h.http().clearRoutes();
  // The values are address, status and body, so this category is answered with an HTTP error.
  h.http().route({"filter=LIGA", 500, ""});
  tapCategories();
  h.advance(400);
  h.tapOn(*categories()[2]);
  h.advance(1500);
  EXPECT_TRUE(cards().empty());
  auto notice = find(news()->view(), [](const DisplayObject& o) { return o.name == "loadNotice"; });
  EXPECT_EQ(notice.size(), 1u);
  // Choosing a category turns the list transparent before its request, so a failure has to bring
  // it back as well.
  EXPECT_EQ(news()->list()->alpha, 1);
}

TEST_F(NewsScreen, TheFirstCategoryIsTitledNoticiasInEitherLanguage) {
  for (const char* lang : {"es", "en"}) {
    SCOPED_TRACE(lang);
    h.http().clearRoutes();
    h.http().route("/app_krv4/newsV6_json.asp",
                   newsDocument(3, 640, 360, fixtureCategories()).dump());
    globals().lang = lang;
    open("sceneNewsV6");
    tapCategories();
    h.advance(400);
    // Another category is chosen first, so that the first one has a title to replace. This nick is
    // shown as written, unlike a team name, which the bar puts in capitals.
    h.tapOn(*categories()[2]);
    EXPECT_EQ(news()->title()->text(), "dos en minúsculas");
    h.advance(500);
    tapCategories();
    h.advance(400);
    h.tapOn(*categories()[0]);
    EXPECT_EQ(news()->title()->text(), "NOTICIAS");
    h.advance(500);
    EXPECT_EQ(lastNewsQuery(), std::string("filter=TODO&lang=") + lang + "&r=");
    h.runtime().scenes().moveTo("test_Start");
    h.frames(1);
    h.runtime().scenes().remove("sceneNewsV6");
    h.frames(1);
  }
}

TEST_F(NewsScreen, AnEmptyCategoryShowsTheToastInTheUsersLanguage) {
  for (const auto& [lang, message] :
       {std::pair{"es", "NO HAY NOTICIAS DISPONIBLES"}, std::pair{"en", "NO NEWS AVAILABLE"}}) {
    SCOPED_TRACE(lang);
    h.http().clearRoutes();
    h.http().route("filter=VACIA", newsDocument(0).dump());
    h.http().route("/app_krv4/newsV6_json.asp",
                   newsDocument(3, 640, 360, fixtureCategories()).dump());
    globals().lang = lang;
    open("sceneNewsV6");
    // In the second round this also shows that the first round's toast is gone.
    EXPECT_TRUE(toasts().empty());
    tapCategories();
    h.advance(400);
    h.tapOn(*categories()[1]);
    h.advance(500);
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(toasts(), std::vector<std::string>{message});
    // The panel keeps working.
    tapCategories();
    EXPECT_TRUE(news()->isPanelOpen());
    h.runtime().scenes().moveTo("test_Start");
    h.frames(1);
    h.runtime().scenes().remove("sceneNewsV6");
    h.frames(1);
  }
}

TEST_F(NewsScreen, OfTwoCategoriesChosenWhileTheFirstIsHeldTheLastWins) {
  h.http().clearRoutes();
  // The last value holds the answer back for 3000 ms. It is asked for about 350 ms after the tap
  // and so falls due near 3350 ms, well after the second category's cards are checked at 1400 ms
  // and before the last checks at 4400 ms.
  h.http().route(
      {"filter=CRONICAS", 200, demoDocument("app_krv4/newsV6_json/filter=CRONICAS.json"), 3000});
  h.http().route("filter=LIGA", demoDocument("app_krv4/newsV6_json/filter=LIGA.json"));
  h.http().route("/app_krv4/newsV6_json.asp", demoDocument("app_krv4/newsV6_json.json"));
  open("sceneNewsV6");
  tapCategories();
  h.advance(400);
  h.tapOn(*categories()[1]);  // Crónicas, held
  h.advance(500);
  EXPECT_TRUE(h.runtime().activityIndicator());
  tapCategories();
  h.advance(400);
  h.tapOn(*categories()[2]);  // La liga
  h.advance(500);
  std::size_t liga =
      Json::parse(demoDocument("app_krv4/newsV6_json/filter=LIGA.json"))["news"].size();
  EXPECT_EQ(cards().size(), liga);
  h.advance(3000);  // the held answer comes, and counts for nothing
  EXPECT_EQ(cards().size(), liga);
  EXPECT_EQ(news()->title()->text(), "La liga");
  EXPECT_EQ(globals().filter, "LIGA");
  // The indicator must go off although one of the two answers was discarded.
  EXPECT_FALSE(h.runtime().activityIndicator());
}

TEST_F(NewsScreen, ACardOpensItsStoryWithoutThePanelCrossingTheSlide) {
  h.http().route("/app_krv4/app_not.asp", "<body><p>Historia</p></body>");
  open("sceneNewsV6");
  // Opening the panel sets its alpha to 1 and closing it only slides it away, so the 0 found after
  // the card tap comes from the tap.
  tapCategories();
  h.advance(400);
  tapCategories();
  h.advance(300);
  h.tapOn(*cards()[1]);
  EXPECT_EQ(news()->panel()->alpha, 0);
  Globals& g = globals();
  EXPECT_EQ(g.title, "KORVA");
  Json demo = Json::parse(demoDocument("app_krv4/newsV6_json.json"));
  EXPECT_EQ(g.url, service::storyUrl(jsonText(demo["news"][1]["nr"])));
  EXPECT_EQ(g.surl, demo["news"][1]["url"]);
  auto moves = logged("scene");
  EXPECT_EQ(moves.back()["move"], "sceneWeb");
  EXPECT_EQ(moves.back()["effect"], "slideLeft");
  EXPECT_EQ(moves.back()["time"], 400);
  // During the slide the panel, just beyond the edge, crosses the screen fully transparent.
  h.advance(200);
  // The whole scene moves left, which brings the panel's box on screen although the panel itself
  // stays closed. Only its alpha keeps it from being seen.
  EXPECT_LT(news()->panel()->worldBounds().xMin, 375);
  EXPECT_EQ(news()->panel()->effectiveAlpha(), 0);
  h.advance(1000);
  std::size_t asked = requestsTo("newsV6_json").size();
  tapBack();
  h.advance(200);
  EXPECT_EQ(news()->panel()->effectiveAlpha(), 0);
  h.advance(300);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneNewsV6");
  EXPECT_EQ(requestsTo("newsV6_json").size(), asked);  // the list as it was, no request
  EXPECT_EQ(cards().size(), 16u);
  // Opened again, the panel is fully opaque.
  tapCategories();
  EXPECT_EQ(news()->panel()->alpha, 1);
}

TEST_F(NewsScreen, BackSlidesRightIn300MsToTheOpener) {
  for (bool team : {false, true}) {
    SCOPED_TRACE(team);
    globals().IOCfilter = team ? "TIB" : "";
    globals().IOCname = team ? "Tiburones" : "";
    h.runtime().setStatusBar(true);
    open("sceneNewsV6");
    EXPECT_TRUE(h.runtime().statusBar().shown);
    EXPECT_EQ(news()->opener(), "test_Start");
    // The panel's slide gives the tween count below something to show: 0 means that going back
    // cancelled it, and with a team it is still running.
    tapCategories();  // a slide under way when going back
    tapBack();
    auto moves = logged("scene");
    EXPECT_EQ(moves.back()["move"], "test_Start");
    EXPECT_EQ(moves.back()["effect"], "slideRight");
    EXPECT_EQ(moves.back()["time"], 300);
    // Without a team filter every tween is cancelled; with one the status bar goes instead.
    EXPECT_EQ(h.runtime().tweens().count() == 0, !team);
    EXPECT_EQ(h.runtime().statusBar().shown, !team);
    h.advance(300);
    EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
    h.runtime().scenes().remove("sceneNewsV6");
    h.frames(1);
  }
}

TEST_F(NewsScreen, AnAnswerForARemovedScreenIsDroppedAndTheIndicatorGoesOff) {
  h.http().clearRoutes();
  h.http().route(
      {"/app_krv4/newsV6_json.asp", 200, demoDocument("app_krv4/newsV6_json.json"), 2000});
  open("sceneNewsV6");
  EXPECT_TRUE(h.runtime().activityIndicator());
  tapBack();
  h.advance(400);
  h.runtime().scenes().remove("sceneNewsV6");
  h.frames(1);
  EXPECT_FALSE(h.runtime().activityIndicator());
  // With the 400 ms above this passes the 2000 ms at which the answer falls due, so it arrives
  // with no screen left to fill.
  h.advance(2000);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
}

TEST_F(NewsScreen, AnAnswerArrivingUnderAStoryIsBuiltForTheReturn) {
  h.http().clearRoutes();
  h.http().route(
      {"/app_krv4/newsV6_json.asp", 200, demoDocument("app_krv4/newsV6_json.json"), 1500});
  h.http().route("/app_krv4/app_not.asp", "<p>Historia</p>");
  open("sceneNewsV6");
  screens::openStory("101", "");  // a story over the list before its answer came
  // Past the 1500 ms delay, so the cards are built while the web page is the current screen.
  h.advance(2000);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneWeb");
  EXPECT_EQ(cards().size(), 16u);
  tapBack();
  h.advance(500);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneNewsV6");
  // The one request is the first: coming back shows the cards already built and does not ask
  // again.
  EXPECT_EQ(requestsTo("newsV6_json").size(), 1u);
}

}  // namespace
}  // namespace korva::testing

namespace korva::testing {
namespace {

// The category button tapped again while the panel slides out with a choice: the choice is
// carried out all the same, so the title and the cards belong to it.
TEST_F(NewsScreen, AChoiceIsCarriedOutWhenThePanelIsOpenedAgainDuringItsSlide) {
  h.http().clearRoutes();
  h.http().route("filter=CRONICAS", demoDocument("app_krv4/newsV6_json/filter=CRONICAS.json"));
  h.http().route("/app_krv4/newsV6_json.asp", demoDocument("app_krv4/newsV6_json.json"));
  open("sceneNewsV6");
  tapCategories();
  h.advance(400);
  h.tapOn(*categories()[1]);  // "Crónicas"
  h.advance(100);
  tapCategories();  // within the 250 ms slide out
  h.advance(600);
  EXPECT_EQ(news()->title()->text(), "Crónicas");
  EXPECT_EQ(lastNewsQuery(), "filter=CRONICAS&lang=es&r=");
  EXPECT_EQ(globals().filter, "CRONICAS");
  EXPECT_EQ(cards().size(),
            Json::parse(demoDocument("app_krv4/newsV6_json/filter=CRONICAS.json"))["news"].size());
}

// Once a story is chosen the panel stays closed: the category button tapped during the slide to
// the story reaches nothing, and the list is as it was on return.
TEST_F(NewsScreen, ThePanelStaysClosedDuringTheSlideToAStory) {
  h.http().route("/app_krv4/app_not.asp", "<body><p>Historia</p></body>");
  open("sceneNewsV6");
  h.tapOn(*cards()[0]);
  h.advance(100);
  tapCategories();
  h.advance(1000);
  EXPECT_EQ(h.runtime().scenes().current(), "sceneWeb");
  EXPECT_FALSE(news()->isPanelOpen());
  tapBack();
  h.advance(500);
  EXPECT_FALSE(news()->isPanelOpen());
  EXPECT_EQ(news()->list()->alpha, 1);
  EXPECT_GT(news()->panel()->x, 375);
}

// A story's page that loads while the list's answer is still on its way leaves the indicator on
// until that answer has come.
TEST_F(NewsScreen, TheIndicatorStaysOnWhileTheListStillWaits) {
  h.http().clearRoutes();
  h.http().route(
      {"/app_krv4/newsV6_json.asp", 200, demoDocument("app_krv4/newsV6_json.json"), 1500});
  h.http().route("/app_krv4/app_not.asp", "<p>Historia</p>");
  open("sceneNewsV6");
  screens::openStory("101", "");
  h.advance(700);
  ASSERT_EQ(h.runtime().scenes().current(), "sceneWeb");
  ASSERT_LT(webFrame().xMin, 375);  // the page has loaded
  EXPECT_TRUE(h.runtime().activityIndicator());
  h.advance(1000);
  EXPECT_FALSE(h.runtime().activityIndicator());
}

}  // namespace
}  // namespace korva::testing
