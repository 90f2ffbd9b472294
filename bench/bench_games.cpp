// LIBS: korva_screens korva_kit korva_app korva_headless korva_render korva_demo
// The calendar and the box score with every text shaped by the Pango measurer: each builder on
// the demo league's documents, a full season's calendar laid out by the screen, a day step, a
// month change and a team pick, and a box score of 30 players and three stories.
// Arg 0: the layout cache is warm, as on a second visit; arg 1: every text shaped afresh.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

#include "app/context.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "directives.h"
#include "kit/calendar/box.h"
#include "kit/calendar/calendar.h"
#include "placeholders.h"
#include "render/text_layout.h"
#include "screens/routes.h"
#include "screens/scene_Box.h"
#include "screens/scene_Cal5.h"

namespace korva {
namespace {

const std::string kBase = "http://league.test";
const char* const kTeams[] = {"ZEB", "TOR", "HAL", "LOB", "PIR", "CON", "JAG", "TIB", "ATL", "GUE"};

// A demo document with its placeholders and directives filled for a fixed day.
Json demo(const std::string& file) {
  std::ifstream in(std::string(KORVA_DEMO_DIR) + "/app_krv4/" + file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto today = *demo::parseIsoDate("2024-12-31");
  return Json::parse(demo::expandDirectives(demo::fillPlaceholders(text, {kBase, today}), today));
}

// Eight months from September, `games` games on two days a week, five a day.
Json season(int games) {
  static const int kLengths[] = {30, 31, 30, 31, 31, 28, 31, 30};
  static const char* const kNames[] = {"SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE",
                                       "ENERO",      "FEBRERO", "MARZO",     "ABRIL"};
  Json all = Json::array();
  int offset = 1, nr = 1, placed = 0;
  for (int m = 0; m < 8; ++m) {
    Json days = Json::array();
    for (int d = 1; d <= kLengths[m]; ++d) {
      int weekday = (offset - 1 + d - 1) % 7;  // 0 = Sunday
      Json g = Json::array();
      for (int k = 0; k < 5 && placed < games && (weekday == 0 || weekday == 6); ++k, ++placed) {
        bool scored = m < 4;
        g.push_back({{"nr", std::to_string(1000 + nr++)},
                     {"v", kTeams[(2 * k + m) % 10]},
                     {"h", kTeams[(2 * k + 1 + m) % 10]},
                     {"vs", scored ? std::to_string(70 + (nr % 30)) : "0"},
                     {"hs", scored ? std::to_string(75 + (nr % 25)) : "0"},
                     {"t", "20:30"},
                     {"vn", "Pabellón " + std::to_string(k)},
                     {"tv", k == 0 ? "S" : ""},
                     {"lv", "N"},
                     {"url", scored ? "" : "https://tickets.test/" + std::to_string(nr)},
                     {"url2", ""},
                     {"d", "2024-01-01"}});
      }
      days.push_back({{"d", "Día " + std::to_string(d) + " de " + kNames[m]}, {"g", g}});
    }
    all.push_back({{"mes", std::string(kNames[m]) + " 2024"}, {"offset", offset}, {"days", days}});
    offset = (offset - 1 + kLengths[m]) % 7 + 1;
  }
  all[0]["mesidx"] = 4;
  return {{"ads", 1},  {"adsImg", "ad_banner.png"},      {"aw", 640},
          {"ah", 100}, {"aurl", "https://sponsor.test"}, {"dia", 31},
          {"all", all}};
}

// A box score of 30 players and three stories, from the demo final.
Json bigBox() {
  Json doc = demo("box_jsonV23.json");
  Json stats = Json::array();
  for (int i = 0; i < 30; ++i) {
    Json row = doc["stats"][static_cast<std::size_t>(i) % doc["stats"].size()];
    row["grupo"] = i < 15 ? "V" : "H";
    row["name"] = row.value("name", "") + " " + std::to_string(i);
    stats.push_back(row);
  }
  doc["stats"] = stats;
  return doc;
}

void shape(const DisplayObject& o, double& sink) {
  if (o.kind() == ObjectKind::Text) sink += o.height();
  if (o.kind() == ObjectKind::Group || o.kind() == ObjectKind::ScrollView)
    for (const auto& c : static_cast<const Group&>(o).children()) shape(*c, sink);
}

// A phone on the ios profile with the shipped resources, the Pango measurer and every picture
// of the documents cached.
struct Phone {
  std::shared_ptr<render::PangoTextMeasurer> text = std::make_shared<render::PangoTextMeasurer>();
  headless::Harness h{[this] {
    headless::HarnessOptions o;
    o.text = text;
    o.resourceDir = KORVA_RES_DIR;
    return o;
  }()};
  std::unique_ptr<render::PangoTextMeasurer> fresh;
  Phone() {
    resetAppContext();
    service::configure(kBase, "");
    globals().urlFotos = service::urlFotos();
    globals().soffset = 20;
    globals().margin = 20;
    for (const char* name : {"ad_banner.png"}) cache(name);
    screens::registerScreens(h.runtime().scenes());
    h.http().route("/app_krv4/", "{}");  // the screens' own requests find nothing to lay out
  }
  ~Phone() {
    setTextMeasurer(text.get());
    resetAppContext();
  }
  void cache(const std::string& name) {
    std::ofstream(h.dirs().temporary + "/" + loadsave::safeFileName(name)) << "x";
  }
  // A fresh layout cache for cold runs (arg 1), outside the timing.
  void measurer(benchmark::State& state) {
    if (state.range(0) != 1) return;
    fresh = std::make_unique<render::PangoTextMeasurer>();
    setTextMeasurer(fresh.get());
  }
  template <class S>
  S& load(screens::SceneName name) {
    auto& scenes = h.runtime().scenes();
    scenes.moveTo("scene_HomeV2");
    scenes.remove(name);
    h.frames(1);
    scenes.moveTo(name);
    h.frames(2);
    return *dynamic_cast<S*>(scenes.get(name));
  }
};

using Builder = std::function<std::shared_ptr<Group>(const Json&)>;

void builder(benchmark::State& state, const std::function<Json()>& document,
             const std::function<void()>& before, const Builder& build) {
  Phone phone;
  Json input = document();
  for (auto _ : state) {
    state.PauseTiming();
    phone.measurer(state);
    before();
    state.ResumeTiming();
    auto g = build(input);
    double sink = 0;
    shape(*g, sink);
    benchmark::DoNotOptimize(sink);
    state.PauseTiming();
    g.reset();
    phone.h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
}

const TapListener kTap = [](TapEvent&) { return true; };

const Json& calendarDoc() {
  static const Json doc = demo("cal23_json.json");
  return doc;
}
const Json& decemberDays() {
  static const Json days =
      calendarDoc()["all"][calendarDoc()["all"][0]["mesidx"].get<int>() - 1]["days"];
  return days;
}

void BM_caltab(benchmark::State& s) {
  builder(
      s, [] { return calendarDoc()["all"]; }, [] {},
      [](const Json& m) { return win::caltab(m, kTap); });
}
void BM_gamesV2(benchmark::State& s) {
  builder(
      s, [] { return calendarDoc()["all"]; }, [] { globals().ycal = 111; },
      [](const Json& m) { return win::gamesV2(m, kTap, kTap); });
}
void BM_calAds(benchmark::State& s) {
  builder(
      s, [] { return calendarDoc(); }, [] {}, [](const Json& d) { return win::calAds(d, kTap); });
}
void BM_calmestab(benchmark::State& s) {
  builder(
      s, [] { return Json(); }, [] {}, [](const Json& d) { return win::calmestab(d, kTap); });
}
void BM_cal2(benchmark::State& s) {
  builder(
      s, [] { return decemberDays(); }, [] { globals().ycal = 64, globals().mesoffset = 0; },
      [](const Json& d) { return win::cal2(d, kTap); });
}
void BM_cal2Team(benchmark::State& s) {
  builder(
      s, [] { return decemberDays(); }, [] { globals().ycal = 64, globals().mesoffset = 0; },
      [](const Json& d) { return win::cal2Team(d, "ZEB"); });
}
void BM_calTeams(benchmark::State& s) {
  builder(
      s, [] { return loadsave::loadTable("team.json", loadsave::ResourceDirectory); }, [] {},
      [](const Json& t) { return win::calTeams(t, kTap); });
}

const Json& boxDoc() {
  static const Json doc = demo("box_jsonV23.json");
  return doc;
}
void BM_boxheader(benchmark::State& s) {
  builder(
      s, [] { return boxDoc()["header"]; }, [] {},
      [](const Json& h) { return win::boxheader(h, kTap); });
}
void BM_boxVideo(benchmark::State& s) {
  builder(
      s, [] { return boxDoc()["video"]; }, [] { globals().ycal = 191; },
      [](const Json& v) { return win::boxVideo(v, kTap); });
}
void BM_box(benchmark::State& s) {
  builder(
      s, [] { return boxDoc(); }, [] { globals().ybox = 57, globals().iconWidth = 36.875; },
      [](const Json& d) { return win::box(d["stats"], d["header"], kTap); });
}

// The calendar screen from a decoded full season to its built tree, texts shaped.
void BM_CalendarSeason(benchmark::State& state) {
  Phone phone;
  Json doc = season(250);
  for (auto _ : state) {
    state.PauseTiming();
    auto& cal = phone.load<screens::scene_Cal5>(screens::scene::Cal5);
    phone.measurer(state);
    Json copy = doc;
    state.ResumeTiming();
    cal.layOut(std::move(copy));
    double sink = 0;
    shape(cal.view(), sink);
    benchmark::DoNotOptimize(sink);
  }
}

// One step of the day arrows within a month (every text of the refilled rows shaped).
void BM_CalendarDayStep(benchmark::State& state) {
  Phone phone;
  auto& cal = phone.load<screens::scene_Cal5>(screens::scene::Cal5);
  cal.layOut(season(250));
  int direction = 1;
  for (auto _ : state) {
    state.PauseTiming();
    phone.measurer(state);
    if (cal.selectedDay() >= 28) direction = -1;
    if (cal.selectedDay() <= 2) direction = 1;
    state.ResumeTiming();
    cal.stepDay(direction);
    double sink = 0;
    shape(*cal.gameList(), sink);
    shape(*cal.dateTab(), sink);
    benchmark::DoNotOptimize(sink);
  }
}

// A month change: the grid and the overlay built again, the day view refilled.
void BM_CalendarMonthChange(benchmark::State& state) {
  Phone phone;
  auto& cal = phone.load<screens::scene_Cal5>(screens::scene::Cal5);
  globals().star = "ZEB";
  cal.layOut(season(250));
  int direction = 1;
  for (auto _ : state) {
    state.PauseTiming();
    phone.measurer(state);
    if (globals().mesidx >= 8) direction = -1;
    if (globals().mesidx <= 1) direction = 1;
    state.ResumeTiming();
    cal.changeMonth(direction, false);
    double sink = 0;
    shape(*cal.panel(), sink);
    shape(*cal.gameList(), sink);
    benchmark::DoNotOptimize(sink);
    state.PauseTiming();
    phone.h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
}

// A team logo of the selector: the overlay built again.
void BM_CalendarTeamPick(benchmark::State& state) {
  Phone phone;
  auto& cal = phone.load<screens::scene_Cal5>(screens::scene::Cal5);
  cal.layOut(season(250));
  std::vector<std::shared_ptr<DisplayObject>> logos;
  for (const auto& c : cal.teamSelector()->children())
    if (c->fields.contains("ioc")) logos.push_back(c);
  std::size_t i = 0;
  for (auto _ : state) {
    TapEvent e{0, 0, 1, logos[i++ % logos.size()]};
    cal.fclickTeam(e);
    benchmark::DoNotOptimize(cal.overlay()->numChildren());
    state.PauseTiming();
    phone.h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
}

// A box score of 30 players and three stories laid out by the screen, texts shaped.
void BM_BoxScore(benchmark::State& state) {
  Phone phone;
  Json doc = bigBox();
  for (const auto& item : doc["news"]) phone.cache(item.value("img", ""));
  phone.cache(doc["video"][0].value("img", ""));
  auto& box = phone.load<screens::scene_Box>(screens::scene::Box);
  for (auto _ : state) {
    state.PauseTiming();
    phone.measurer(state);
    state.ResumeTiming();
    box.layOut(doc);
    double sink = 0;
    shape(box.view(), sink);
    benchmark::DoNotOptimize(sink);
    state.PauseTiming();
    phone.h.runtime().tweens().cancelAll();
    state.ResumeTiming();
  }
}

#define GAMES_BENCH(fn) BENCHMARK(fn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
GAMES_BENCH(BM_caltab);
GAMES_BENCH(BM_gamesV2);
GAMES_BENCH(BM_calAds);
GAMES_BENCH(BM_calmestab);
GAMES_BENCH(BM_cal2);
GAMES_BENCH(BM_cal2Team);
GAMES_BENCH(BM_calTeams);
GAMES_BENCH(BM_boxheader);
GAMES_BENCH(BM_boxVideo);
GAMES_BENCH(BM_box);
GAMES_BENCH(BM_CalendarSeason);
GAMES_BENCH(BM_CalendarDayStep);
GAMES_BENCH(BM_CalendarMonthChange);
BENCHMARK(BM_CalendarTeamPick)->Arg(0)->Unit(benchmark::kMicrosecond);
GAMES_BENCH(BM_BoxScore);

}  // namespace
}  // namespace korva
