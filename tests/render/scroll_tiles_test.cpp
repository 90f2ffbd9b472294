// Scroll views drawn from tiles: the same pixels as direct drawing, and never stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "canvas.h"
#include "platform/display.h"
#include "platform/scroll_view.h"
#include "render/renderer.h"

namespace korva::render::test {
namespace {

constexpr int kW = 200, kH = 300;

struct List {
  std::shared_ptr<ScrollView> sv;
  std::shared_ptr<Rect> first;
  std::shared_ptr<Image> picture;
};

List makeList(double height = 100) {
  ScrollViewOptions o;
  o.left = 10, o.top = 20, o.width = 80, o.height = height, o.scrollHeight = 1200;
  o.background = Paint::solid({0.9, 0.9, 0.9, 1});
  List l{makeScrollView(o), nullptr, nullptr};
  for (int i = 0; i < 40; ++i) {
    auto row = l.sv->content().addGroup();
    row->y = i * 30;
    auto r = row->addRoundedRect(5, 3, 70, 24, 4);
    r->anchorX = r->anchorY = 0;
    r->fill = Color{0.1 * (i % 10), 0.3, 0.6, 1};
    auto t = row->addText({.text = "Fila " + std::to_string(i), .x = 10, .y = 8, .fontSize = 10});
    t->anchorX = t->anchorY = 0;
    if (i == 0) l.first = r;
  }
  l.picture = l.sv->content().addImage("late.png", BaseDir::Temporary, 20, 20);
  l.picture->x = 60, l.picture->y = 45;
  return l;
}

std::unique_ptr<Canvas> draw(Renderer& r, const ScrollView& sv, int w = kW, int h = kH) {
  auto c = std::make_unique<Canvas>(w, h);
  r.drawTree(c->cr(), sv);
  return c;
}

// The largest difference of a colour channel between two canvases of the same size.
int maxDiff(const Canvas& a, const Canvas& b) {
  const int w = cairo_image_surface_get_width(a.surface()),
            h = cairo_image_surface_get_height(a.surface());
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Pixel p = a.at(x, y), q = b.at(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

// The view drawn whole by a renderer of its own, with its pictures decoded.
std::unique_ptr<Canvas> drawnAfresh(const Directories& d, const ScrollView& sv) {
  Renderer r(d, 2);
  draw(r, sv);
  r.images().waitIdle();
  r.scrollTiles().clear();
  return draw(r, sv);
}

TEST(ScrollTiles, TiledFramesMatchDirectDrawingAtEveryOffset) {
  List l = makeList();
  Renderer tiled({}, 2);
  {
    // Content seen for the first time goes into tiles at once, and shows as drawn directly.
    Renderer direct({}, 2);
    auto expected = draw(direct, *l.sv);
    EXPECT_LE(maxDiff(*expected, *draw(tiled, *l.sv)), 3);
  }
  EXPECT_GT(tiled.scrollTiles().tilesMade(), 0u);
  for (double offset : {0.0, -7.5, -100.0, -333.5}) {
    l.sv->scrollTo(offset, 0);
    Renderer direct({}, 2);
    auto expected = draw(direct, *l.sv);
    EXPECT_LE(maxDiff(*expected, *draw(tiled, *l.sv)), 3) << offset;
  }
  EXPECT_GT(tiled.scrollTiles().tilesMade(), 0u);
  // Scrolling back within the tiles kept makes none.
  std::size_t made = tiled.scrollTiles().tilesMade();
  l.sv->scrollTo(-320, 0);
  draw(tiled, *l.sv);
  EXPECT_EQ(tiled.scrollTiles().tilesMade(), made);
}

TEST(ScrollTiles, AFirstDrawingMapsTwoTilesAndDrawsTheOtherRowsDirectly) {
  // A view of 1,200 pixel rows at scale 4: five tiles of 256 rows over it, and no spares yet.
  List l = makeList(300);
  l.picture->visible = false;  // every tile is kept as it is made
  Renderer tiled({}, 4), direct({}, 4);
  auto drawAt4 = [](Renderer& r, const ScrollView& sv) { return draw(r, sv, 400, 1300); };
  auto expected = drawAt4(direct, *l.sv);
  auto same = [&](const Canvas& got) { return maxDiff(*expected, got) <= 3; };
  EXPECT_TRUE(same(*drawAt4(tiled, *l.sv)));
  EXPECT_EQ(tiled.scrollTiles().tilesMade(), 2u);
  EXPECT_TRUE(same(*drawAt4(tiled, *l.sv)));
  EXPECT_EQ(tiled.scrollTiles().tilesMade(), 4u);
  EXPECT_TRUE(same(*drawAt4(tiled, *l.sv)));
  EXPECT_EQ(tiled.scrollTiles().tilesMade(), 5u);
  EXPECT_TRUE(same(*drawAt4(tiled, *l.sv)));  // all kept: none made
  EXPECT_EQ(tiled.scrollTiles().tilesMade(), 5u);
}

TEST(ScrollTiles, AnyChangeInTheContentShowsInTheNextFrame) {
  List l = makeList();
  Renderer r({}, 2);
  draw(r, *l.sv);
  draw(r, *l.sv);  // from tiles now
  auto firstRow = [&](const Canvas& c) { return c.at(2 * 50, 2 * 30); };
  l.first->fill = Color{1, 0, 0, 1};
  EXPECT_EQ(firstRow(*draw(r, *l.sv)).r, 255);
  draw(r, *l.sv);
  l.first->visible = false;
  EXPECT_EQ(firstRow(*draw(r, *l.sv)).r, 230);  // the background
  l.first->visible = true;
  draw(r, *l.sv);
  l.first->x = 50;  // moved right, out of the sampled point
  EXPECT_EQ(firstRow(*draw(r, *l.sv)).r, 230);
}

TEST(ScrollTiles, OnlyTheTilesOverAChangeAreDrawnAgain) {
  List l = makeList();
  l.picture->remove();  // no missing picture
  Renderer r({}, 2);
  draw(r, *l.sv);
  draw(r, *l.sv);
  std::size_t made = r.scrollTiles().tilesMade();
  ASSERT_GT(made, 0u);
  draw(r, *l.sv);  // nothing changed: no tile drawn
  EXPECT_EQ(r.scrollTiles().tilesMade(), made);
  // A row's colour: the one tile under it (rows are 60 pixels, tiles 256).
  l.first->fill = Color{1, 0, 0, 1};
  auto c = draw(r, *l.sv);
  EXPECT_EQ(r.scrollTiles().tilesMade(), made + 1);
  EXPECT_EQ(c->at(2 * 50, 2 * 30).r, 255);
  // A change far below the kept tiles draws none.
  auto far = std::static_pointer_cast<Group>(l.sv->content().child(39));
  far->child(0)->fill = Color{0, 1, 0, 1};
  draw(r, *l.sv);
  EXPECT_EQ(r.scrollTiles().tilesMade(), made + 1);
  // Moving the first row into a tile below those kept redraws where it was.
  auto firstRow = l.sv->content().child(0);
  firstRow->y = 300;
  c = draw(r, *l.sv);
  EXPECT_EQ(r.scrollTiles().tilesMade(), made + 2);
  Renderer direct({}, 2);
  EXPECT_LE(maxDiff(*draw(direct, *l.sv), *c), 3);
}

TEST(ScrollTiles, TilesDrawnAgainInAnotherFormatShowNothingOld) {
  // Wide enough for tiles of their own mappings, which a tile of the other format takes over.
  constexpr int kWide = 420, kTall = 320;
  ScrollViewOptions o;
  o.left = 5, o.top = 5, o.width = 200, o.height = 150, o.scrollHeight = 900;
  o.background = Paint::solid({0.9, 0.9, 0.9, 1});
  auto sv = makeScrollView(o);
  for (int i = 0; i < 30; ++i) {
    auto r = sv->content().addRect(10, i * 30 + 3, 180, 24);
    r->anchorX = r->anchorY = 0;
    r->fill = Color{0.1 * (i % 10), 0.3, 0.6, i % 2 ? 1.0 : 0.4};
  }
  auto drawIn = [&](Renderer& r) {
    auto c = std::make_unique<Canvas>(kWide, kTall);
    r.drawTree(c->cr(), *sv);
    return c;
  };
  auto worst = [&](const Canvas& a, const Canvas& b) {
    int d = 0;
    for (int y = 0; y < kTall; ++y)
      for (int x = 0; x < kWide; ++x) {
        Pixel p = a.at(x, y), q = b.at(x, y);
        d = std::max({d, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      }
    return d;
  };
  Renderer tiled({}, 2);
  drawIn(tiled);
  drawIn(tiled);  // opaque tiles
  for (Paint bg :
       {Paint::solid({0.2, 0.4, 0.8, 0.5}), Paint::solid({0.9, 0.9, 0.9, 1}), Paint::none()}) {
    sv->background = bg;
    drawIn(tiled);  // drawn directly while the tiles are let go
    std::size_t made = tiled.scrollTiles().tilesMade();
    auto shown = drawIn(tiled);
    EXPECT_GT(tiled.scrollTiles().tilesMade(), made);
    Renderer direct({}, 2);
    EXPECT_LE(worst(*drawIn(direct), *shown), 3);
  }
}

TEST(ScrollTiles, APictureThatArrivesLaterIsDrawn) {
  ScratchDir dir;
  List l = makeList();
  Directories d;
  d.temporary = dir.path();
  Renderer r(d, 2);
  auto at = [](const Canvas& c) { return c.at(2 * (10 + 60), 2 * (20 + 45)); };
  draw(r, *l.sv);
  EXPECT_EQ(at(*draw(r, *l.sv)).r, 25);  // the row under it
  writeColorPng(dir.file("late.png"), 8, 8, 0, 0, 0);
  draw(r, *l.sv);  // asks for it
  r.images().waitIdle();
  auto shown = draw(r, *l.sv);
  EXPECT_EQ(at(*shown).r, 0);
  // Only its box was drawn again, and around it the tile is as drawn before.
  EXPECT_LE(maxDiff(*drawnAfresh(d, *l.sv), *shown), 3);
}

// A picture fading in, moving, or showing over a row draws its own part of the tile again,
// over the background and what lies under it: each frame is what drawing afresh gives.
TEST(ScrollTiles, APartDrawnAgainMatchesDrawingAfresh) {
  ScratchDir dir;
  writeColorPng(dir.file("late.png"), 8, 8, 1, 1, 0);
  List l = makeList();
  Directories d;
  d.temporary = dir.path();
  Renderer r(d, 2);
  draw(r, *l.sv);
  r.images().waitIdle();
  draw(r, *l.sv);
  const std::size_t made = r.scrollTiles().tilesMade();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"faded", [&] { l.picture->alpha = 0.3; }},
      {"fading", [&] { l.picture->alpha = 0.6; }},
      {"moved within the tile", [&] { l.picture->x = 30; }},
      {"its row recoloured",
       [&] {
         l.first->fill = Color{1, 0, 0, 1};
       }},
      {"hidden", [&] { l.picture->visible = false; }},
  };
  std::size_t drawn = made;
  for (const Step& step : steps) {
    step.change();
    auto shown = draw(r, *l.sv);
    EXPECT_LE(maxDiff(*drawnAfresh(d, *l.sv), *shown), 3) << step.what;
    EXPECT_EQ(r.scrollTiles().tilesMade(), ++drawn) << step.what;  // one tile, in part
  }
}

}  // namespace
}  // namespace korva::render::test
