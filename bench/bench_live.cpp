// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// Live scores and kept answers. BM_HomeQuietRefresh: the event thread's part of a quiet answer
// on the demo home screen (the answer kept through the background writer, then the games strip
// updated in place with a changed score's flash). BM_OpenFrom/0 and /1: a list screen (the
// standings at ten times the demo's rows) opened until its rows are built, from a network answer
// (decoded on the client's thread) and from its kept answer (read and decoded on the store's).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/context.h"
#include "app/globals.h"
#include "app/kept_answers.h"
#include "app/main.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "pictures.h"
#include "placeholders.h"
#include "render/text_layout.h"
#include "screens/scene_HomeV2.h"
#include "screens/template_screen.h"

namespace {

using namespace korva;

Json demo(const std::string& file) {
  return Json::parse(demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/" + file,
                                         "http://league.test", "LUN 21 DIC"));
}

struct Phone {
  std::shared_ptr<render::PangoTextMeasurer> text = std::make_shared<render::PangoTextMeasurer>();
  headless::Harness h{[this] {
    headless::HarnessOptions o;
    o.text = text;
    return o;
  }()};
  Phone() {
    resetAppContext();
    h.http().route("/files/fotos/", testing::kTinyPng);
  }
  ~Phone() { resetAppContext(); }
  void start(const std::string& path, const std::string& body) {
    h.http().route(path, body);
    Settings settings;
    settings.service = "http://league.test";
    screens::registerScreens(h.runtime().scenes(), settings);
    startApp(h.runtime(), settings, std::nullopt);
    h.advance(2000);
  }
};

void BM_HomeQuietRefresh(benchmark::State& state) {
  Phone phone;
  Json doc = demo("app_krv4/home_jsonV24.json");
  doc.erase("anot");
  phone.start("/app_krv4/home_jsonV24.asp", doc.dump());
  auto* home = dynamic_cast<screens::scene_HomeV2*>(phone.h.runtime().scenes().get("scene_HomeV2"));
  if (!home || !home->gamesGroup()) {
    state.SkipWithError("the home screen did not build");
    return;
  }
  // As in a window: the kept answer's write goes to the writer's thread.
  phone.h.runtime().writer().setBackground(true);
  // Two answers whose live score differs, in turn.
  Json answers[2] = {doc, doc};
  for (Json& g : answers[1]["cal"])
    if (g["s1"] == "Y" && g["vs"] != "0") g["vs"] = "60";
  std::string bodies[2] = {answers[0].dump(), answers[1].dump()};
  std::string url = service::homeUrl(globals().platform, globals().notif);
  int turn = 1;
  for (auto _ : state) {
    kept::store().keep(url, bodies[turn]);
    home->updateStrip(answers[turn]);
    state.PauseTiming();
    turn = 1 - turn;
    phone.h.advance(700);  // the flash ends; the writer commits
    state.ResumeTiming();
  }
  phone.h.runtime().writer().flush();
}
BENCHMARK(BM_HomeQuietRefresh)->Unit(benchmark::kMicrosecond);

// Arg 0: from the network; 1: offline, from the kept answer.
void BM_OpenFrom(benchmark::State& state) {
  bool fromKept = state.range(0) == 1;
  Phone phone;
  Json standing = demo("app_krv4/standingV2_json.json");
  // Ten times the demo's rows, as a bigger league.
  Json more = Json::array();
  for (int i = 0; i < 10; ++i)
    for (const Json& row : standing["standing"]) more.push_back(row);
  standing["standing"] = std::move(more);
  phone.start("/app_krv4/standingV2_json.asp", standing.dump());
  Runtime& rt = phone.h.runtime();
  SceneManager& scenes = rt.scenes();
  auto open = [&] {
    scenes.moveTo("scene_Standing", Effect::None, 0);
    for (int i = 0; i < 20; ++i) {
      rt.stepFrame();
      auto* s = dynamic_cast<screens::TemplateScreen*>(scenes.get("scene_Standing"));
      if (s && s->rowsGroup()) return true;
    }
    return false;
  };
  auto leave = [&] {
    scenes.moveTo("scene_HomeV2", Effect::None, 0);
    phone.h.frames(2);
  };
  if (!open()) {
    state.SkipWithError("the standings did not build");
    return;
  }
  leave();
  phone.h.prober().online = !fromKept;
  std::uint64_t kept = 0;
  for (auto _ : state) {
    if (!open()) state.SkipWithError("the standings did not build");
    state.PauseTiming();
    if (Scene* s = scenes.get("scene_Standing"))
      kept += s->facts["document"].value("origin", "") == "kept";
    if (const Alert* a = rt.openAlert()) rt.pressAlertButton(1), (void)a;
    leave();
    state.ResumeTiming();
  }
  state.counters["kept"] =
      benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenFrom)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
