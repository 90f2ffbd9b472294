// LIBS: korva_app korva_headless
// Core costs of a screen: decoding a service document, building a screen's display tree, and
// one frame of the clock with running timers and tweens.
#include <benchmark/benchmark.h>

#include <string>

#include "app/globals.h"
#include "backend/headless/harness.h"
#include "platform/display.h"
#include "platform/runtime.h"

namespace korva {
namespace {

// A home-feed-like document of about 20 KB: news cards with texts, pictures and tap fields.
std::string newsDocument() {
  Json doc = {{"ver", "V24"}, {"nm", 0}, {"ng", 10}, {"live", "N"}, {"hoy", "20261222"}};
  Json items = Json::array();
  for (int i = 1; items.dump().size() < 20000; ++i) {
    items.push_back(
        {{"nr", std::to_string(1000 + i)},
         {"tipo", i % 3 == 0 ? "V" : "N"},
         {"descrip",
          "Los Lobos ganan en casa y se acercan a la cima de la tabla " + std::to_string(i)},
         {"img", "foto_" + std::to_string(i) + ".jpg"},
         {"ww", 1200},
         {"hh", 675},
         {"fecha", "22/12/2026"},
         {"url", "http://league.test/app_krv4/app_not.asp?r=" + std::to_string(1000 + i)}});
  }
  doc["items"] = items;
  return doc.dump();
}

void BM_JsonDecode20KB(benchmark::State& state) {
  const std::string text = newsDocument();
  for (auto _ : state) {
    Json doc = Json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonDecode20KB);

// 250 rows of four objects each, placed, coloured and given tap fields, as a row builder does.
// range(0) = 1 also times tearing the tree down again.
void BM_DisplayTreeBuild1000(benchmark::State& state) {
  headless::Harness h;
  const Color line = globals().acolorAt(8);
  const bool withTeardown = state.range(0) == 1;
  for (auto _ : state) {
    auto group = makeGroup();
    for (int i = 0; i < 250; ++i) {
      double y = i * 60.0;
      auto row = group->addRect(0, y, 375, 58);
      row->fill = Color{1, 1, 1};
      row->set("idx", i + 1);
      row->set("tipo", "N");
      row->set("nr", std::to_string(1000 + i));
      group->addText({"Titular de la noticia", 80, y + 10, 260, fonts::kBold, 14});
      group->addImage("64/ZEB.png", BaseDir::Resource, 48, 48)->x = 30;
      auto l = group->addLine(0, y + 59, 375, y + 59);
      l->strokeColor = line;
    }
    benchmark::DoNotOptimize(group);
    if (!withTeardown) state.PauseTiming();
    group.reset();
    if (!withTeardown) state.ResumeTiming();
  }
}
BENCHMARK(BM_DisplayTreeBuild1000)->ArgName("teardown")->Arg(0)->Arg(1);

// One frame with 100 running tweens and a few pending timers.
void BM_FrameStep100Tweens(benchmark::State& state) {
  headless::Harness h;
  Runtime& r = h.runtime();
  auto layer = r.stage().addGroup();
  for (int i = 0; i < 100; ++i) {
    auto obj = layer->addRect(0, i * 5.0, 20, 4);
    TweenParams p;
    p.x = 300;
    p.alpha = 0.2;
    p.time = 1e12;  // keeps running for the whole benchmark
    p.easing = Easing::OutQuad;
    r.tweens().to(obj, p);
  }
  for (int i = 0; i < 5; ++i) r.timers().after(1e12, [] {});
  r.stepFrame();  // the tweens start
  for (auto _ : state) r.stepFrame();
  state.counters["tweens"] = static_cast<double>(r.tweens().count());
}
BENCHMARK(BM_FrameStep100Tweens);

// Finding what a tap hits in a list of 1,000 rows of a tappable rectangle, a text and a line:
// the rows away from the point are skipped by their extent.
void BM_HitTestLongList(benchmark::State& state) {
  headless::Harness h;
  Runtime& r = h.runtime();
  auto list = r.stage().addGroup();
  for (int i = 0; i < 1000; ++i) {
    auto row = list->addGroup();
    double y = i * 60.0;
    auto cell = row->addRect(187, y + 29, 375, 58);
    cell->onTap = [](const TapEvent&) { return true; };
    row->addText({"Fila " + std::to_string(i), 80, y + 10, 260, fonts::kBold, 14});
    row->addLine(0, y + 59, 375, y + 59);
  }
  r.input().hitTest(100, 100);  // the extents are kept from here on
  for (auto _ : state) benchmark::DoNotOptimize(r.input().hitTest(100, 30));
}
BENCHMARK(BM_HitTestLongList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korva
