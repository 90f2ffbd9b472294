// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// The row builders of the table and list screens on the demo league's documents, with their texts
// shaped by the Pango measurer (the screen asks the group's height, which measures every text).
// Arg 0: the measurer's layout cache is warm, as on a second visit; arg 1: a fresh cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/context.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "kit/builders.h"
#include "placeholders.h"
#include "render/text_layout.h"
#include "screens/scene_Playlist.h"

namespace korva {
namespace {

const std::string kBase = "http://league.test";

std::string demoDocument(const std::string& file) {
  return demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/app_krv4/" + file, kBase, "1 ene");
}

// Every picture the document names is already in the temporary directory, so the builders
// complete them at once and make no request.
void cachePictures(const headless::Harness& h, const Json& doc) {
  auto put = [&](const std::string& name) {
    if (!name.empty())
      std::ofstream(h.dirs().temporary + "/" + loadsave::safeFileName(name)) << "x";
  };
  if (doc.is_object()) put(doc.value("adsImg", ""));
  if (doc.is_array())
    for (const auto& item : doc)
      if (item.is_object()) put(item.value("img", ""));
}

using Builder = std::shared_ptr<Group> (*)(const Json&, TapListener);

void run(benchmark::State& state, const std::string& file, Builder build, bool records = false) {
  auto measurer = std::make_shared<render::PangoTextMeasurer>();
  headless::HarnessOptions o;
  o.text = measurer;
  headless::Harness h(o);
  resetAppContext();
  service::configure(kBase, "");
  globals().urlFotos = service::urlFotos();
  Json doc = Json::parse(demoDocument(file));
  if (records) doc = screens::playlistRecords(doc, "www.youtube.com");
  cachePictures(h, doc);
  bool cold = state.range(0) == 1;
  std::unique_ptr<render::PangoTextMeasurer> fresh;
  TapListener listener = [](TapEvent&) { return true; };
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      fresh = std::make_unique<render::PangoTextMeasurer>();
      setTextMeasurer(fresh.get());
      state.ResumeTiming();
    }
    auto g = build(doc, listener);
    benchmark::DoNotOptimize(g->height());
    state.PauseTiming();
    g.reset();
    h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
  setTextMeasurer(measurer.get());
  service::configure("", "");
}

void BM_standing(benchmark::State& s) {
  run(s, "standingV2_json.json", win::standing);
}
void BM_leaders(benchmark::State& s) {
  run(s, "leaders_json.json", win::leaders);
}
void BM_teamsV2(benchmark::State& s) {
  run(s, "teams_json.json", win::teamsV2);
}
void BM_torneos(benchmark::State& s) {
  run(s, "live_json.json", win::torneos);
}
void BM_playlist(benchmark::State& s) {
  run(s, "playlist_json.json", win::playlist, true);
}
void BM_tickets(benchmark::State& s) {
  run(s, "tickets_json.json", win::tickets);
}

BENCHMARK(BM_standing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_leaders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_teamsV2)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_torneos)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_playlist)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tickets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korva
