/*
 * Runs the home screen on the headless harness against canned HTTP answers, so tests can check its
 * layout and taps without a server. The constructor resets the app state and sets the picture and
 * vote routes. launch() then adds the home document and the scenes before it starts the app, and
 * start() also lets time pass for the loads. The finders and tap helpers need the home screen to
 * be loaded.
 */
#include "fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/main.h"
#include "app/service.h"
#include "kit/home/home_menu.h"
#include "placeholders.h"

namespace korva::testing {

namespace fs = std::filesystem;

namespace {

// A resource folder with the logos of the demo league and the neutral one. Only the files'
// existence matters to the layout.
const std::string& resourceDir() {
  // Built once, on the first call, and shared by every HomeApp in the process. The process id in
  // the name keeps test processes running at the same time apart.
  static const std::string dir = [] {
    fs::path root = fs::temp_directory_path() / ("korva-home-res-" + std::to_string(getpid()));
    fs::create_directories(root / "128");
    for (const char* code :
         {"ZEB", "TOR", "GUE", "HAL", "LOB", "ATL", "TIB", "PIR", "CON", "JAG", "XXX"})
      std::ofstream(root / "128" / (std::string(code) + ".png")) << "png";
    // atexit takes a plain function, so the lambda can't capture the path and builds it again. The
    // error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("korva-home-res-" + std::to_string(getpid())),
                     ec);
    });
    return root.string();
  }();
  return dir;
}

headless::HarnessOptions options(const std::string& device) {
  headless::HarnessOptions o;
  o.device = device;
  o.resourceDir = resourceDir();
  return o;
}

}  // namespace

Json demoHomeJson() {
  return Json::parse(
      demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/app_krv4/home_jsonV24.json",
                          "http://league.test", "LUN 21 DIC"));
}

std::string demoHome(const std::function<void(Json&)>& edit) {
  Json doc = demoHomeJson();
  doc.erase("anot");
  // The edit runs after the erase, so a test can put its own "anot" back.
  if (edit) edit(doc);
  return doc.dump();
}

const std::vector<std::string> HomeApp::kStandIns{
    "sceneWeb",       "scene_Box",      "scene_Cal5",    "scene_Team",
    "scene_Config",   "scene_Standing", "scene_Leaders", "scene_TeamsV2",
    "scene_Playlist", "scene_Live",     "scene_Ticket"};

HomeApp::HomeApp(const std::string& device) : h(options(device)) {
  resetApp();
  settings.service = "http://league.test";
  // The count is static and would otherwise carry over from an earlier HomeApp.
  StandIn::closes = 0;
  h.http().route("/files/fotos/", testing::kTinyPng);
  h.http().route("/app_krv4/app_vote.asp", "{}");
}

HomeApp::~HomeApp() {
  resetApp();
}

void HomeApp::launch(const std::string& body) {
  h.http().route("/app_krv4/home_jsonV24.asp", body);
  SceneManager& scenes = h.runtime().scenes();
  screens::registerScreen(scenes, screens::scene::HomeV2, settings);
  for (const auto& name : kStandIns)
    scenes.registerScene(name, [] { return std::make_unique<StandIn>(); });
  startApp(h.runtime(), settings, std::nullopt);
  h.frames(1);
}

void HomeApp::start(const std::string& body) {
  launch(body);
  h.advance(200);
}

screens::scene_HomeV2& HomeApp::home() {
  auto* s = dynamic_cast<screens::scene_HomeV2*>(h.runtime().scenes().get("scene_HomeV2"));
  if (!s) throw std::logic_error("the home screen is not loaded");
  return *s;
}

std::vector<Json> HomeApp::logged(const std::string& kind) {
  return h.logged(kind);
}

std::vector<std::string> HomeApp::moves() {
  std::vector<std::string> out;
  // Ignored moves and moves to the home screen itself are left out.
  for (const auto& m : logged("scene"))
    if (m.contains("move") && !m.contains("ignored") && m["move"] != "scene_HomeV2")
      out.push_back(m["move"]);
  return out;
}

std::vector<std::shared_ptr<DisplayObject>> HomeApp::find(const Group& root,
                                                          const std::string& name) {
  return headless::findObjects(root, [&](const DisplayObject& o) { return o.name == name; });
}

void HomeApp::tapFeed(double x, double y) {
  ScrollView& scroll = *home().scrollView();
  // Aims to bring content y to 400 on the screen: y = 1000 asks for -600. The tap adds the
  // position read back, not the one asked for.
  scroll.scrollTo(-(y - 400), 0);
  h.frames(1);
  h.tap(x, y + scroll.contentY());
}

void HomeApp::tapMenuRow(int row) {
  const Globals& g = globals();
  // Rows count from 1, so row 1 is tapped 32 below the bar.
  h.tap(100, g.bheight + g.soffset + win::kMenuRowHeight * (row - 1) + 32);
}

}  // namespace korva::testing
