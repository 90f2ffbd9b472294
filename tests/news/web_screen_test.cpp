// The web page screen through real taps: a story loads parked and then shows (fading in on
// iOS), the share button, load errors, offline, leaving early, the links of a story and the
// app's own scheme.
#include "news_fixture.h"

namespace korva::testing {
namespace {

// The page served as a story. Its links have one kind each, and TheStorysLinks finds them by their
// exact text, so a changed text here needs the same change in that test's table. The embedded
// frame is tapped as a link too, under a text that ends in its host. The dark body colour belongs
// to the page only; the background that the tests read is the web view's own.
const char* const kStory = R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head>
<body style="margin:0;background-color:#0f0f0f;color:#ffffff;font-size:16px">
<a href="appcall://https://media.liga.example/v.mp4" style="display:block;height:40px">Ver video</a>
<a href="appcall://https://liga.example/page" style="display:block;height:40px">Abrir web</a>
<a href="appcall://file:///etc/passwd" style="display:block;height:40px">Archivo</a>
<a href="http://league.test/otra.html" style="display:block;height:40px">Otra historia</a>
<a href="/redir?go=appcall://https://media.liga.example/w.mp4" style="display:block;height:40px">Redirigido</a>
<a href="mailto:prensa@liga.example" style="display:block;height:40px">Escribir</a>
<iframe src="https://www.youtube.com/embed/abc" width="300" height="150"></iframe>
</body></html>)";

// Serves every story from canned routes and reads the outcome from the web view's description and
// the log, so no test needs a real page. Story 8 has a route of its own beside the general one,
// which its address also contains.
class WebScreen : public NewsTest {
 protected:
  WebScreen() {
    h.http().route("/app_krv4/app_not.asp?r=8", "<body><p>Segunda historia</p></body>");
    h.http().route("/app_krv4/app_not.asp", kStory);
    h.http().route("/otra.html", "<body><p>Otra</p></body>");
  }
  // A story opened from the starting screen, as the news list opens one.
  void openStory(const std::string& nr, const std::string& surl, double ms = 500) {
    // The qualifier is needed: a plain openStory would find this member again and recurse without
    // end. The default of 500 ms outlasts the 400 ms slide, so the screen stands in place when it
    // returns.
    screens::openStory(nr, surl);
    h.advance(ms);
  }
  Json page() { return web()->webView()->describe(); }
  // The log grows through a whole test, so callers compare the count before and after a step
  // instead of expecting a fixed number.
  std::vector<Json> notes(const std::string& key) {
    std::vector<Json> out;
    for (const auto& n : logged("note"))
      if (n.contains(key)) out.push_back(n);
    return out;
  }
};

TEST_F(WebScreen, AStoryLoadsParkedAndShowsCentredOnceLoadedFadingInOnIos) {
  globals().isiOS = true;
  h.http().clearRoutes();
  // Held for 450 ms, just longer than the 400 ms slide. The check at 200 ms falls within the slide
  // with the page missing, and the one at 500 ms falls about 50 ms into the fade.
  h.http().route({"/app_krv4/app_not.asp", 200, kStory, 450});
  openStory("7", "https://liga.example/n/7", 200);
  EXPECT_EQ(requestsTo("app_not.asp"), std::vector<std::string>{service::storyUrl("7")});
  EXPECT_EQ(web()->title()->text(), "KORVA");
  EXPECT_TRUE(h.runtime().activityIndicator());
  EXPECT_GE(webFrame().xMin, 375);  // parked until the page has loaded
  EXPECT_EQ(page()["state"], "loading");
  h.advance(300);  // loaded once the slide has ended
  EXPECT_EQ(page()["state"], "loaded");
  EXPECT_FALSE(h.runtime().activityIndicator());
  Bounds b = webFrame();
  // The frame leaves 2 free at each side, 375 - 2 * 2 = 371, and reaches from 64 to the bottom
  // edge at 667.
  EXPECT_EQ(b.xMin, 2);
  EXPECT_EQ(b.width(), 371);
  EXPECT_EQ(b.yMin, 64);
  EXPECT_EQ(b.yMax, 667);
  EXPECT_LT(web()->webView()->frame()->alpha, 0.2);
  h.advance(250);
  EXPECT_GT(web()->webView()->frame()->alpha, 0.4);
  h.advance(350);
  EXPECT_EQ(web()->webView()->frame()->alpha, 1);
  EXPECT_TRUE(globals().isReady);
  EXPECT_TRUE(page()["background"].is_null());  // iOS: no background of its own
}

// Sets no platform, so it relies on the fixture starting with isiOS off. Full alpha right after
// the slide is what tells this case from the fade on iOS.
TEST_F(WebScreen, OnAndroidThePageShowsAtOnceOverItsOwnWhite) {
  openStory("7", "");
  EXPECT_EQ(webFrame().xMin, 2);
  EXPECT_EQ(web()->webView()->frame()->alpha, 1);
  EXPECT_EQ(page()["background"], "#ffffff");
}

TEST_F(WebScreen, TheViewMovesWithItsSceneAndIsParkedOnceHidden) {
  openStory("7", "");
  tapBack();
  auto moves = logged("scene");
  EXPECT_EQ(moves.back()["move"], "test_Start");  // the screen shown before, asked now
  EXPECT_EQ(moves.back()["effect"], "slideRight");
  EXPECT_EQ(moves.back()["time"], 400);
  h.advance(200);
  // Half of the 400 ms slide has passed, which would put an evenly moving frame near 2 + 375 / 2,
  // about 190. The wide bounds leave room for easing.
  EXPECT_GT(webFrame().xMin, 100);  // half way with its scene, not over the other one
  EXPECT_LT(webFrame().xMin, 300);
  h.advance(300);
  EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
  EXPECT_GE(webFrame().xMin, 375);
  EXPECT_FALSE(page()["shown"].get<bool>());
  EXPECT_TRUE(h.runtime().scenes().isLoaded("sceneWeb"));  // kept for the next visit
}

TEST_F(WebScreen, ASecondPageHeldNeverShowsTheFirst) {
  openStory("7", "");
  tapBack();
  h.advance(500);
  h.http().clearRoutes();
  // The scene stays loaded after going back, so its view could still hold story 7 here. The 600 ms
  // delay keeps story 8 away until after the slide.
  h.http().route({"/app_krv4/app_not.asp?r=8", 200, "<p>Segunda historia</p>", 600});
  openStory("8", "", 100);
  // The checks fall at 100, 180 and so on up to 500 ms, the last ones after the slide has ended
  // with the answer still out. The loop ends at 580 ms, and 200 ms more pass the answer at 600.
  for (int i = 0; i < 6; ++i) {
    EXPECT_GE(webFrame().xMin, 375) << i;  // the first page stays off-screen
    h.advance(80);
  }
  h.advance(200);
  EXPECT_EQ(webFrame().xMin, 2);
  EXPECT_EQ(page()["url"], service::storyUrl("8"));
}

TEST_F(WebScreen, TheShareButtonSharesExactlySurlAndHidesWithoutIt) {
  for (const std::string surl : {"", "https://www.ligakorva.example/noticias/7-una"}) {
    SCOPED_TRACE(surl);
    std::size_t before = logged("share").size();
    openStory("7", surl);
    EXPECT_EQ(web()->shareButton()->visible, !surl.empty());
    // Tapped in both rounds: with an empty surl the place of the hidden button must not share
    // anything.
    h.tap(375 - 22, 42);
    auto shares = logged("share");
    if (surl.empty()) {
      EXPECT_EQ(shares.size(), before);
    } else {
      ASSERT_EQ(shares.size(), before + 1);
      EXPECT_EQ(shares.back(), (Json{{"message", ""}, {"url", surl}, {"image", ""}}));
    }
    tapBack();
    h.advance(500);
  }
}

TEST_F(WebScreen, ALoadErrorShowsAnAlertAndBackStillWorks) {
  // The first route answers with a status, the second fails without any answer, and each has its
  // own message in the alert.
  struct Case {
    headless::FakeHttpClient::Route route;
    std::string message;
  } cases[] = {{{"/app_krv4/app_not.asp", 404, "no"}, "HTTP 404"},
               {{"/app_krv4/app_not.asp", 0, "", 0, true}, "No connection"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    h.http().clearRoutes();
    h.http().route(c.route);
    openStory("7", "");
    const Alert* a = h.runtime().openAlert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, "Error!");
    EXPECT_EQ(a->message, c.message);
    EXPECT_EQ(a->buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(h.runtime().activityIndicator());
    EXPECT_GE(webFrame().xMin, 375);
    h.runtime().pressAlertButton("OK");
    tapBack();
    h.advance(500);
    EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
  }
}

TEST_F(WebScreen, OfflineNothingIsAskedAndNoAlertShows) {
  // Only the prober says offline; the story routes would still answer. The empty request list
  // therefore shows that the screen did not ask, not that asking failed.
  h.prober().online = false;
  screens::go(screens::scene::Web, {.url = service::storyUrl("7"),
                                    .title = "Aviso de la liga",
                                    .surl = "https://liga.example/n/7"});
  h.advance(500);
  EXPECT_TRUE(requestsTo("app_not.asp").empty());
  EXPECT_EQ(h.runtime().openAlert(), nullptr);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(web()->title()->text(), "Aviso de la liga");  // set offline too, as it comes
  EXPECT_TRUE(web()->shareButton()->visible);
  tapBack();
  h.advance(500);
  openStory("8", "");
  EXPECT_FALSE(web()->shareButton()->visible);  // no stale link offline either
}

TEST_F(WebScreen, LeavingBeforeThePageLoadedLeavesTheIndicatorOff) {
  h.http().clearRoutes();
  h.http().route({"/app_krv4/app_not.asp", 200, kStory, 1000});
  openStory("7", "", 500);
  EXPECT_TRUE(h.runtime().activityIndicator());
  tapBack();
  // Read before any time passes, so it is the tap itself that turns the indicator off, not the end
  // of the slide.
  EXPECT_FALSE(h.runtime().activityIndicator());
  // Runs to 2000 ms, well past the held answer at 1000, which must neither raise an alert nor
  // bring the parked view back.
  h.advance(1500);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(h.runtime().openAlert(), nullptr);
  EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
  EXPECT_GE(webFrame().xMin, 375);
}

TEST_F(WebScreen, TheStorysLinksPlayOpenLoadOrDoNothingByTheirKind) {
  struct Case {
    std::string link;
    std::vector<std::string> videos, opened, loads;
    std::string ignored;
  } cases[] = {
      {"Ver video", {"https://media.liga.example/v.mp4"}, {}, {}, ""},
      {"Abrir web", {}, {"https://liga.example/page"}, {}, ""},
      {"Archivo", {}, {}, {}, "file:///etc/passwd"},
      {"Otra historia", {}, {}, {"http://league.test/otra.html"}, ""},
      // An order to the app inside a web link: carried out once, and the page stays.
      {"Redirigido", {"https://media.liga.example/w.mp4"}, {}, {}, ""},
      {"Escribir", {}, {}, {}, ""},
      {"\xE2\x96\xB6 www.youtube.com", {}, {"https://www.youtube.com/embed/abc"}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // A fresh recorder for each link, so the lists compared below hold this tap's calls alone.
    h.native() = headless::RecordingNative{};
    std::size_t notesBefore = notes("ignored").size();
    openStory("7", "");
    // Counted after the story has loaded, so its own request is left out and only what the tap
    // asks for remains. For "Redirigido" that is nothing: the order is taken from the address and
    // /redir is never requested.
    std::size_t asked = requests().size();
    tapLink(c.link);
    h.frames(2);
    EXPECT_EQ(h.native().videos, c.videos);
    EXPECT_EQ(h.native().opened, c.opened);
    auto all = requests();
    std::vector<std::string> loads(all.begin() + static_cast<std::ptrdiff_t>(asked), all.end());
    EXPECT_EQ(loads, c.loads);
    auto ignored = notes("ignored");
    // A refused app order leaves a note with its bare target, while the mailto link does nothing
    // and leaves no note.
    if (c.ignored.empty()) {
      EXPECT_EQ(ignored.size(), notesBefore);
    } else {
      ASSERT_EQ(ignored.size(), notesBefore + 1);
      EXPECT_EQ(ignored.back()["ignored"], c.ignored);
    }
    // The view stays on its page, or shows the one it loaded.
    EXPECT_EQ(page()["url"], c.loads.empty() ? service::storyUrl("7") : c.loads[0]);
    EXPECT_EQ(webFrame().xMin, 2);
    tapBack();
    h.advance(500);
  }
}

TEST_F(WebScreen, AppSchemeTargetsGoOutOnlyOverHttp) {
  struct Case {
    std::string address;
    bool app;
    std::vector<std::string> videos, opened;
  } cases[] = {
      {"appcall://https://media.liga.example/a.mp4",
       true,
       {"https://media.liga.example/a.mp4"},
       {}},
      {"appcall://http://liga.example/tienda", true, {}, {"http://liga.example/tienda"}},
      {"https://liga.example/r?to=appcall://https://v.example/b.mp4?x=1",
       true,
       {"https://v.example/b.mp4?x=1"},
       {}},
      {"appcall://appcall://https://liga.example/x", true, {}, {}},
      {"appcall://javascript:alert(1)", true, {}, {}},
      {"appcall://file:///etc/passwd.mp4", true, {}, {}},
      {"appcall://", true, {}, {}},
      {"https://liga.example/page", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    h.native() = headless::RecordingNative{};
    EXPECT_EQ(screens::openAppCall(c.address), c.app);
    EXPECT_EQ(h.native().videos, c.videos);
    EXPECT_EQ(h.native().opened, c.opened);
  }
}

}  // namespace
}  // namespace korva::testing
