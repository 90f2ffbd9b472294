// The home screen when its document is missing or stale, through real drags and taps: offline at
// start it still offers its menu and a way back; a pull rebuilds the feed, and what happens once
// a run (the banners, the push registration, the update alert, the analytics report) does not
// happen again.
#include "app/push.h"
#include "fixture.h"
#include "kit/common/color.h"
#include "kit/common/live.h"
#include "kit/home/home_menu.h"

namespace korva::testing {
namespace {

class HomeRefresh : public HomeTest {
 protected:
  // A finger drawn down the feed by `distance` points in 300 ms, then lifted.
  void pull(double distance) { h.drag(187, 300, 187, 300 + distance, 300); }
  int homeAsks() {
    int n = 0;
    for (const auto& r : h.http().requests()) n += r.find("home_jsonV24") != std::string::npos;
    return n;
  }
  Group& content() { return home().scrollView()->content(); }
  bool has(const std::string& name) { return !find(content(), name).empty(); }
  int count(const std::string& kind, const std::function<bool(const Json&)>& match) {
    int n = 0;
    for (const auto& e : h.logged(kind)) n += match(e);
    return n;
  }
  int alertsShown(const std::string& message) {
    return count("alert", [&](const Json& a) { return a.value("message", "") == message; });
  }
  int registrations() {
    return count("push", [](const Json& p) { return p.value("call", "") == "register"; });
  }
};

TEST_F(HomeRefresh, OfflineAtStartThenOnlineThenAPullFillsTheHome) {
  h.prober().online = false;
  start(demoHome());
  EXPECT_EQ(alertsShown("Error de Conexion. Verifique que tenga acceso al Internet."), 1);
  h.runtime().pressAlertButton(1);
  // No feed, but the notice and a menu with its entries.
  ASSERT_TRUE(has("loadNotice"));
  EXPECT_FALSE(has("homeHero"));
  auto labels = find(*home().menuGroup(), "menuLabel");
  ASSERT_EQ(labels.size(), 13u);
  EXPECT_EQ(static_cast<Text&>(*labels[0]).text(), "NOTICIAS");

  h.prober().online = true;  // the connection is back
  pull(90);
  h.advance(400);
  EXPECT_EQ(homeAsks(), 1);  // offline, nothing had gone out
  EXPECT_TRUE(has("homeHero"));
  EXPECT_FALSE(has("loadNotice"));
  EXPECT_EQ(home().scrollView()->contentY(), 0);
  // What comes once a run came with this first document.
  EXPECT_EQ(h.analytics().events, std::vector<std::string>{"HOME-I"});
}

TEST_F(HomeRefresh, TheRetryButtonAfterAnErrorFillsTheFeed) {
  h.http().route({"/app_krv4/home_jsonV24.asp", 500, "busy"});
  start(demoHome());
  ASSERT_TRUE(has("loadNotice"));
  auto button = find(content(), "retryButton");
  ASSERT_EQ(button.size(), 1u);
  h.http().clearRoutes();
  h.http().route("/files/fotos/", kTinyPng);
  h.http().route("/app_krv4/home_jsonV24.asp", demoHome());
  h.tapOn(*button[0]);
  h.advance(100);
  EXPECT_EQ(homeAsks(), 2);
  EXPECT_TRUE(has("homeHero"));
  EXPECT_FALSE(has("loadNotice"));
}

// The pull's answer replaces the feed and recolours "EN VIVO"; the banners, the push timer and
// the update alert stay as the first document set them.
TEST_F(HomeRefresh, APullRebuildsTheFeedButNotWhatComesOnceARun) {
  Json first = demoHomeJson();
  first["ver"] = "V23";
  first["live"] = "N";
  h.http().route("/app_krv4/home_jsonV24.asp", first.dump());
  start(first.dump());
  std::vector<std::shared_ptr<DisplayObject>> banners = home().notificationLayer()->children();
  ASSERT_FALSE(banners.empty());
  h.advance(6000);  // the update alert and the push registration have come
  const std::string update = "NUEVA ACTUALIZACION DISPONIBLE. FAVOR ACTUALIZAR EL APP";
  ASSERT_EQ(alertsShown(update), 1);
  h.runtime().pressAlertButton(1);
  int registered = registrations();
  Group* hero = home().heroGroup();
  std::shared_ptr<DisplayObject> keep = hero->shared_from_this();

  Json second = first;
  second["live"] = "Y";
  second["descrip"] = "Otra portada";
  h.http().clearRoutes();
  h.http().route("/files/fotos/", kTinyPng);
  h.http().route("/app_krv4/home_jsonV24.asp", second.dump());
  pull(50);  // not far enough
  h.advance(400);
  EXPECT_EQ(homeAsks(), 1);
  pull(100);
  h.advance(400);
  EXPECT_EQ(homeAsks(), 2);
  EXPECT_NE(home().heroGroup(), hero);
  EXPECT_TRUE(keep->isRemoved());
  auto titles = headless::textsBelow(*home().heroGroup());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Otra portada"), titles.end());
  EXPECT_EQ(find(content(), "homeHero").size(), 1u);
  EXPECT_EQ(win::live().lock()->fill.color, (Color{1, 0, 0, 1}));

  h.advance(10000);
  EXPECT_EQ(alertsShown(update), 1);
  EXPECT_EQ(registrations(), registered);
  for (const auto& b : home().notificationLayer()->children())
    EXPECT_NE(std::find(banners.begin(), banners.end(), b), banners.end());
  EXPECT_EQ(h.analytics().events, std::vector<std::string>{"HOME-I"});
  // The parallax still moves the new hero, once.
  home().scrollView()->scrollTo(-100, 0);
  h.frames(1);
  EXPECT_EQ(home().heroGroup()->y, 40);
}

// The notification number goes with the next home request: a pull after a push stored "45" asks
// with n=45, and so does a retry after that.
TEST_F(HomeRefresh, APullAfterAPushCarriesTheNumberStoredThen) {
  start(demoHome());
  ASSERT_EQ(homeAsks(), 1);
  onNotification(Json{{"type", "remote"}, {"custom", {{"gcm.notification.custom", "NR:45"}}}});
  ASSERT_EQ(globals().notif, "45");
  pull(100);
  h.advance(400);
  ASSERT_EQ(homeAsks(), 2);
  const std::string& asked = h.http().requests().back();
  EXPECT_NE(asked.find("n=45"), std::string::npos) << asked;
}

// After a pull the pictures already shown stay shown in the rebuilt feed: no placeholder, no new
// fade.
TEST_F(HomeRefresh, APullKeepsThePicturesShownWithoutAFlash) {
  Json doc = demoHomeJson();
  doc.erase("anot");
  h.http().clearRoutes();
  h.http().route("/files/fotos/", kTinyPng);
  h.http().route("/app_krv4/home_jsonV24.asp", doc.dump());
  start(doc.dump());
  h.advance(1000);
  Group* hero = home().heroGroup();
  ASSERT_EQ(find(*hero, "picture").size(), 1u);
  ASSERT_TRUE(find(*hero, "placeholder").empty());
  std::size_t shown = find(content(), "picture").size();
  pull(100);
  h.advance(50);
  ASSERT_NE(home().heroGroup(), hero);
  auto pictures = find(*home().heroGroup(), "picture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->alpha, 1);
  EXPECT_TRUE(find(*home().heroGroup(), "placeholder").empty());
  EXPECT_GE(find(content(), "picture").size(), shown);
}

// Pictures still on their way: a dark tile with the league's mark in each slot, the hero's and the
// cards' titles over it at once; the picture fades in over the tile, which then goes. A picture
// that fails keeps its tile.
TEST_F(HomeRefresh, PicturesLoadOverPlaceholdersWithTheirTitlesShownAtOnce) {
  Json doc = demoHomeJson();
  doc.erase("anot");
  std::string failing = doc["news"][0]["img"];
  h.http().clearRoutes();
  h.http().route({"/files/fotos/" + failing, 404, ""});
  h.http().route({"/files/fotos/", 200, kTinyPng, 1000});
  start(doc.dump());
  Group& hero = *home().heroGroup();
  auto tiles = find(hero, "placeholder");
  ASSERT_EQ(tiles.size(), 1u);
  Bounds slot = tiles[0]->worldBounds();
  EXPECT_EQ(slot.width(), 375);
  EXPECT_GT(slot.height(), 100);
  auto marks =
      headless::findObjects(*static_cast<Group*>(tiles[0].get()), [](const DisplayObject& o) {
        return o.kind() == ObjectKind::Image && static_cast<const Image&>(o).file == "mark128.png";
      });
  EXPECT_EQ(marks.size(), 1u);
  auto titles = headless::textsBelow(hero);
  EXPECT_NE(std::find(titles.begin(), titles.end(), doc["descrip"]), titles.end());
  EXPECT_TRUE(find(hero, "picture").empty());
  std::size_t waiting = find(content(), "placeholder").size();
  EXPECT_GT(waiting, 3u);

  h.advance(1000);  // the pictures have come and are fading in over their tiles
  auto pictures = find(hero, "picture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_LT(pictures[0]->alpha, 1);
  EXPECT_EQ(pictures[0]->worldBounds().yMin, slot.yMin);
  EXPECT_EQ(find(hero, "placeholder").size(), 1u);
  h.advance(300);
  EXPECT_EQ(pictures[0]->alpha, 1);
  EXPECT_TRUE(find(hero, "placeholder").empty());
  // Only the failed picture's tile is left.
  EXPECT_EQ(find(content(), "placeholder").size(), 1u);
}

}  // namespace
}  // namespace korva::testing
