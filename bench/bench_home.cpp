// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// The home feed: built from the demo document with every text shaped (warm and cold layout
// cache); synthetic feeds of 25 to 200 items of every kind; one frame of the side menu's slide.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/context.h"
#include "app/globals.h"
#include "app/main.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "kit/home/home_cal.h"
#include "kit/home/home_hero.h"
#include "kit/home/home_news.h"
#include "kit/home/home_poll_art.h"
#include "kit/home/home_social.h"
#include "pictures.h"
#include "placeholders.h"
#include "render/renderer.h"
#include "render/text_layout.h"
#include "screens/scene_HomeV2.h"

namespace {

using namespace korva;

Json demoHome() {
  return Json::parse(
      demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/app_krv4/home_jsonV24.json",
                          "http://league.test", "LUN 21 DIC"));
}

// A feed of n items cycling through every kind, each with its own texts.
Json syntheticHome(int n) {
  Json doc = demoHome();
  const Json& demo = doc["news"];
  Json news = Json::array();
  for (int i = 0; i < n; ++i) {
    Json item = demo[static_cast<std::size_t>(i) % demo.size()];
    item["nr"] = std::to_string(5000 + i);
    item["descrip"] = "Noticia " + std::to_string(i) + ": " + item.value("descrip", "");
    if (item.contains("title")) item["title"] = "Titular " + std::to_string(i) + " de la jornada";
    news.push_back(std::move(item));
  }
  doc["news"] = std::move(news);
  return doc;
}

void shapeTexts(const DisplayObject& o, double& sink) {
  if (o.kind() == ObjectKind::Text) sink += o.height();
  if (o.kind() == ObjectKind::Group || o.kind() == ObjectKind::ScrollView)
    for (const auto& c : static_cast<const Group&>(o).children()) shapeTexts(*c, sink);
}

// A phone with the Pango measurer, the run settings of the demo document, and the pictures in
// the cache (the completions draw at once, as on a second visit).
struct Phone {
  std::shared_ptr<render::PangoTextMeasurer> text = std::make_shared<render::PangoTextMeasurer>();
  headless::Harness h{[this] {
    headless::HarnessOptions o;
    o.text = text;
    return o;
  }()};
  Phone() {
    resetAppContext();
    service::configure("http://league.test", "");
    Globals& g = globals();
    g.urlFotos = service::urlFotos();
    g.soffset = 20;
    g.margin = 20;
    g.gap = 24;
    h.http().route("/files/fotos/", testing::kTinyPng);  // kept: a whole picture
    win::installPicturePolls();                          // as the home screen does
  }
  ~Phone() { resetAppContext(); }

  // Builds the four sections into a fresh group and shapes every text.
  double build(const Json& doc) {
    Globals& g = globals();
    auto root = makeGroup();
    g.yhome = g.bheight + g.soffset;
    TapListener listener = [](TapEvent&) { return true; };
    root->insert(win::homeHero(doc, listener));
    root->insert(win::homeCal(doc["cal"], listener));
    root->insert(win::homeNewsV3(doc, listener));
    root->insert(win::homeSocial(listener));
    double sink = 0;
    shapeTexts(*root, sink);
    return sink;
  }
  // Delivers the downloads and the fades, so that the next build finds the pictures cached.
  void settle() { h.advance(300); }
};

// Times the builds of `doc`, the pictures cached by a first build.
void timeBuilds(benchmark::State& state, const Json& doc) {
  Phone phone;
  phone.build(doc);
  phone.settle();
  for (auto _ : state) {
    benchmark::DoNotOptimize(phone.build(doc));
    state.PauseTiming();
    phone.settle();
    state.ResumeTiming();
  }
}

void BM_HomeFeedDemo(benchmark::State& state) {
  timeBuilds(state, demoHome());
}
BENCHMARK(BM_HomeFeedDemo)->Unit(benchmark::kMicrosecond);

// Every paragraph shaped afresh: the first build of a run.
void BM_HomeFeedDemoColdText(benchmark::State& state) {
  Phone phone;
  Json doc = demoHome();
  phone.build(doc);
  phone.settle();
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_shared<render::PangoTextMeasurer>();
    setTextMeasurer(fresh.get());
    state.ResumeTiming();
    benchmark::DoNotOptimize(phone.build(doc));
    state.PauseTiming();
    phone.settle();
    setTextMeasurer(phone.text.get());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomeFeedDemoColdText)->Unit(benchmark::kMicrosecond);

void BM_HomeFeedItems(benchmark::State& state) {
  timeBuilds(state, syntheticHome(static_cast<int>(state.range(0))));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HomeFeedItems)
    ->RangeMultiplier(2)
    ->Range(25, 200)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// One frame while the side menu slides in or out over the built demo home screen.
void BM_MenuSlideFrame(benchmark::State& state) {
  Phone phone;
  Runtime& rt = phone.h.runtime();
  phone.h.http().route("/app_krv4/home_jsonV24.asp", demoHome().dump());
  Settings settings;
  settings.service = "http://league.test";
  screens::registerScreen(rt.scenes(), screens::scene::HomeV2, settings);
  startApp(rt, settings, std::nullopt);
  phone.h.advance(1000);
  auto* home = dynamic_cast<screens::scene_HomeV2*>(rt.scenes().get("scene_HomeV2"));
  if (!home || home->scrollView()->content().numChildren() == 0) {
    state.SkipWithError("the home screen did not build");
    return;
  }
  int framesLeft = 0;
  for (auto _ : state) {
    if (framesLeft == 0) {
      state.PauseTiming();
      home->toggleMenu();
      framesLeft = 18;  // the 300 ms slide in, then the 250 ms slide out
      state.ResumeTiming();
    }
    rt.stepFrame();
    --framesLeft;
  }
}
BENCHMARK(BM_MenuSlideFrame)->Unit(benchmark::kMicrosecond);

// The home screen of the demo league built and settled, with the demo's own pictures.
struct HomeScreen {
  Phone phone;
  screens::scene_HomeV2* home = nullptr;
  std::unique_ptr<render::Renderer> renderer;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 750, 1334);
  cairo_t* cr = cairo_create(surface);

  HomeScreen() {
    Runtime& rt = phone.h.runtime();
    phone.h.http().clearRoutes();
    phone.h.http().route("/app_krv4/home_jsonV24.asp", demoHome().dump());
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(std::string(KORVA_DEMO_DIR) + "/files/fotos")) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      phone.h.http().route("/files/fotos/" + e.path().filename().string(), bytes.str());
    }
    Settings settings;
    settings.service = "http://league.test";
    screens::registerScreen(rt.scenes(), screens::scene::HomeV2, settings);
    startApp(rt, settings, std::nullopt);
    phone.h.advance(2000);
    home = dynamic_cast<screens::scene_HomeV2*>(rt.scenes().get("scene_HomeV2"));
    renderer = std::make_unique<render::Renderer>(rt.dirs(), 2);
    renderer->settle(cr, rt);
    renderer->drawFrame(cr, rt);
  }
  ~HomeScreen() {
    renderer.reset();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  bool built() const { return home && home->scrollView()->content().numChildren() > 0; }
};

// The whole home screen drawn again (the scroll view's tiles let go first), every cache warm.
void BM_HomeFullFrame(benchmark::State& state) {
  HomeScreen s;
  if (!s.built()) {
    state.SkipWithError("the home screen did not build");
    return;
  }
  Runtime& rt = s.phone.h.runtime();
  for (auto _ : state) {
    s.renderer->scrollTiles().clear();
    s.renderer->drawFrame(s.cr, rt);
    cairo_surface_flush(s.surface);
  }
}
BENCHMARK(BM_HomeFullFrame)->Unit(benchmark::kMillisecond);

// The home feed scrolled 3 points a frame over its first 1,500 points and back.
void BM_HomeScrolledFrame(benchmark::State& state) {
  HomeScreen s;
  if (!s.built()) {
    state.SkipWithError("the home screen did not build");
    return;
  }
  Runtime& rt = s.phone.h.runtime();
  ScrollView& sv = *s.home->scrollView();
  double offset = 0, step = -3, low = std::max(sv.minOffset(), -1500.0);
  std::size_t made = s.renderer->scrollTiles().tilesMade();
  for (auto _ : state) {
    if (offset + step < low || offset + step > 0) step = -step;
    offset += step;
    sv.scrollTo(offset, 0);
    s.renderer->drawFrame(s.cr, rt);
    cairo_surface_flush(s.surface);
  }
  state.counters["tiles"] =
      benchmark::Counter(static_cast<double>(s.renderer->scrollTiles().tilesMade() - made),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeScrolledFrame)->Unit(benchmark::kMillisecond);

}  // namespace
