// LIBS: korva_render
// Drawing a busy screen at scale 2 (40 texts, 10 pictures, gradients in a scroll view): its
// first frame, a full redraw, the screen scrolled by a few points; a long list scrolled;
// measuring paragraphs.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/runtime.h"
#include "platform/scroll_view.h"
#include "render/renderer.h"
#include "render/text_layout.h"

namespace {

using namespace korva;

const char* const kParagraph =
    "El equipo local ganó el clásico con una racha de once puntos en el último cuarto y "
    "se mantiene al frente de las posiciones.";

// Pictures of 340 x 160 pixels, drawn with some structure so they compress like photos.
std::string makePictures() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "korva-bench-XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data()) ? tmpl : "/tmp";
  for (int i = 0; i < 10; ++i) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 340, 160);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 340, 160);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.1 * i, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.5, 0.1 * i);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_arc(cr, 100 + 10 * i, 80, 50, 0, 6.3);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (dir + "/foto" + std::to_string(i) + ".png").c_str());
    cairo_surface_destroy(s);
  }
  return dir;
}

struct Screen {
  std::string dir = makePictures();
  std::shared_ptr<render::PangoTextMeasurer> text = std::make_shared<render::PangoTextMeasurer>();
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Text> title;  // changed to make a frame draw everything again
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
  cairo_t* cr = cairo_create(surface);

  Screen() {
    Services s;
    s.text = text;
    s.dirs.temporary = dir;
    s.dirs.resource = dir;
    rt = std::make_unique<Runtime>(s);
    rt->setStageBackground({1, 1, 1, 1});
    auto bar = rt->stage().addRect(0, 0, 375, 64);
    bar->anchorX = bar->anchorY = 0;
    bar->fill = Paint::gradient({0.12, 0.15, 0.16, 1}, {0.3, 0.3, 0.3, 1}, "down");
    ScrollViewOptions o;
    o.top = 64, o.width = 375, o.height = 603, o.scrollHeight = 1200;
    o.background = Paint::solid({0.95, 0.95, 0.95, 1});
    scroll = makeScrollView(o);
    rt->stage().insert(scroll);
    for (int i = 0; i < 10; ++i) {
      auto card = scroll->content().addGroup();
      card->x = 10 + (i % 2) * 182.5;
      card->y = 10 + (i / 2) * 118;
      auto back = card->addRoundedRect(0, 0, 172.5, 112, 6);
      back->anchorX = back->anchorY = 0;
      auto pic = card->addImage("foto" + std::to_string(i) + ".png", BaseDir::Temporary, 170, 80);
      pic->anchorX = pic->anchorY = 0;
      auto fade = card->addRect(0, 40, 170, 40);
      fade->anchorX = fade->anchorY = 0;
      fade->fill = Paint::gradient({0, 0, 0, 0}, {0, 0, 0, 0.7}, "down");
      auto add = [&](std::string t, double x, double y, double w, const std::string& font,
                     double size, Color c) {
        auto txt = card->addText(
            {.text = std::move(t), .x = x, .y = y, .width = w, .font = font, .fontSize = size});
        txt->anchorX = txt->anchorY = 0;
        txt->fill = c;
        if (!title) title = txt;
      };
      add("Partido " + std::to_string(i + 1) + ": crónica del clásico", 4, 44, 160, fonts::kBold,
          12, {1, 1, 1, 1});
      add(std::string(kParagraph).substr(0, 60 + 4 * i), 4, 82, 164, fonts::kRegular, 9,
          {0.2, 0.2, 0.2, 1});
      add(std::to_string(70 + i) + " - " + std::to_string(80 - i), 120, 4, 0, fonts::kScore, 12,
          {1, 1, 1, 1});
      add("\xEF\x80\x88", 4, 4, 0, fonts::kIcons, 12, {1, 1, 1, 1});
    }
  }
  ~Screen() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    rt.reset();
    std::filesystem::remove_all(dir);
  }
};

Screen& screen() {
  static Screen s;
  return s;
}

// A screen's first frame: pictures decoded and scaled, shapes and texts drawn directly.
void BM_FirstFrame(benchmark::State& state) {
  Screen& s = screen();
  s.scroll->scrollTo(0, 0);
  for (auto _ : state) {
    render::Renderer renderer(s.rt->dirs(), 2);
    renderer.drawFrame(s.cr, *s.rt);
    cairo_surface_flush(s.surface);
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

// The frame drawn again after a change in the content, with pictures, layouts and rasters
// cached: every object is drawn.
void BM_FullFrame(benchmark::State& state) {
  Screen& s = screen();
  render::Renderer renderer(s.rt->dirs(), 2);
  s.scroll->scrollTo(0, 0);
  renderer.drawFrame(s.cr, *s.rt);
  renderer.drawFrame(s.cr, *s.rt);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    s.title->fill = Color{1, 1, flip ? 0.9 : 1, 1};
    renderer.drawFrame(s.cr, *s.rt);
    cairo_surface_flush(s.surface);
  }
  s.title->fill = Color{1, 1, 1, 1};
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The screen scrolled 3 points a frame, down through the whole list and back up.
void BM_ScrolledFrame(benchmark::State& state) {
  Screen& s = screen();
  render::Renderer renderer(s.rt->dirs(), 2);
  s.scroll->scrollTo(0, 0);
  renderer.drawFrame(s.cr, *s.rt);
  double offset = 0, step = -3;
  for (auto _ : state) {
    if (offset + step < s.scroll->minOffset() || offset + step > 0) step = -step;
    offset += step;
    s.scroll->scrollTo(offset, 0);
    renderer.drawFrame(s.cr, *s.rt);
    cairo_surface_flush(s.surface);
  }
}
BENCHMARK(BM_ScrolledFrame)->Unit(benchmark::kMillisecond);

// A list of 300 rows (1500 objects) of which ten show: the cost of walking and culling.
void BM_LongListScrolled(benchmark::State& state) {
  Screen& s = screen();  // its runtime installs the text measurer
  ScrollViewOptions o;
  o.top = 64, o.width = 375, o.height = 603, o.scrollHeight = 300 * 60;
  auto list = makeScrollView(o);
  for (int i = 0; i < 300; ++i) {
    auto row = list->content().addGroup();
    row->y = i * 60;
    auto back = row->addRect(0, 0, 375, 59);
    back->anchorX = back->anchorY = 0;
    auto logo = row->addImage("foto" + std::to_string(i % 10) + ".png", BaseDir::Temporary, 40, 40);
    logo->x = 30, logo->y = 30;
    auto title = row->addText({.text = "Equipo " + std::to_string(i),
                               .x = 60,
                               .y = 10,
                               .font = fonts::kBold,
                               .fontSize = 14});
    title->anchorX = title->anchorY = 0;
    title->fill = Color{0, 0, 0, 1};
    auto sub = row->addText({.text = "Ganados 12, perdidos 4", .x = 60, .y = 32, .fontSize = 11});
    sub->anchorX = sub->anchorY = 0;
    sub->fill = Color{0.4, 0.4, 0.4, 1};
    auto sep = row->addLine(0, 59.5, 375, 59.5);
    sep->strokeColor = {0.8, 0.8, 0.8, 1};
  }
  render::Renderer renderer(s.rt->dirs(), 2);
  renderer.drawTree(s.cr, *list);
  renderer.drawTree(s.cr, *list);
  double offset = -6000;
  for (auto _ : state) {
    offset = offset <= -6060 ? -6000 : offset - 3;
    list->scrollTo(offset, 0);
    renderer.drawTree(s.cr, *list);
    cairo_surface_flush(s.surface);
  }
}
BENCHMARK(BM_LongListScrolled)->Unit(benchmark::kMillisecond);

// Content of 100, 1,000 and 10,000 objects (rows of a band, a logo, two texts and a line),
// scrolled 3 points a frame back and forth over the same 600 points: a scrolled frame should
// cost what is on screen, whatever the size of the content.
void BM_ScrolledObjects(benchmark::State& state) {
  Screen& s = screen();  // its runtime installs the text measurer
  const int rows = static_cast<int>(state.range(0)) / 5;
  ScrollViewOptions o;
  o.top = 64, o.width = 375, o.height = 603, o.scrollHeight = rows * 60.0;
  o.background = Paint::solid({1, 1, 1, 1});
  auto list = makeScrollView(o);
  for (int i = 0; i < rows; ++i) {
    auto row = list->content().addGroup();
    row->y = i * 60;
    auto back = row->addRect(0, 0, 375, 59);
    back->anchorX = back->anchorY = 0;
    back->fill = Color{i % 2 ? 0.97 : 0.93, 0.95, 0.95, 1};
    auto logo = row->addImage("foto" + std::to_string(i % 10) + ".png", BaseDir::Temporary, 40, 40);
    logo->x = 30, logo->y = 30;
    auto title = row->addText({.text = "Equipo " + std::to_string(i),
                               .x = 60,
                               .y = 10,
                               .font = fonts::kBold,
                               .fontSize = 14});
    title->anchorX = title->anchorY = 0;
    title->fill = Color{0, 0, 0, 1};
    auto sub = row->addText({.text = "Ganados " + std::to_string(i % 17) + ", perdidos 4",
                             .x = 60,
                             .y = 32,
                             .fontSize = 11});
    sub->anchorX = sub->anchorY = 0;
    sub->fill = Color{0.4, 0.4, 0.4, 1};
    auto sep = row->addLine(0, 59.5, 375, 59.5);
    sep->strokeColor = {0.8, 0.8, 0.8, 1};
  }
  render::Renderer renderer(s.rt->dirs(), 2);
  // Start in the middle of the list; the pictures decoded and every tile of the range made once.
  const double top = -std::floor((rows * 60.0 - 603) / 2 / 60) * 60, range = 600;
  double offset = top, step = -3;
  auto frame = [&] {
    if (offset + step < top - range || offset + step > top) step = -step;
    offset += step;
    list->scrollTo(offset, 0);
    renderer.drawTree(s.cr, *list);
    renderer.scrollTiles().endFrame();
    renderer.images().endFrame();
  };
  list->scrollTo(offset, 0);
  renderer.drawTree(s.cr, *list);
  renderer.images().waitIdle();
  for (int i = 0; i < 2 * range / 3 + 2; ++i) frame();
  for (auto _ : state) {
    frame();
    cairo_surface_flush(s.surface);
  }
  state.counters["objects"] = rows * 5;
}
BENCHMARK(BM_ScrolledObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MeasureCachedParagraphs(benchmark::State& state) {
  render::PangoTextMeasurer m;
  std::string texts[100];
  for (int i = 0; i < 100; ++i) texts[i] = std::to_string(i) + ". " + kParagraph;
  for (const auto& t : texts) m.measure(t, fonts::kRegular, 14, 300, TextAlign::Left);
  for (auto _ : state) {
    double h = 0;
    for (const auto& t : texts) h += m.measure(t, fonts::kRegular, 14, 300, TextAlign::Left).height;
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_MeasureCachedParagraphs)->Unit(benchmark::kMicrosecond);

void BM_ShapeParagraph(benchmark::State& state) {
  int i = 0;
  render::PangoTextMeasurer m;
  for (auto _ : state) {
    std::string t = std::to_string(i++) + kParagraph;
    benchmark::DoNotOptimize(m.measure(t, fonts::kRegular, 14, 300, TextAlign::Left));
  }
}
BENCHMARK(BM_ShapeParagraph)->Unit(benchmark::kMicrosecond);

// A screen's worth of one-line texts in sizes not measured before (a cold build): each new size
// of a face used to cost the font system's matching, some 0.6 ms.
void BM_MeasureNewSizes(benchmark::State& state) {
  render::PangoTextMeasurer m;
  m.warmUp();
  double offset = 0;
  for (auto _ : state) {
    offset += 0.001;
    for (int size = 8; size < 40; ++size)
      benchmark::DoNotOptimize(
          m.measure("Liga KORVA", fonts::kBold, size + offset, 0, TextAlign::Left));
  }
}
BENCHMARK(BM_MeasureNewSizes)->Unit(benchmark::kMicrosecond);

}  // namespace
