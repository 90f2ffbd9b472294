// Screens readable offline from their last good answer, through real taps and drags: a visit
// online, then one offline (or with the service unreachable) builds every screen from its kept
// answer under the band "Sin conexión · actualizado hace N min", the connection alert showing as
// before; a later pull online takes the band away. A rejected or broken answer is never kept.
#include "app/kept_answers.h"
#include "screen_fixture.h"
#include "screens/screen_parts.h"

namespace korva::testing {
namespace {

constexpr double kMinute = 60000;

class Kept : public ScreenTest {
 protected:
  Kept() : ScreenTest(ScreenSetup{.resourceDir = KORVA_RES_DIR}) {
    h.runtime().scenes().registerScene("sceneWeb", [] { return std::make_unique<StandIn>(); });
  }
  void serveDemo() {
    h.http().clearRoutes();
    h.http().route("/files/fotos/", kTinyPng);
    for (const auto& [path, file] : std::vector<std::pair<std::string, std::string>>{
             {"standingV2_json", "standingV2_json.json"},
             {"leaders_json", "leaders_json.json"},
             {"teams_json", "teams_json.json"},
             {"live_json", "live_json.json"},
             {"tickets_json", "tickets_json.json"},
             {"playlist_json", "playlist_json.json"},
             {"newsV6_json", "newsV6_json.json"},
             {"config_json", "config_json.json"},
             {"box_jsonV23", "box_jsonV23/nr=1088.json"},
             {"team_json_2023", "team_json_2023/team=6.json"}})
      h.http().route("/app_krv4/" + path + ".asp", demoDocument("app_krv4/" + file));
    // The demo server makes the calendar from a season description; a month of its own here.
    Json days = Json::array();
    Json game = {{"nr", "1088"}, {"v", "ATL"}, {"h", "LOB"},       {"vs", "58"},
                 {"hs", "63"},   {"t", ""},    {"vn", "Pabellón"}, {"tv", ""},
                 {"lv", "N"},    {"url", ""},  {"url2", ""},       {"d", "x"}};
    for (int d = 1; d <= 31; ++d)
      days.push_back({{"d", "DIA " + std::to_string(d)}, {"g", Json::array({game})}});
    Json all = Json::array({{{"mes", "DIC"}, {"offset", 1}, {"days", days}, {"mesidx", 1}}});
    h.http().route("/app_krv4/cal23_json.asp", Json{{"ads", 0}, {"dia", 22}, {"all", all}}.dump());
  }
  Scene& current() { return *h.runtime().scenes().currentScene(); }
  std::shared_ptr<DisplayObject> named(const std::string& name) {
    auto all = find(current().view(), [&](const DisplayObject& o) { return o.name == name; });
    return all.empty() ? nullptr : all[0];
  }
  std::string bandText() {
    auto t = named("offlineBandText");
    return t ? static_cast<Text&>(*t).text() : "";
  }
  // The texts the screen shows below its bar.
  std::size_t shownTexts() { return texts(current().view()).size(); }
  void leave(const std::string& name) {
    h.runtime().scenes().moveTo("test_Start");
    h.advance(500);
    h.runtime().scenes().remove(name);
    h.frames(1);
  }
};

TEST_F(Kept, EveryScreenSeenOnlineComesBackOfflineFromItsKeptAnswer) {
  const char* screens[] = {"scene_Standing", "scene_Leaders",  "scene_TeamsV2", "scene_Live",
                           "scene_Ticket",   "scene_Playlist", "sceneNewsV6",   "scene_Config",
                           "scene_Cal5",     "scene_Box",      "scene_Team"};
  globals().nr = "1088";
  globals().lv = "Y";
  globals().team = "6";
  serveDemo();
  std::map<std::string, std::size_t> online;
  for (const char* name : screens) {
    open(name, 800);
    EXPECT_EQ(current().facts["document"]["origin"], "network") << name;
    EXPECT_EQ(named("offlineBand"), nullptr) << name;
    online[name] = shownTexts();
    leave(name);
  }

  h.advance(2 * kMinute);
  h.prober().online = false;
  for (const char* name : screens) {
    SCOPED_TRACE(name);
    std::size_t alerts = logged("alert").size();
    open(name, 800);
    EXPECT_EQ(logged("alert").size(), alerts + 1);  // the connection alert, as before
    h.runtime().pressAlertButton(1);
    EXPECT_EQ(named("loadNotice"), nullptr);
    EXPECT_EQ(shownTexts(), online[name] + 1);  // the same screen, and the band's text
    EXPECT_EQ(bandText(), "Sin conexión · actualizado hace 2 min");
    const Json& doc = current().facts["document"];
    EXPECT_EQ(doc["origin"], "kept");
    EXPECT_EQ(doc["ageMinutes"], 2);
    // Under the bar, across the screen.
    Bounds band = named("offlineBand")->worldBounds();
    EXPECT_EQ(band.xMin, 0);
    EXPECT_EQ(band.xMax, 375);
    leave(name);
  }
}

TEST_F(Kept, ThePullThatReachesTheServiceTakesTheBandAwayAndTheMinutesCountOn) {
  serveDemo();
  open("scene_Standing");
  leave("scene_Standing");
  h.prober().online = false;
  globals().lang = "en";
  open("scene_Standing");
  h.runtime().pressAlertButton(1);
  EXPECT_EQ(bandText(), "Offline · updated 0 min ago");
  h.advance(kMinute + 1000);
  EXPECT_EQ(bandText(), "Offline · updated 1 min ago");
  EXPECT_EQ(current().facts["document"]["ageMinutes"], 1);
  auto band = named("offlineBand");
  // Under the bar, at the list's top; the list starts below it and scrolls that much further.
  EXPECT_EQ(band->worldBounds().yMin, 64);
  auto list = find(current().view(), [](const DisplayObject& o) { return o.name == "scrollView"; });
  ASSERT_EQ(list.size(), 1u);
  auto& scroll = static_cast<ScrollView&>(*list[0]);
  EXPECT_EQ(scroll.y, 64 + screens::kOfflineBandHeight);
  EXPECT_EQ(scrollHeight(),
            rows()->height() +
                screens::screenRow(screens::SceneName{"scene_Standing"}).scrollExtra +
                screens::kOfflineBandHeight);

  h.prober().online = true;
  h.drag(187, 200, 187, 300, 300);
  h.advance(500);
  EXPECT_EQ(named("offlineBand"), nullptr);
  EXPECT_EQ(current().facts["document"]["origin"], "network");
  EXPECT_EQ(scroll.y, 64);
}

// The service cannot be reached (no answer at all): the kept answer too, and no alert; an
// answer with an error status is the service's word, so the screen says it could not load.
TEST_F(Kept, AnUnreachableServiceGivesTheKeptAnswerAnErrorStatusDoesNot) {
  serveDemo();
  open("scene_Leaders");
  leave("scene_Leaders");
  h.http().clearRoutes();
  h.http().route({.match = "leaders_json", .fail = true});
  std::size_t alerts = logged("alert").size();
  open("scene_Leaders");
  EXPECT_EQ(logged("alert").size(), alerts);
  EXPECT_NE(named("offlineBand"), nullptr);
  leave("scene_Leaders");
  h.http().clearRoutes();
  h.http().route("leaders_json", "busy", 500);
  open("scene_Leaders");
  EXPECT_EQ(named("offlineBand"), nullptr);
  EXPECT_NE(named("loadNotice"), nullptr);
}

// Answers the screen turned down, or cut short, are never kept: offline, the notice.
TEST_F(Kept, ARejectedOrTruncatedAnswerIsNeverKept) {
  std::string whole = demoDocument("app_krv4/standingV2_json.json");
  struct Case {
    const char* name;
    std::string body;
    int status;
  } cases[] = {{"truncated", whole.substr(0, whole.size() / 2), 200},
               {"not a document", "<html>busy</html>", 200},
               {"an error status", whole, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kept::store().clear();
    h.http().clearRoutes();
    h.http().route("standingV2_json", c.body, c.status);
    open("scene_Standing");
    leave("scene_Standing");
    EXPECT_FALSE(kept::store().has(service::standingUrl()));
    h.prober().online = false;
    open("scene_Standing");
    h.runtime().pressAlertButton(1);
    EXPECT_NE(named("loadNotice"), nullptr);
    EXPECT_EQ(named("offlineBand"), nullptr);
    leave("scene_Standing");
    h.prober().online = true;
  }
}

}  // namespace
}  // namespace korva::testing
