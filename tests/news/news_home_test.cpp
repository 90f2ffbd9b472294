// The news and web page screens reached from the home screen through real taps: a story of the
// feed, and the in-app notifications that lead to them (NEWS1, NEWSW, HTML1).
#include "../home/fixture.h"
#include "app/service.h"
#include "screens/routes.h"
#include "screens/sceneNewsV6.h"
#include "screens/sceneWeb.h"

namespace korva::testing {
namespace {

// Runs a home screen with the real news and web page screens behind it, so that a tap is followed
// from the feed or a banner to the request and the page it leads to.
class NewsFromHome : public HomeTest {
 protected:
  NewsFromHome() {
    h.http().route("/app_krv4/app_not.asp", "<body style=\"margin:0\"><p>Historia</p></body>");
    h.http().route("/app_mardo/app_html.asp", "<body><p>Aviso</p></body>");
    h.http().route("/app_krv4/newsV6_json.asp", R"({"news":[],"cats":[]})");
  }
  // The real news and web page screens instead of their stand-ins.
  void startWith(const std::string& body) {
    // The launch comes first and the real screens are registered after it, before a tap can move
    // to one of them.
    launch(body);
    realScreens(*this);
    h.advance(200);
  }
  static void realScreens(HomeApp& app) {
    for (auto name : {screens::scene::NewsV6, screens::scene::Web})
      screens::registerScreen(app.h.runtime().scenes(), name, app.settings);
  }
  // A home document with one notification of `type` and `param`.
  static std::string withNotification(const std::string& type, const std::string& param) {
    return demoHome([&](Json& d) {
      d["aopen"] = "0";
      d["anot"] = Json::array({{{"nr", "8101"},
                                {"title", "Aviso de la liga"},
                                {"descrip", "Toca para abrir"},
                                {"type", type},
                                {"url", param},
                                {"sn", "1"}}});
    });
  }
  // Waits for the banner to drop in, then taps it.
  void tapBanner() {
    h.advance(700);
    h.tap(150, globals().soffset + 30);
    h.advance(500);
  }
  screens::sceneWeb* web() {
    return dynamic_cast<screens::sceneWeb*>(h.runtime().scenes().get("sceneWeb"));
  }
  std::vector<std::string> asked(const std::string& part) {
    std::vector<std::string> out;
    for (const auto& r : h.http().requests())
      if (r.find(part) != std::string::npos) out.push_back(r);
    return out;
  }
};

TEST_F(NewsFromHome, AFeedStoryLoadsInTheWebPageAndBackReturnsHome) {
  startWith(demoHome());
  auto hero = find(home().scrollView()->content(), "hero");
  // Stops the test before hero[0] is read from an empty list.
  ASSERT_EQ(hero.size(), 1u);
  h.tapOn(*hero[0]);
  h.advance(500);
  EXPECT_EQ(current(), "sceneWeb");
  EXPECT_EQ(asked("app_not.asp"), std::vector<std::string>{service::storyUrl("116")});
  ASSERT_TRUE(web()->webView()->shownBounds());
  EXPECT_EQ(web()->webView()->shownBounds()->xMin, 2);
  EXPECT_TRUE(web()->shareButton()->visible);
  h.tap(22, 42);
  h.advance(500);
  EXPECT_EQ(current(), "scene_HomeV2");
  // Going back keeps the web page screen loaded, so its page must be out of sight: either it has
  // no shown bounds or it starts at or beyond the right edge, 375.
  EXPECT_TRUE(h.runtime().scenes().isLoaded("sceneWeb"));
  EXPECT_FALSE(web()->webView()->shownBounds() && web()->webView()->shownBounds()->xMin < 375);
}

TEST_F(NewsFromHome, News1OpensTheLeagueWideListWhateverTeamWasVisitedLast) {
  // A team left over from an earlier visit. The notification must clear it, which shows as an
  // empty filter in the query and an empty IOCname.
  globals().IOCfilter = "TIB";
  globals().IOCname = "Tiburones";
  startWith(withNotification("NEWS1", "777"));
  tapBanner();
  EXPECT_EQ(current(), "sceneNewsV6");
  ASSERT_EQ(asked("newsV6_json").size(), 1u);
  EXPECT_EQ(asked("newsV6_json")[0].substr(asked("newsV6_json")[0].find('?')),
            "?filter=&lang=es&r=777");
  auto* news = dynamic_cast<screens::sceneNewsV6*>(h.runtime().scenes().get("sceneNewsV6"));
  EXPECT_EQ(news->title()->text(), "NOTICIAS");
  EXPECT_EQ(globals().IOCname, "");
}

TEST_F(NewsFromHome, PagesOfNotificationsShareNothingEvenAfterAStory) {
  struct Case {
    std::string type, param, url, title;
  } cases[] = {
      {"NEWSW", "105", "http://league.test/app_krv4/app_not.asp?r=105", "KORVA"},
      {"HTML1", "2", "http://league.test/app_mardo/app_html.asp?lang=es&nr=2", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case launches an app of its own, so the fixture's app is not used and the routes have
    // to be set again.
    HomeApp t;
    t.h.http().route("/app_krv4/app_not.asp", "<p>Historia</p>");
    t.h.http().route("/app_mardo/app_html.asp", "<p>Aviso</p>");
    Json doc = Json::parse(withNotification(c.type, c.param));
    // An empty title in the table means that the expected one is the `head` of the home document.
    std::string title = c.title.empty() ? doc.value("head", std::string()) : c.title;
    t.launch(doc.dump());
    realScreens(t);
    // Planted after the launch, so that the empty surl expected below can only come from opening
    // the notification.
    globals().surl = "https://www.ligakorva.example/noticias/101-la-ultima";  // the last story's
    // Covers both waits of the fixture's helpers at once: 200 ms after the launch and 700 ms for
    // the banner.
    t.h.advance(900);
    t.h.tap(150, globals().soffset + 30);
    t.h.advance(500);
    EXPECT_EQ(t.current(), "sceneWeb");
    EXPECT_EQ(globals().url, c.url);
    EXPECT_EQ(globals().surl, "");
    auto* web = dynamic_cast<screens::sceneWeb*>(t.h.runtime().scenes().get("sceneWeb"));
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->title()->text(), title);
    EXPECT_FALSE(web->shareButton()->visible);
    std::size_t shares = t.logged("share").size();
    // Hiding the button is not enough: a tap at its place, (353, 42), must not log a share either.
    t.h.tap(375 - 22, 42);
    EXPECT_EQ(t.logged("share").size(), shares);
  }
}

}  // namespace
}  // namespace korva::testing
