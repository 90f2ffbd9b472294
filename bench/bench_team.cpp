// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// The team page and the settings on the demo league, texts shaped by the Pango measurer: each
// builder on its document (arg 0: the layout cache warm, arg 1: fresh), the whole page with its
// three lists, a tab switch, one animation frame stepped, and a whole frame drawn at scale 2
// while the header drifts.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "kit/settings/settings_rows.h"
#include "kit/team/team_header.h"
#include "kit/team/team_lists.h"
#include "kit/team/team_news.h"
#include "kit/team/team_summary.h"
#include "kit/team/team_tab.h"
#include "placeholders.h"
#include "render/renderer.h"
#include "render/text_layout.h"
#include "screens/routes.h"
#include "screens/scene_Team.h"

namespace korva {
namespace {

namespace fs = std::filesystem;
const std::string kBase = "http://league.test";

std::string demoDocument(const std::string& file) {
  return demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/app_krv4/" + file, kBase, "1 ene");
}

// A headless app on the ios profile with the shipped images, the demo league's pictures in the
// temporary directory (so no builder asks for one) and the team page registered.
struct App {
  std::shared_ptr<render::PangoTextMeasurer> measurer =
      std::make_shared<render::PangoTextMeasurer>();
  headless::Harness h{options()};
  Json team = Json::parse(demoDocument("team_json_2023/team=7.json"));
  Json settings = Json::parse(demoDocument("config_json.json"));

  headless::HarnessOptions options() {
    headless::HarnessOptions o;
    o.text = measurer;
    o.resourceDir = KORVA_RES_DIR;
    return o;
  }
  App() {
    globals() = Globals{};
    service::configure(kBase, "");
    globals().urlFotos = service::urlFotos();
    globals().soffset = 20;
    globals().animformat = 2;
    for (const auto& f : fs::directory_iterator(std::string(KORVA_DEMO_DIR) + "/files/fotos"))
      fs::copy_file(f.path(), fs::path(h.dirs().temporary) / f.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
  ~App() { service::configure("", ""); }
};

App& app() {
  static App a;
  return a;
}

using Build = std::function<std::shared_ptr<Group>(const Json&)>;

void runBuilder(benchmark::State& state, const Json& doc, const Build& build) {
  App& a = app();
  bool cold = state.range(0) == 1;
  std::unique_ptr<render::PangoTextMeasurer> fresh;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) {
      fresh = std::make_unique<render::PangoTextMeasurer>();
      setTextMeasurer(fresh.get());
    }
    globals().ycal = 468.5;
    state.ResumeTiming();
    auto g = build(doc);
    benchmark::DoNotOptimize(g->height());
    state.PauseTiming();
    g.reset();
    a.h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
  setTextMeasurer(a.measurer.get());
}

const TapListener kTap = [](TapEvent&) { return true; };

void BM_teamtop(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::teamtop(d, kTap); });
}
void BM_teamtop2(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::teamtop2(d, kTap); });
}
void BM_teamSummary(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) {
    auto g = win::teamSummary(d, 239);
    g->insert(win::teamNext(d, 239));
    return g;
  });
}
void BM_teamNews(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::teamNews(d["news"], kTap); });
}
void BM_tab(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::tab(d, kTap); });
}
void BM_teamgames(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::teamgames(d, kTap); });
}
void BM_team(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::team(d["roster"], kTap, d); });
}
void BM_teamstats(benchmark::State& s) {
  runBuilder(s, app().team, [](const Json& d) { return win::teamstats(d["stats"], kTap); });
}
void BM_config(benchmark::State& s) {
  Json rows = app().settings;
  for (auto& r : rows) r["onoff"] = 1;
  runBuilder(s, rows, [](const Json& d) { return win::config(d, kTap, kTap); });
}
BENCHMARK(BM_teamtop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamtop2)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamNews)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tab)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamgames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_team)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamstats)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_config)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The team page loaded (its request left unanswered) for the whole-page benchmarks.
screens::scene_Team& teamPage() {
  App& a = app();
  SceneManager& scenes = a.h.runtime().scenes();
  if (!scenes.isRegistered(screens::scene::Team)) {
    screens::registerScreen(scenes, screens::scene::Team);
    scenes.moveTo(screens::scene::Team);
    a.h.frames(1);
  }
  return *dynamic_cast<screens::scene_Team*>(scenes.get(screens::scene::Team));
}

void clearPage(screens::scene_Team& page) {
  Group& content = page.scrollView()->content();
  while (content.numChildren() > 0) content.removeChildAt(content.numChildren() - 1);
  app().h.runtime().tweens().cancelAll();
}

// The answer laid out: header, figures, news, tabs, all three lists, next game, scroll height.
void BM_wholeTeamPage(benchmark::State& state) {
  screens::scene_Team& page = teamPage();
  for (auto _ : state) {
    state.PauseTiming();
    clearPage(page);
    Json doc = app().team;
    state.ResumeTiming();
    page.build(std::move(doc));
    benchmark::DoNotOptimize(page.scrollView()->scrollHeight());
  }
  clearPage(page);
}
BENCHMARK(BM_wholeTeamPage)->Unit(benchmark::kMicrosecond);

// The page built once for the benchmarks that follow.
void builtPage() {
  static bool built = false;
  if (built) return;
  built = true;
  screens::scene_Team& page = teamPage();
  clearPage(page);
  page.build(app().team);
  app().h.frames(2);
}

// "ROSTER" and back: nothing is rebuilt.
void BM_tabSwitch(benchmark::State& state) {
  builtPage();
  int idx = 1;
  for (auto _ : state) {
    idx = idx == 1 ? 2 : 1;
    teamPage().showTab(idx);
  }
  teamPage().showTab(1);
}
BENCHMARK(BM_tabSwitch)->Unit(benchmark::kMicrosecond);

// One frame of the platform with the page showing: stripes and watermarks step.
void BM_animationFrame(benchmark::State& state) {
  builtPage();
  Runtime& rt = app().h.runtime();
  for (auto _ : state) rt.stepFrame();
  state.counters["tweens"] = static_cast<double>(rt.tweens().count());
}
BENCHMARK(BM_animationFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of the page drawn at scale 2 while the header drifts (pictures decoded, layouts
// and rasters cached by the frames before).
void BM_teamPageFrame(benchmark::State& state) {
  builtPage();
  Runtime& rt = app().h.runtime();
  render::Renderer renderer(rt.dirs(), 2);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < 3; ++i) {
    rt.stepFrame();
    renderer.drawFrame(cr, rt);
  }
  for (auto _ : state) {
    state.PauseTiming();
    rt.stepFrame();
    state.ResumeTiming();
    renderer.drawFrame(cr, rt);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_teamPageFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
