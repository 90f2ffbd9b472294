/*
 * Builds a small scene on the headless harness, runs one frame and checks the JSON that makeDump
 * gives for the scene tree, the native state and the globals. A second test drives the runtime's
 * calls for requests, alerts and scene changes and checks how groupedLogs sorts their entries. The
 * expected numbers come from the geometry Page sets, so a change there has to be carried into the
 * first test.
 */
#include "driver/dump.h"

#include <gtest/gtest.h>

#include "backend/headless/harness.h"

namespace korva::driver {
namespace {

using headless::Harness;

// A scene with a faded group holding a text, a tappable red row, a hidden picture and a
// scroll view scrolled down by 120.
class Page : public Scene {
 public:
  // Adds the four children back to front. The dump lists them front to back, so the group added
  // first is read there as kids[3] and the scroll view inserted last as kids[0].
  void create() override {
    auto group = view().addGroup();
    group->alpha = 0.5;
    group->x = 10;
    TextOptions o{"EQUIPOS", 100, 50};
    o.font = fonts::kBold;
    o.fontSize = 18;
    // Half of the group's half: the dump has to give the product, 0.5 * 0.5 = 0.25, as the text's
    // alpha.
    group->addText(o)->alpha = 0.5;
    // Placed by its centre: 187.5 - 375 / 2 = 0 and 120 - 40 / 2 = 100 give the bounds 0, 100,
    // 375, 140.
    auto row = view().addRect(187.5, 120, 375, 40);
    row->fill = Color{1, 0, 0};
    row->name = "row";
    row->set("idx", 1);
    row->set("tipo", "T");
    row->onTap = [](TapEvent&) { return true; };
    auto picture = view().addImage("128/AAA.png", BaseDir::Resource, 64, 64);
    picture->visible = false;
    ScrollViewOptions so;
    so.top = 200;
    so.width = 375;
    so.height = 400;
    so.scrollHeight = 1500;
    // 30 is 1e in hexadecimal, hence the fill #1e1e1e in the dump.
    so.background = Color{30 / 255.0, 30 / 255.0, 30 / 255.0};
    scroll = makeScrollView(so);
    // A short number centred in a column: its lines are narrower than its box.
    scroll->content().addText(
        {.text = "12", .x = 50, .y = 20, .width = 50, .align = TextAlign::Center});
    view().insert(scroll);
    scroll->scrollTo(-120, 0);
  }
  std::shared_ptr<ScrollView> scroll;
};

TEST(Dump, HoldsTheScenesTreesNativeStateAndGlobals) {
  Harness h;
  Runtime& rt = h.runtime();
  rt.scenes().registerScene("scene_Page", [] { return std::make_unique<Page>(); });
  rt.scenes().moveTo("scene_Page");
  rt.setStatusBar(true, "dark");
  rt.setActivityIndicator(true);
  h.frames(1);
  rt.showAlert("KORVA", "Sin conexión", {"OK"});

  Json d = makeDump(rt, {"http://127.0.0.1:9", Json{{"team", "5"}}});
  EXPECT_EQ(d["scene"]["current"], "scene_Page");
  EXPECT_EQ(d["globals"]["team"], "5");
  EXPECT_EQ(d["baseUrl"], "http://127.0.0.1:9");
  EXPECT_EQ(d["activityIndicator"], true);
  EXPECT_EQ(d["statusBar"], (Json{{"shown", true}, {"style", "dark"}, {"height", 20.0}}));
  EXPECT_EQ(d["alert"]["buttons"], Json::array({"OK"}));

  ASSERT_EQ(d["scenes"].size(), 1u);
  EXPECT_EQ(d["scenes"][0]["name"], "scene_Page");
  const Json& kids = d["scenes"][0]["tree"]["children"];
  ASSERT_EQ(kids.size(), 4u);  // front to back: scroll view, picture, row, group
  EXPECT_EQ(kids[0]["kind"], "scrollView");
  EXPECT_EQ(kids[0]["scrollHeight"], 1500.0);
  EXPECT_EQ(kids[0]["content"], Json::array({0.0, -120.0}));
  EXPECT_EQ(kids[0]["bounds"], Json::array({0.0, 200.0, 375.0, 600.0}));
  EXPECT_EQ(kids[0]["fill"], "#1e1e1e");
  const Json& number = kids[0]["children"][0]["children"][0];
  ASSERT_EQ(number["text"], "12");
  const Json& box = number["bounds"];
  const Json& ink = number["ink"];
  EXPECT_EQ(box[0], 25.0);
  EXPECT_EQ(box[2], 75.0);
  // The box is 50 wide around x 50, so it runs from 25 to 75. The ink must leave more than 10
  // points free on either side, which the box itself would not.
  EXPECT_GT(ink[0].get<double>(), 35);
  EXPECT_LT(ink[2].get<double>(), 65);
  EXPECT_NEAR((ink[0].get<double>() + ink[2].get<double>()) / 2, 50, 0.01);
  EXPECT_EQ(ink[1], box[1]);
  EXPECT_EQ(ink[3], box[3]);
  EXPECT_FALSE(number.contains("ellipsized"));

  EXPECT_EQ(kids[1]["image"], "128/AAA.png");
  EXPECT_EQ(kids[1]["visible"], false);

  EXPECT_EQ(kids[2]["name"], "row");
  EXPECT_EQ(kids[2]["fill"], "#ff0000");
  EXPECT_EQ(kids[2]["fields"], (Json{{"idx", 1}, {"tipo", "T"}}));
  EXPECT_EQ(kids[2]["tap"], true);
  EXPECT_EQ(kids[2]["bounds"], Json::array({0.0, 100.0, 375.0, 140.0}));

  const Json& text = kids[3]["children"][0];
  EXPECT_EQ(text["kind"], "text");
  EXPECT_EQ(text["text"], "EQUIPOS");
  EXPECT_EQ(text["font"], fonts::kBold);
  EXPECT_EQ(text["fontSize"], 18.0);
  EXPECT_EQ(text["alpha"], 0.25);
  EXPECT_EQ(text["visible"], true);
  // Bounds are in the scene's coordinates: the group's 10 plus the text's 100. The centre is
  // compared because the edges depend on how wide the font sets the word.
  double centreX = (text["bounds"][0].get<double>() + text["bounds"][2].get<double>()) / 2;
  EXPECT_NEAR(centreX, 110, 0.01);
}

TEST(Dump, LogsAreGroupedByKindAndStampedWithTheTime) {
  Harness h;
  Runtime& rt = h.runtime();
  h.advance(100);
  rt.httpGet("http://127.0.0.1:9/app_krv4/team_json_2023.asp?team=5&x=1", {});
  rt.httpDownload("http://127.0.0.1:9/files/fotos/a.jpg", "a.jpg", BaseDir::Temporary, {});
  rt.httpGet("https://example.org/page", {});
  int alert = rt.showAlert("KORVA", "¿Votar?", {"No", "Sí"});
  h.advance(50);
  rt.pressAlertButton("Sí");
  rt.scenes().moveTo("scene_Missing", Effect::SlideLeft, 400);

  Json logs = groupedLogs(rt.logEntries(), "http://127.0.0.1:9");
  const Json& req = logs["requests"];
  ASSERT_EQ(req.size(), 3u);
  EXPECT_EQ(
      req[0],
      (Json{{"t", 100.0}, {"path", "/app_krv4/team_json_2023.asp"}, {"query", "team=5&x=1"}}));
  EXPECT_EQ(req[1]["path"], "/files/fotos/a.jpg");
  EXPECT_EQ(req[1]["query"], "");
  EXPECT_EQ(req[1]["download"], "a.jpg");
  // An address outside the base is kept whole under url instead of being split into path and
  // query.
  EXPECT_EQ(req[2]["url"], "https://example.org/page");

  ASSERT_EQ(logs["alerts"].size(), 1u);
  const Json& a = logs["alerts"][0];
  EXPECT_EQ(a["id"], alert);
  EXPECT_EQ(a["title"], "KORVA");
  EXPECT_EQ(a["buttons"], Json::array({"No", "Sí"}));
  EXPECT_EQ(a["pressed"], "Sí");
  // Buttons count from 1, so the second one is 2.
  EXPECT_EQ(a["index"], 2);
  EXPECT_GT(a["pressedT"].get<double>(), a["t"].get<double>());

  ASSERT_EQ(logs["scenes"].size(), 1u);
  EXPECT_EQ(logs["scenes"][0]["refused"], "scene_Missing");
  // These kinds have to be arrays even with no entries, so a reader can loop over them without a
  // check.
  for (const char* k : {"keys", "opens", "shares", "videos", "push", "analytics", "files"})
    EXPECT_TRUE(logs[k].is_array()) << k;
}

}  // namespace
}  // namespace korva::driver
