// LIBS: korva_web korva_headless korva_render korva_demo
// The web view on a demo story and on a 200 KB story: parsing and layout, the first screen drawn
// at scale 2, a scrolled frame from the tiles, a screen of the long story drawn afresh; and the
// frames of the long story while its 17 pictures arrive, decoded and laid out beside the frames
// as in the window: the longest frame of each run (its own parse and layouts, on the layout
// thread, are measured apart).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "backend/headless/fakes.h"
#include "placeholders.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "web/web_views.h"

namespace korva {
namespace {

const std::string kBase = "http://league.test";
const std::string kStoryUrl = kBase + "/app_krv4/app_not.asp?r=106";
const std::string kLongUrl = kBase + "/larga.html";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string demoStory() {
  return demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/app_krv4/app_not/r=106.html", kBase,
                             "1 ene");
}

// A story of about 200 KB with 17 pictures of the demo (640 x 360, no sizes in the page).
std::string longStory() {
  std::string html = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body{margin:0;background:#0f0f0f;color:#e6e6e6;font-family:sans-serif;font-size:16px;line-height:1.5}
h2{font-size:18px;margin:20px 16px 8px 16px;color:#fff} p{margin:12px 16px} img{width:100%;display:block}
</style></head><body><h1>Crónica larga</h1>)";
  const std::string paragraph =
      "<p>Las Cebras derrotaron a los Toros en el Coliseo del Norte, en un partido que se decidió "
      "en el último cuarto gracias a la defensa y al rebote ofensivo de Martín Durán, que firmó "
      "un doble-doble de 19 puntos y 13 rebotes ante la mirada de miles de aficionados.</p>";
  for (int i = 0; html.size() < 200 * 1024; ++i) {
    if (i % 7 == 0 && i / 7 < 17)
      html += "<h2>Parte " + std::to_string(i / 7 + 1) + "</h2><img src=\"/files/fotos/p" +
              std::to_string(i / 7) + ".jpg\">";
    html += paragraph;
  }
  return html + "</body></html>";
}

struct Page {
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<headless::FakeHttpClient> http;
  std::shared_ptr<web::WebViews> views;
  std::shared_ptr<web::PageView> view;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);

  explicit Page(bool instant) {
    http = std::make_shared<headless::FakeHttpClient>([this] { return rt ? rt->now() : 0; });
    http->route(kStoryUrl, demoStory());
    http->route(kLongUrl, longStory());
    std::string fotos = std::string(KORVA_DEMO_DIR) + "/files/fotos/";
    http->route(kBase + "/files/fotos/n_106.jpg", readFile(fotos + "n_106.jpg"));
    for (int i = 0; i < 17; ++i)
      http->route(
          kBase + "/files/fotos/p" + std::to_string(i) + ".jpg",
          readFile(fotos + (i < 16 ? "n_" + std::to_string(101 + i) : "hero_116") + ".jpg"));
    views = std::make_shared<web::WebViews>(instant);
    Services s;
    s.http = http;
    s.webViews = views;
    s.device = *deviceProfile("ios");
    rt = std::make_unique<Runtime>(std::move(s));
    view = std::static_pointer_cast<web::PageView>(rt->newWebView(2, 64, 371, 603));
  }
  ~Page() {
    view.reset();
    rt.reset();
    cairo_surface_destroy(surface);
  }
  void draw() {
    cairo_t* cr = cairo_create(surface);
    views->draw(cr, 2);
    cairo_destroy(cr);
  }
  void load(const std::string& url) {
    view->request(url);
    rt->stepFrame();
  }
};

void BM_StoryParseAndLayout(benchmark::State& state) {
  Page page(true);
  page.http->clearRoutes();  // the page alone: its picture is not found
  page.http->route(kStoryUrl, demoStory());
  for (auto _ : state) {
    page.load(kStoryUrl);
    benchmark::DoNotOptimize(page.view->pageHeight());
  }
}
BENCHMARK(BM_StoryParseAndLayout)->Unit(benchmark::kMillisecond);

// The first screen of a story drawn from nothing at scale 2 (tiles made).
void drawFresh(benchmark::State& state, const std::string& url) {
  Page page(true);
  for (auto _ : state) {
    state.PauseTiming();
    page.load(url);
    for (int i = 0; i < 3; ++i) page.rt->stepFrame();  // its pictures in
    state.ResumeTiming();
    page.draw();
  }
}
void BM_StoryDraw(benchmark::State& state) {
  drawFresh(state, kStoryUrl);
}
BENCHMARK(BM_StoryDraw)->Unit(benchmark::kMillisecond);

// A frame of a story scrolled by 12 points, the tiles drawn already around it.
void scrolled(benchmark::State& state, const std::string& url) {
  Page page(true);
  page.load(url);
  for (int i = 0; i < 3; ++i) page.rt->stepFrame();
  page.view->scrollBy(0, -300);
  page.draw();
  double dy = -12;
  for (auto _ : state) {
    page.view->scrollBy(0, dy);
    if (page.view->scrollY() <= 250 || page.view->scrollY() >= 550) dy = -dy;
    page.rt->stepFrame();
    page.draw();
  }
}
void BM_StoryScrolledFrame(benchmark::State& state) {
  scrolled(state, kStoryUrl);
}
BENCHMARK(BM_StoryScrolledFrame)->Unit(benchmark::kMillisecond);
void BM_LongStoryScrolledFrame(benchmark::State& state) {
  scrolled(state, kLongUrl);
}
BENCHMARK(BM_LongStoryScrolledFrame)->Unit(benchmark::kMillisecond);

// The 200 KB story loads; then frames run at 60 Hz (stepped and drawn, the rest of each 16.7 ms
// waited out) until its 17 pictures have been decoded and laid out. Reported: the longest of
// those frames, and how many layouts they made.
void BM_LongStoryPicturesArriving(benchmark::State& state) {
  for (auto _ : state) {
    Page page(false);
    page.load(kLongUrl);
    page.draw();
    double longest = 0, height = -1;
    int frames = 0, still = 0;
    std::size_t layouts = page.view->layouts();
    auto next = std::chrono::steady_clock::now();
    // Until the page has shown and its height has not changed for half a second.
    while (frames < 240 && still < 30) {
      auto start = std::chrono::steady_clock::now();
      page.rt->stepFrame();
      page.draw();
      auto end = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double>(end - start).count());
      ++frames;
      bool shown = page.view->state() == web::PageView::State::Loaded;
      still =
          shown && page.http->pending() == 0 && page.view->pageHeight() == height ? still + 1 : 0;
      height = page.view->pageHeight();
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    state.SetIterationTime(longest);
    state.counters["layouts"] = static_cast<double>(page.view->layouts() - layouts);
    state.counters["frames"] = frames;
    state.counters["pageHeight"] = page.view->pageHeight();
  }
}
BENCHMARK(BM_LongStoryPicturesArriving)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_LongStoryParseAndLayout(benchmark::State& state) {
  Page page(true);
  page.http->clearRoutes();
  page.http->route(kLongUrl, longStory());
  for (auto _ : state) {
    page.load(kLongUrl);
    benchmark::DoNotOptimize(page.view->pageHeight());
  }
}
BENCHMARK(BM_LongStoryParseAndLayout)->Unit(benchmark::kMillisecond);

// Pages built to break the view, parsed and laid out whole: 30,000 nested divs, 5,000 nested
// tables, 60,000 paragraphs (cut at the element budget).
void hostilePage(benchmark::State& state, const std::string& unit, int n, const char* tail) {
  std::string html;
  for (int i = 0; i < n; ++i) html += unit;
  html += tail;
  Page page(true);
  page.http->clearRoutes();
  page.http->route(kBase + "/hostil.html", html);
  for (auto _ : state) {
    page.load(kBase + "/hostil.html");
    benchmark::DoNotOptimize(page.view->pageHeight());
  }
}
void BM_Nested30000Divs(benchmark::State& state) {
  hostilePage(state, "<div>", 30000, "fondo");
}
BENCHMARK(BM_Nested30000Divs)->Unit(benchmark::kMillisecond);
void BM_Nested5000Tables(benchmark::State& state) {
  hostilePage(state, "<table><tr><td>", 5000, "celda");
}
BENCHMARK(BM_Nested5000Tables)->Unit(benchmark::kMillisecond);
void BM_60000Paragraphs(benchmark::State& state) {
  hostilePage(state, "<p>x</p>", 60000, "");
}
BENCHMARK(BM_60000Paragraphs)->Unit(benchmark::kMillisecond);

void BM_LongStoryRelayout(benchmark::State& state) {
  Page page(true);
  page.http->clearRoutes();
  page.http->route(kLongUrl, longStory());
  page.load(kLongUrl);
  int i = 0;
  for (auto _ : state) {
    page.view->setBounds(2, 64, 371 - (++i % 2), 603);
    page.rt->stepFrame();
    benchmark::DoNotOptimize(page.view->pageHeight());
  }
}
BENCHMARK(BM_LongStoryRelayout)->Unit(benchmark::kMillisecond);

void BM_StoryDrawNoPicture(benchmark::State& state) {
  Page page(true);
  page.http->clearRoutes();
  page.http->route(kStoryUrl, demoStory());
  for (auto _ : state) {
    state.PauseTiming();
    page.load(kStoryUrl);
    for (int i = 0; i < 3; ++i) page.rt->stepFrame();
    state.ResumeTiming();
    page.draw();
  }
}
BENCHMARK(BM_StoryDrawNoPicture)->Unit(benchmark::kMillisecond);

void BM_LongStoryDraw(benchmark::State& state) {
  Page page(true);
  page.http->clearRoutes();
  page.http->route(kLongUrl, longStory());
  page.load(kLongUrl);
  page.rt->stepFrame();
  for (auto _ : state) {
    // A screen further down each time: no tile drawn there yet.
    if (page.view->scrollY() > 100000) page.view->scrollBy(0, 200000);
    page.view->scrollBy(0, -1000);
    page.draw();
  }
}
BENCHMARK(BM_LongStoryDraw)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace korva
