// LIBS: korva_tools
// The editors' tools on the demo league: the lint of the whole folder, and the whole gallery
// rendered by four workers (the goal: under 30 s; run it on four cores, e.g.
// `taskset -c 0-3 build/release/bench/bench_tools`).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tools/gallery.h"
#include "tools/lint.h"

namespace {

namespace fs = std::filesystem;

void LintDemoLeague(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto report = korva::tools::lintFolder(
        {.root = KORVA_DEMO_DIR, .teamList = fs::path(KORVA_RES_DIR) / "team.json"}, error);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(LintDemoLeague)->Unit(benchmark::kMillisecond);

void GalleryOfTheDemoLeague(benchmark::State& state) {
  fs::path out = fs::temp_directory_path() / ("korva-bench-gallery-" + std::to_string(::getpid()));
  int shots = 0;
  for (auto _ : state) {
    korva::tools::GalleryOptions o;
    o.root = KORVA_DEMO_DIR;
    o.out = out;
    o.jobs = static_cast<int>(state.range(0));
    o.teamList = fs::path(KORVA_RES_DIR) / "team.json";
    o.workerExe = KORVA_EXE;
    std::ostringstream log, progress;
    if (korva::tools::runGallery(o, log, progress) != 0) state.SkipWithError("a shot failed");
    shots = 0;
    for (const auto& d : o.devices)
      for (auto it = fs::directory_iterator(out / "shots" / d); it != fs::directory_iterator();
           ++it)
        ++shots;
  }
  state.counters["shots"] = shots;
  fs::remove_all(out);
}
BENCHMARK(GalleryOfTheDemoLeague)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
