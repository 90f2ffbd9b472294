// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// The news builders on the demo league's documents, with their texts shaped by the Pango
// measurer (the screen asks the group's height): the news cards, the category rows, the
// related-news rows of a box score; and the cards at 10, 100 and 1000 items, to see the cost
// grow with the list. Arg 0 of the demo runs: the layout cache warm (a second visit); 1: fresh.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "app/context.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "kit/news/news.h"
#include "kit/team/team_news.h"
#include "placeholders.h"
#include "render/text_layout.h"

namespace korva {
namespace {

const std::string kBase = "http://league.test";

Json demoDocument(const std::string& file) {
  return Json::parse(
      demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/app_krv4/" + file, kBase, "1 ene"));
}

// The harness, the app's state and the pictures of `items` already cached (no request).
struct Setup {
  std::shared_ptr<render::PangoTextMeasurer> measurer =
      std::make_shared<render::PangoTextMeasurer>();
  std::unique_ptr<headless::Harness> h;
  explicit Setup(const Json& items) {
    headless::HarnessOptions o;
    o.text = measurer;
    h = std::make_unique<headless::Harness>(o);
    resetAppContext();
    service::configure(kBase, "");
    globals().urlFotos = service::urlFotos();
    globals().margin = 20;
    globals().ycal = 300;
    if (items.is_array())
      for (const auto& item : items)
        if (item.is_object() && item.contains("img"))
          std::ofstream(h->dirs().temporary + "/" + loadsave::safeFileName(item.value("img", "")))
              << "x";
  }
  ~Setup() { service::configure("", ""); }
};

template <class Build>
void run(benchmark::State& state, const Json& items, Build build, bool cold) {
  Setup setup(items);
  std::unique_ptr<render::PangoTextMeasurer> fresh;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      fresh = std::make_unique<render::PangoTextMeasurer>();
      setTextMeasurer(fresh.get());
      state.ResumeTiming();
    }
    auto g = build(items);
    benchmark::DoNotOptimize(g->height());
    state.PauseTiming();
    g.reset();
    setup.h->runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
  setTextMeasurer(setup.measurer.get());
}

const TapListener kListener = [](TapEvent&) { return true; };

void BM_newsV6(benchmark::State& s) {
  run(
      s, demoDocument("newsV6_json.json")["news"],
      [](const Json& news) { return win::newsV6(news, kListener); }, s.range(0) == 1);
}
void BM_newsCat(benchmark::State& s) {
  run(
      s, demoDocument("newsV6_json.json")["cats"],
      [](const Json& cats) { return win::newsCat(cats, Json(), kListener); }, s.range(0) == 1);
}
void BM_teamNews(benchmark::State& s) {
  run(
      s, demoDocument("team_json_2023/team=3.json")["news"],
      [](const Json& news) { return win::teamNews(news, kListener); }, s.range(0) == 1);
}

// A list of n cards made of the demo's sixteen, each with a title of its own (cold cache).
void BM_newsV6Cards(benchmark::State& s) {
  Json demo = demoDocument("newsV6_json.json")["news"];
  Json news = Json::array();
  for (int i = 0; i < s.range(0); ++i) {
    Json item = demo[static_cast<std::size_t>(i) % demo.size()];
    item["title"] = item.value("title", item.value("descrip", "")) + " " + std::to_string(i);
    news.push_back(item);
  }
  run(
      s, news, [](const Json& n) { return win::newsV6(n, kListener); }, true);
  s.SetComplexityN(s.range(0));
}

BENCHMARK(BM_newsV6)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_newsCat)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamNews)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_newsV6Cards)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace korva
