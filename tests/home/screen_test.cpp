// The home screen: the fetch, the settings it copies, the click dispatch of every feed row, the
// game click rule, the favourite button, the timers after the feed and the removal list.
#include "app/loadsave.h"
#include "fixture.h"
#include "kit/common/color.h"
#include "kit/common/live.h"

namespace korva::testing {
namespace {

using Check = std::function<void(HomeApp&)>;

// Nothing is started in a SetUp here, unlike the menu and back key fixtures: a test may need its
// own routes, preferences or document in place before the app asks for its home.
class Screen : public HomeTest {
 protected:
  // Walks the runtime log from its start and gives the time of the first entry of that kind that
  // `match` accepts. With no such entry the answer is -1, which fails a lower bound such as "at
  // least 150" instead of passing unnoticed.
  double firstLogged(const std::string& kind, const std::function<bool(const Json&)>& match) {
    for (const auto& e : h.runtime().logEntries())
      if (e.kind == kind && match(e.data)) return e.timeMs;
    return -1;
  }
};

TEST_F(Screen, FetchesTheHomeDocument150msAfterCreation) {
  // launch, not start: start would already have waited for the feed, and the moment before the
  // request could not be seen.
  launch(demoHome());
  EXPECT_TRUE(h.http().requests().empty());
  h.advance(200);
  ASSERT_FALSE(h.http().requests().empty());
  EXPECT_EQ(h.http().requests()[0], "http://league.test/app_krv4/home_jsonV24.asp?d=I&n=");
  double at = firstLogged("request", [](const Json& r) {
    return r["url"].get<std::string>().find("home_json") != std::string::npos;
  });
  EXPECT_GE(at, 150);
  // A timer fires on a frame, and a frame at 60 per second lasts 16.7 ms, so a request due at 150
  // ms may go out up to one frame later.
  EXPECT_LT(at, 150 + 17);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(h.analytics().events, std::vector<std::string>{"HOME-I"});
}

// The names differ between document and globals: margin is read from "nm" and gap from "ng", as
// the next test shows by changing those two.
TEST_F(Screen, CopiesTheRunSettingsIntoGlobals) {
  start(demoHome());
  const Globals& g = globals();
  EXPECT_EQ(g.margin, 20);
  EXPECT_EQ(g.gap, 24);
  EXPECT_EQ(g.ntime, 4000);
  EXPECT_EQ(g.ext, 1);
  EXPECT_EQ(g.live, "Y");
  EXPECT_EQ(g.hoy, "LUN 21 DIC");
  EXPECT_EQ(g.pcolor1, "#c8102e");
  EXPECT_EQ(g.pcolor2, "#f7971e");
  EXPECT_EQ(g.pcolor3, "#7fdbff");
  EXPECT_EQ(g.mod, "demo");
  EXPECT_EQ(g.isAlert, 0);
  EXPECT_EQ(g.animformat, 2);
  EXPECT_EQ(g.wmenu, 375);
}

// A text that is no number gives 0, a numeric text its number ("8" gives 8), and a number where
// text is wanted its digits (7 gives "7"). An array for "live" falls back to "N", and a missing
// "ntime" to 2000.
TEST_F(Screen, SettingsOfTheWrongTypeAreReadDefensively) {
  start(demoHome([](Json& d) {
    d["nm"] = "abc";
    d["ng"] = "8";
    d["mod"] = 7;
    d["isAlert"] = "1";
    d["live"] = Json::array();
    d.erase("ntime");
  }));
  const Globals& g = globals();
  EXPECT_EQ(g.margin, 0);
  EXPECT_EQ(g.gap, 8);
  EXPECT_EQ(g.mod, "7");
  EXPECT_EQ(g.isAlert, 1);
  EXPECT_EQ(g.live, "N");
  EXPECT_EQ(g.ntime, 2000);
}

// A delay far outside what the ticks hold waits as long as they can (the sanitizer build stops
// on an unchecked conversion); a negative one is due at once.
TEST(HomeScreen, DelaysOutOfRangeAreClampedNotConvertedUnchecked) {
  for (double ntime : {1e18, -1e18, 1e300}) {
    SCOPED_TRACE(ntime);
    HomeApp t;
    t.start(demoHome([ntime](Json& d) { d["ntime"] = ntime; }));
    // The setting itself keeps the value it was given; only the wait derived from it is limited.
    EXPECT_EQ(globals().ntime, ntime);
    t.h.advance(2000);
    EXPECT_EQ(t.current(), "scene_HomeV2");
    // The notify flag in the saved table tells whether the delayed step has run. After two seconds
    // it has for -1e18, which was due at once, and has not for 1e18 and 1e300, where the default 0
    // is read.
    EXPECT_EQ(loadsave::loadTable("notify.json").value("notify", 0), ntime < 0 ? 1 : 0);
  }
}

TEST(HomeScreen, BadAnswersLeaveNoFeedButTheNoticeAndTheMenu) {
  // The first body does not parse at all; the second is valid JSON but an array where an object is
  // needed. Both must end in the same state.
  for (const std::string body : {"not json", "[1, 2]"}) {
    SCOPED_TRACE(body);
    HomeApp t;
    t.start(body);
    auto& s = t.home();
    ASSERT_EQ(s.scrollView()->content().numChildren(), 1u);
    EXPECT_EQ(s.scrollView()->content().child(0)->name, "loadNotice");
    EXPECT_EQ(HomeApp::find(*s.menuGroup(), "menuRow").size(), 13u);
    EXPECT_FALSE(t.h.runtime().activityIndicator());
    // The menu must also open without a document, since its rows do not depend on one.
    s.toggleMenu();
    t.h.advance(300);
    EXPECT_TRUE(s.isMenuOpen());
  }
}

TEST_F(Screen, AnswerAfterTheScreenWentIsIgnored) {
  // This route is added before launch adds its own for the same path, and the earlier one answers.
  // Were "{}" served instead, the answer would come without delay and the indicator would no
  // longer be on at 200 ms.
  h.http().route(
      headless::FakeHttpClient::Route{"/app_krv4/home_jsonV24.asp", 200, demoHome(), 1000});
  launch("{}");
  h.advance(200);
  EXPECT_TRUE(h.runtime().activityIndicator());
  // The request went out at about 150 ms and its answer is due about 1000 ms later, so the screen
  // goes while the fetch is open. The next 1200 ms carry the clock past the answer: the indicator
  // must be off, and no analytics report may show that a feed was built.
  h.runtime().scenes().remove("scene_HomeV2");
  h.advance(1200);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_TRUE(h.analytics().events.empty());
}

TEST_F(Screen, ParallaxMovesTheBarAndTheHeroEveryFrame) {
  start(demoHome());
  // Scrolled by 100, the bar stands at -13 and the hero at 40. The last value, 0, checks that both
  // return to their places.
  for (double scrolled : {100.0, 250.0, 0.0}) {
    home().scrollView()->scrollTo(-scrolled, 0);
    // The positions follow the scroll on the next frame, not within scrollTo.
    h.frames(1);
    EXPECT_DOUBLE_EQ(home().homeBarGroup()->y, -scrolled * 0.13);
    EXPECT_DOUBLE_EQ(home().heroGroup()->y, scrolled * 0.4);
  }
}

TEST(HomeScreen, NotificationsShowOnlyWhenTheDocumentHasSome) {
  for (bool withNotifications : {true, false}) {
    SCOPED_TRACE(withNotifications);
    HomeApp t;
    Json doc = demoHomeJson();
    if (!withNotifications) doc["anot"] = Json::array();
    t.start(doc.dump());
    EXPECT_EQ(t.home().notificationLayer()->numChildren() > 0, withNotifications);
  }
}

TEST(HomeScreen, LiveColoursTheMenuEntryRed) {
  for (const std::string live : {"Y", "N"}) {
    SCOPED_TRACE(live);
    HomeApp t;
    t.start(demoHome([&](Json& d) { d["live"] = live; }));
    // These are weak handles to the label and icon of the current menu, so they are locked and
    // checked before use. Each pass builds a new app, and the handles must then lead to its menu.
    auto label = alive(win::live());
    auto icon = alive(win::liveIcon());
    ASSERT_TRUE(label && icon);
    Color expected = live == "Y" ? Color{1, 0, 0, 1} : Color{0.6, 0.6, 0.6, 1};
    EXPECT_EQ(label->fill.color, expected);
    EXPECT_EQ(icon->fill.color, expected);
  }
}

// --- the click dispatch, by real taps on the demo feed ------------------------------------------

struct TapCase {
  // Also becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  // Left empty, the demo document is served unchanged.
  std::function<void(Json&)> edit;       // of the document, before the start
  // A function rather than a point, because a slot's place is known only once the feed has been
  // built.
  std::function<Point(HomeApp&)> where;  // content coordinates
  Check check;
};

class Dispatch : public Screen, public ::testing::WithParamInterface<TapCase> {};

// Gives the centre of the feed row with this kind and index. The index counts from 1 over the news
// list, so "N", 1 is news[0] and "Z", 7 is news[6]. World bounds serve as content coordinates only
// while the feed is unscrolled, so call this before tapFeed. A missing row throws, which ends the
// test instead of tapping somewhere else.
Point slotOf(HomeApp& t, const std::string& tipo, int idx) {
  for (const auto& name : {"slot", "ad"})
    for (const auto& a : HomeApp::find(t.home().scrollView()->content(), name))
      if (a->fieldText("tipo") == tipo && a->fieldText("idx") == std::to_string(idx)) {
        Bounds b = a->worldBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
      }
  throw std::logic_error("no slot " + tipo);
}

Check opensWebPage(const std::string& r, const std::string& surl) {
  // Captured by value: the strings passed in are gone by the time the check runs.
  return [=](HomeApp& t) {
    EXPECT_EQ(t.moves(), std::vector<std::string>{"sceneWeb"});
    // The page to show is built from the entry's number, while surl keeps the link given in the
    // document.
    EXPECT_EQ(globals().url, "http://league.test/app_krv4/app_not.asp?r=" + r);
    EXPECT_EQ(globals().surl, surl);
    EXPECT_EQ(globals().title, "KORVA");
  };
}

Check opens(const std::string& url) {
  return [=](HomeApp& t) {
    EXPECT_EQ(t.h.native().opened, std::vector<std::string>{url});
    EXPECT_TRUE(t.moves().empty());
  };
}

// Covers screen moves and the four native ways out: links, browser sheets, videos and shares.
Check nothing() {
  return [](HomeApp& t) {
    const auto& n = t.h.native();
    EXPECT_TRUE(t.moves().empty());
    EXPECT_TRUE(n.opened.empty() && n.sheets.empty() && n.videos.empty() && n.shares.empty());
  };
}

// `i` counts from 1 in drawing order; at() throws when the strip has fewer buttons.
Point social(HomeApp& t, int i) {
  auto b = HomeApp::find(t.home().scrollView()->content(), "social")
               .at(static_cast<std::size_t>(i - 1))
               ->worldBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// The expected links come from default settings, as the table has no running app to ask.
const Settings kSettings;

INSTANTIATE_TEST_SUITE_P(
    Home, Dispatch,
    ::testing::Values(
        TapCase{"Hero",
                {},
                [](HomeApp&) {
                  // A fixed point in the hero: half the 375 width, and above the games, whose
                  // first row starts at 324.
                  return Point{187, 200};
                },
                opensWebPage("116", demoHomeJson()["surl"])},
        TapCase{"News",
                {},
                [](HomeApp& t) { return slotOf(t, "N", 1); },
                opensWebPage("108", demoHomeJson()["news"][0]["url"])},
        TapCase{"SmallCard",
                {},
                [](HomeApp& t) { return slotOf(t, "Z", 7); },
                opensWebPage("109", demoHomeJson()["news"][6]["url"])},
        TapCase{"External",
                {},
                [](HomeApp& t) { return slotOf(t, "E", 10); },
                opens("https://www.youtube.com/@ligakorva/live")},
        TapCase{"ExternalNotWeb", [](Json& d) { d["news"][9]["url"] = "file:///etc/passwd"; },
                [](HomeApp& t) { return slotOf(t, "E", 10); }, nothing()},
        TapCase{"Advertisement",
                {},
                [](HomeApp& t) { return slotOf(t, "AD", 3); },
                opens("https://www.ligakorva.example/patrocinadores/brisa-sport")},
        TapCase{"Video",
                {},
                [](HomeApp& t) { return slotOf(t, "V", 4); },
                [](HomeApp& t) {
                  EXPECT_EQ(t.h.native().videos,
                            std::vector<std::string>{
                                "https://media.ligakorva.example/videos/jornada-18.mp4"});
                }},
        TapCase{"Feature",
                {},
                [](HomeApp& t) { return slotOf(t, "F", 5); },
                [](HomeApp& t) {
                  ASSERT_EQ(t.h.native().shares.size(), 1u);
                  const auto& s = t.h.native().shares[0];
                  EXPECT_EQ(s.message, "");  // iOS: the image alone
                  EXPECT_EQ(s.url, "");
                  // The shared file is the cached copy in the temporary folder, so the picture
                  // must have been loaded before the tap.
                  EXPECT_EQ(s.image, t.h.dirs().temporary + "/f_aficion.jpg");
                }},
        TapCase{"Title", {}, [](HomeApp& t) { return slotOf(t, "T", 6); }, nothing()},
        TapCase{"PollCard", {}, [](HomeApp& t) { return slotOf(t, "K", 9); }, nothing()},
        TapCase{"UnknownKind", [](Json& d) { d["news"][0]["tipo"] = "Q"; },
                [](HomeApp& t) { return slotOf(t, "Q", 1); }, nothing()},
        TapCase{"Twitter", {}, [](HomeApp& t) { return social(t, 1); }, opens(kSettings.twitter)},
        TapCase{"Facebook", {}, [](HomeApp& t) { return social(t, 2); }, opens(kSettings.facebook)},
        TapCase{
            "Instagram", {}, [](HomeApp& t) { return social(t, 3); }, opens(kSettings.instagram)},
        TapCase{"YouTube", {}, [](HomeApp& t) { return social(t, 4); }, opens(kSettings.youtube)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Dispatch, TapOnTheFeed) {
  const TapCase& c = GetParam();
  start(demoHome(c.edit));
  h.advance(300);  // the pictures are cached
  // Taken before tapFeed, which scrolls the feed and so shifts the world bounds.
  Point p = c.where(*this);
  tapFeed(p.x, p.y);
  h.frames(1);
  c.check(*this);
}

// Kinds that no feed row of the demo carries, through the dispatch itself.
TEST_F(Screen, SharesAndPollControlsThroughTheDispatch) {
  start(demoHome());
  h.advance(300);
  // Calls the dispatch directly with a bare object that carries only the given fields, so
  // scrolling and hit testing play no part. The result tells whether the tap was handled.
  auto tapOn = [&](Json fields) {
    auto target = std::make_shared<Rect>();
    target->fields = std::move(fields);
    TapEvent e{0, 0, 1, target};
    return home().click(e);
  };
  EXPECT_TRUE(tapOn({{"tipo", "SHARE"}, {"idx", 3}, {"url", "https://x.example/113"}}));
  ASSERT_EQ(h.native().shares.size(), 1u);
  // The object holds no text, so the message has to be looked up through the index; the link is
  // the object's own.
  EXPECT_EQ(h.native().shares[0].message, "Ricardo Ortiz lidera la anotación de la liga.");
  EXPECT_EQ(h.native().shares[0].url, "https://x.example/113");
  EXPECT_EQ(globals().surl, "https://x.example/113");

  EXPECT_TRUE(tapOn({{"tipo", "SHARE2"}, {"idx", 1}}));
  ASSERT_EQ(h.native().shares.size(), 2u);
  EXPECT_EQ(h.native().shares[1].image, h.dirs().temporary + "/n_108.jpg");
  // The tap still counts as handled, but the number of shares stays at two.
  EXPECT_TRUE(tapOn({{"tipo", "SHARE2"}, {"idx", 2}}));  // a plain poll has no picture
  EXPECT_EQ(h.native().shares.size(), 2u);

  // Kinds without a move, the empty one included, also report the tap as handled.
  for (const char* tipo : {"P", "K", "VOTE", "VOTE2", "T", ""})
    EXPECT_TRUE(tapOn({{"tipo", tipo}, {"idx", 1}}));
  EXPECT_TRUE(moves().empty());
}

TEST(HomeScreen, AndroidSharesTheImageWithTheAppsMark) {
  HomeApp t("android");
  t.start(demoHome());
  t.h.advance(300);
  Point p = slotOf(t, "F", 5);
  t.tapFeed(p.x, p.y);
  ASSERT_EQ(t.h.native().shares.size(), 1u);
  // On iOS the same tap shares the image with an empty message.
  EXPECT_EQ(t.h.native().shares[0].message, "KRV");
  EXPECT_EQ(t.h.native().shares[0].image, t.h.dirs().temporary + "/f_aficion.jpg");
  EXPECT_EQ(t.h.http().requests()[0], "http://league.test/app_krv4/home_jsonV24.asp?d=A&n=");
}

// --- the game click rule --------------------------------------------------------------------

struct GameCase {
  const char* name;
  const char *hs, *vs, *s1, *url;
  int ext;
  // Set on the native side before the start; `ext`, in contrast, travels in the document.
  bool sheet;  // the platform has an in-app browser sheet
  Check check;
};

class GameRule : public Screen, public ::testing::WithParamInterface<GameCase> {};

// The score decides first: one side above 0 is enough for the box score, even in a live game (0
// and 2). At 0 and 0 a live game opens its link, in the sheet only if `ext` is 1 and the platform
// has one, otherwise in the browser, and without a link nothing happens. A game not live leads to
// the calendar, whatever its link.
INSTANTIATE_TEST_SUITE_P(
    Home, GameRule,
    ::testing::Values(
        GameCase{"Scored", "83", "97", "N", "", 1, true,
                 [](HomeApp& t) {
                   EXPECT_EQ(t.moves(), std::vector<std::string>{"scene_Box"});
                   EXPECT_EQ(globals().nr, "1086");
                 }},
        GameCase{"ScoredWhileLive", "0", "2", "Y", "https://tv.example/1", 1, true,
                 [](HomeApp& t) { EXPECT_EQ(t.moves(), std::vector<std::string>{"scene_Box"}); }},
        GameCase{"LiveInTheSheet", "0", "0", "Y", "https://tv.example/1", 1, true,
                 [](HomeApp& t) {
                   EXPECT_EQ(t.h.native().sheets, std::vector<std::string>{"https://tv.example/1"});
                   EXPECT_TRUE(t.moves().empty());
                 }},
        GameCase{"LiveWithoutSheet", "0", "0", "Y", "https://tv.example/1", 1, false,
                 opens("https://tv.example/1")},
        GameCase{"LiveInTheBrowser", "0", "0", "Y", "https://tv.example/1", 0, true,
                 opens("https://tv.example/1")},
        GameCase{"LiveWithoutLink", "0", "0", "Y", "", 1, true, nothing()},
        GameCase{"NotStarted", "0", "0", "N", "https://tv.example/1", 1, true,
                 [](HomeApp& t) { EXPECT_EQ(t.moves(), std::vector<std::string>{"scene_Cal5"}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(GameRule, TapOnTheFirstGame) {
  const GameCase& c = GetParam();
  h.native().browserSheetAvailable = c.sheet;
  start(demoHome([&](Json& d) {
    Json& game = d["cal"][0];
    game["hs"] = c.hs;
    game["vs"] = c.vs;
    game["s1"] = c.s1;
    game["url"] = c.url;
    d["ext"] = c.ext;
  }));
  // A leftover value, so that the check below proves the click clears it, also when a live link is
  // opened.
  globals().url = "old";
  // The first game's row starts at content y 324 and is 64 high, so 356 is its middle.
  tapFeed(187, 324 + 32);
  h.frames(1);
  EXPECT_EQ(globals().url, "");
  EXPECT_EQ(globals().title, "TITULO");
  c.check(*this);
}

// --- the favourite button ------------------------------------------------------------------------

TEST(HomeScreen, FavouriteButtonOpensTheSettingsOrTheTeam) {
  struct Case {
    const char *star, *starNR, *image;
    double alpha;
    const char* screen;
  };
  // Without a favourite the button is a dim gear leading to the settings; with one it is the
  // team's logo at full strength leading to the team.
  for (const Case& c : {Case{"", "", "gear128c.png", 0.3, "scene_Config"},
                        Case{"ZEB", "5", "128/ZEB.png", 1, "scene_Team"}}) {
    SCOPED_TRACE(c.screen);
    HomeApp t;
    // Saved after the app object has set up its fresh state and before start, so that the bar is
    // built with this favourite.
    loadsave::saveTable({{"star", c.star}, {"starNR", c.starNR}}, "prefs.json");
    t.start(demoHome());
    auto star = std::dynamic_pointer_cast<Image>(globals().starOBJ.lock());
    ASSERT_TRUE(star);
    EXPECT_EQ(star->file, c.image);
    EXPECT_EQ(star->alpha, c.alpha);
    EXPECT_EQ(star->parent(), t.home().homeBarGroup());
    EXPECT_EQ(star->x, 375 - 32);
    EXPECT_EQ(star->y, 64 / 2 + 20 - 4);
    ScrollView& scroll = *t.home().scrollView();
    // Scrolling by 100 lifts the bar, and the button in it, by 13, so the tap aims at the button's
    // current bounds. It also gives the tap something to undo: the feed must be back at its top
    // afterwards.
    scroll.scrollTo(-100, 0);
    t.h.frames(1);
    Bounds b = star->worldBounds();
    t.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    t.h.advance(150);
    EXPECT_EQ(scroll.contentY(), 0);
    EXPECT_EQ(t.moves(), std::vector<std::string>{c.screen});
    EXPECT_EQ(globals().team, c.starNR);
  }
}

// --- after the feed: the update alert, the push registration
// --------------------------------------

TEST(HomeScreen, UpdateAlertOnlyForAnotherVersion) {
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    bool alert;
  };
  // The comparison is with the text "V24": the number 24 and a missing version both count as
  // another version.
  for (const Case& c : {Case{"same", [](Json& d) { d["ver"] = "V24"; }, false},
                        Case{"other", [](Json& d) { d["ver"] = "V25"; }, true},
                        Case{"number", [](Json& d) { d["ver"] = 24; }, true},
                        Case{"missing", [](Json& d) { d.erase("ver"); }, true}}) {
    SCOPED_TRACE(c.name);
    HomeApp t;
    t.start(demoHome(c.edit));
    // The two waits, 4900 ms and then 300 more, bracket an alert due about five seconds after the
    // feed.
    t.h.advance(4900);
    EXPECT_TRUE(t.logged("alert").empty());
    t.h.advance(300);
    auto alerts = t.logged("alert");
    ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (!c.alert) continue;
    EXPECT_EQ(alerts[0]["title"], "KORVA");
    EXPECT_EQ(alerts[0]["message"], "NUEVA ACTUALIZACION DISPONIBLE. FAVOR ACTUALIZAR EL APP");
    EXPECT_EQ(alerts[0]["buttons"], Json::array({"OK"}));
  }
}

TEST(HomeScreen, PushRegistrationAfterNtimeOrOneSecond) {
  struct Case {
    bool notified;  // "notify.json" holds notify 1
    double delay;
  };
  // The document asks for 4000 ms in both cases; a stored notify flag of 1 replaces that with
  // 1000, in globals().ntime too.
  for (const Case& c : {Case{false, 4000}, Case{true, 1000}}) {
    SCOPED_TRACE(c.delay);
    HomeApp t;
    if (c.notified) loadsave::saveTable({{"notify", 1}}, "notify.json");
    t.start(demoHome());
    auto registered = [&] {
      for (const auto& e : t.h.runtime().logEntries())
        if (e.kind == "push" && e.data.value("call", "") == "register") return e.timeMs;
      // Written as a double so that both returns give the lambda the same type.
      return -1.0;
    };
    // The analytics report is logged when the feed has been built, so its time is the point from
    // which the delay is counted.
    double fed = -1;
    for (const auto& e : t.h.runtime().logEntries())
      if (e.kind == "analytics") fed = e.timeMs;
    ASSERT_GE(fed, 150);
    t.h.advance(c.delay + 100);
    double at = registered();
    EXPECT_GE(at, fed + c.delay);
    // One frame of tolerance, as a timer fires on the first frame after it is due.
    EXPECT_LT(at, fed + c.delay + 17);
    EXPECT_EQ(globals().ntime, c.delay);
  }
}

// --- show "did" ---------------------------------------------------------------------------------

TEST_F(Screen, RemovesTheScreenItCameBackFrom) {
  start(demoHome());
  SceneManager& scenes = h.runtime().scenes();
  for (const auto& name : kStandIns) {
    SCOPED_TRACE(name);
    scenes.moveTo(name, Effect::SlideLeft, 400);
    // Longer than the 400 ms transition, so the next move does not begin while a screen is still
    // changing.
    h.advance(450);
    scenes.moveTo("scene_HomeV2", Effect::SlideRight, 400);
    h.advance(450);
    EXPECT_TRUE(globals().isReady);
    EXPECT_EQ(scenes.isLoaded(name), name == "sceneWeb");
  }
  EXPECT_TRUE(h.runtime().statusBar().shown);
  EXPECT_EQ(h.runtime().statusBar().style, "light");
}

}  // namespace
}  // namespace korva::testing
