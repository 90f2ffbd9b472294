// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// The row builders of the table and list screens on the demo league's documents, with their texts
// shaped by the Pango measurer (the screen asks the group's height, which measures every text).
// Arg 0: the measurer's layout cache is warm, as on a second visit; arg 1: a fresh cache.
// The *Rows benchmarks build the standings and the leaders with every row repeated 1, 10 and 100
// times (numbered on, so that every row has texts of its own), warm, with the time per row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/context.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "kit/lists/leaders.h"
#include "kit/lists/playlist.h"
#include "kit/lists/standing.h"
#include "kit/lists/teams.h"
#include "kit/lists/tickets.h"
#include "kit/lists/torneos.h"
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

// The rows of each `grupo` repeated `factor` times, positions numbered on and the figures varied,
// as in a league of many more teams.
Json multiplyRows(const Json& list, int factor) {
  Json out = Json::array();
  std::map<std::string, int> positions;
  for (int copy = 0; copy < factor; ++copy)
    for (const auto& row : list) {
      Json r = row;
      std::string grupo = r.value("grupo", "");
      r["pos"] = std::to_string(++positions[grupo]);
      if (copy > 0 && r.contains("name"))
        r["name"] = r.value("name", "") + " " + std::to_string(copy);
      if (copy > 0 && r.contains("win")) r["win"] = std::to_string(copy + 10);
      if (copy > 0 && r.contains("num")) r["num"] = std::to_string(copy * 7 + 100);
      out.push_back(std::move(r));
    }
  // Rows of one group stay together, in the order of the groups.
  std::stable_sort(out.begin(), out.end(), [&](const Json& a, const Json& b) {
    auto rank = [&](const Json& r) {
      std::string g = r.value("grupo", "");
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].value("grupo", "") == g) return i;
      return list.size();
    };
    return rank(a) < rank(b);
  });
  return out;
}

// A warm build of the document with its rows repeated; the counter "row" is the time per row.
void runRows(benchmark::State& state, const std::string& file, Builder build, const char* key) {
  auto measurer = std::make_shared<render::PangoTextMeasurer>();
  headless::HarnessOptions o;
  o.text = measurer;
  headless::Harness h(o);
  globals() = Globals{};
  service::configure(kBase, "");
  globals().urlFotos = service::urlFotos();
  Json doc = Json::parse(demoDocument(file));
  int factor = static_cast<int>(state.range(0));
  Json& list = key ? doc[key] : doc;
  list = multiplyRows(list, factor);
  cachePictures(h, doc);
  TapListener listener = [](TapEvent&) { return true; };
  auto once = [&] {
    auto g = build(doc, listener);
    benchmark::DoNotOptimize(g->height());
    return g;
  };
  once();  // warms the layouts
  h.runtime().tweens().cancelAll();
  for (auto _ : state) {
    auto g = once();
    state.PauseTiming();
    g.reset();
    h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(list.size());
  state.counters["row"] = benchmark::Counter(
      static_cast<double>(list.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  service::configure("", "");
}

void BM_standingRows(benchmark::State& s) {
  runRows(s, "standingV2_json.json", win::standing, "standing");
}
void BM_leadersRows(benchmark::State& s) {
  runRows(s, "leaders_json.json", win::leaders, nullptr);
}
BENCHMARK(BM_standingRows)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_leadersRows)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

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
