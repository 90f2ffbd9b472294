// Reading hostile documents within the 8 MiB body cap: a flood of keys parses in time linear in
// its length, and a document nested far too deep is refused as soon as it passes the bound.
// Run on one core: taskset -c 2 build/release/bench/bench_json
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json_read.h"

namespace korva {
namespace {

// One object of `keys` members, about 17 bytes each (2 MB for 120,000).
std::string keyFlood(int keys) {
  std::string s = "{";
  for (int i = 0; i < keys; ++i) {
    if (i) s += ',';
    s += "\"key" + std::to_string(i) + "\":" + std::to_string(i * 7);
  }
  return s + "}";
}

// Objects nested `levels` deep, padded with spaces to `bytes`.
std::string deepNesting(int levels, std::size_t bytes) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "{\"a\":[";
  for (int i = 0; i < levels; ++i) s += "]}";
  s.resize(std::max(bytes, s.size()), ' ');
  return s;
}

void BM_ParseKeyFlood120k(benchmark::State& state) {
  const std::string text = keyFlood(120000);
  for (auto _ : state) {
    Json doc = parseJson(text);
    if (doc.size() != 120000) state.SkipWithError("not parsed whole");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseKeyFlood120k)->Unit(benchmark::kMillisecond);

// The same object, looked up by every key: each lookup costs the same whatever the size.
void BM_LookupEveryKey120k(benchmark::State& state) {
  const Json doc = parseJson(keyFlood(120000));
  std::vector<std::string> keys;
  for (int i = 0; i < 120000; ++i) keys.push_back("key" + std::to_string(i));
  for (auto _ : state) {
    long long sum = 0;
    for (const auto& k : keys) sum += doc.find(k)->get<long long>();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LookupEveryKey120k)->Unit(benchmark::kMillisecond);

void BM_RefuseNesting100kDeep6MB(benchmark::State& state) {
  const std::string text = deepNesting(100000, std::size_t{6} << 20);
  for (auto _ : state) {
    Json doc = parseJson(text);
    if (!doc.is_discarded()) state.SkipWithError("not refused");
    benchmark::DoNotOptimize(doc);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RefuseNesting100kDeep6MB)->Unit(benchmark::kMillisecond);

// An 8 MiB body of one string: the largest text the client accepts.
void BM_ParseOneString8MiB(benchmark::State& state) {
  const std::string text = "\"" + std::string((std::size_t{8} << 20) - 2, 'x') + "\"";
  for (auto _ : state) {
    Json doc = parseJson(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseOneString8MiB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
