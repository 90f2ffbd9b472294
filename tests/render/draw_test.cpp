// Drawing of display trees: where a fault in composition, clipping or transforms would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "canvas.h"
#include "platform/display.h"
#include "platform/runtime.h"
#include "platform/scroll_view.h"
#include "render/renderer.h"

namespace korva::render::test {
namespace {

// Compares colour alone and ignores alpha. Each channel may be off by tol, which leaves room for
// rounding in blending and edge smoothing.
bool near(const Pixel& p, int r, int g, int b, int tol = 3) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

// Makes a rect whose x and y are its top-left corner, by setting both anchors to 0. With a null
// parent it stays unattached and can be drawn as a root itself. The rect is returned so that a
// test can go on changing it.
std::shared_ptr<Rect> cornerRect(Group* parent, double x, double y, double w, double h, Color c) {
  auto r = makeRect(x, y, w, h);
  if (parent) parent->insert(r);
  r->anchorX = r->anchorY = 0;
  r->fill = c;
  return r;
}

// The group has to be composed first and faded as a whole. The rects cover x 0 to 60 and 30 to 90,
// so x 45 lies in both. Red at half alpha over white gives 255, 128, 128; if each rect were faded
// on its own, the overlap would come out near 255, 64, 64.
TEST(Draw, HalfTransparentGroupOverOverlappingRectsIsOneUniformColour) {
  Renderer renderer({}, 1);
  Canvas canvas(100, 40);
  auto g = makeGroup();
  g->alpha = 0.5;
  cornerRect(g.get(), 0, 0, 60, 40, {1, 0, 0, 1});
  cornerRect(g.get(), 30, 0, 60, 40, {1, 0, 0, 1});
  renderer.drawTree(canvas.cr(), *g);
  Pixel single = canvas.at(10, 20), overlap = canvas.at(45, 20);
  EXPECT_TRUE(near(single, 255, 128, 128)) << single.g;
  EXPECT_TRUE(near(overlap, 255, 128, 128)) << overlap.g;
  EXPECT_TRUE(near(canvas.at(95, 20), 255, 255, 255));
}

// The two alphas give 0.5 * 0.5 = 0.25, and black at a quarter over white leaves 255 * 0.75, about
// 191. Taking just one of them would give about 128.
TEST(Draw, AlphaMultipliesDownThroughSingleChildGroups) {
  Renderer renderer({}, 1);
  Canvas canvas(20, 20);
  auto outer = makeGroup();
  outer->alpha = 0.5;
  auto inner = outer->addGroup();
  auto r = cornerRect(inner.get(), 0, 0, 20, 20, {0, 0, 0, 1});
  r->alpha = 0.5;
  renderer.drawTree(canvas.cr(), *outer);
  EXPECT_TRUE(near(canvas.at(10, 10), 191, 191, 191)) << canvas.at(10, 10).r;
}

TEST(Draw, ScrollViewClipsContentToItsViewAndPaintsItsBackground) {
  Renderer renderer({}, 1);
  Canvas canvas(100, 100);
  ScrollViewOptions o;
  o.left = 10, o.top = 10, o.width = 50, o.height = 50, o.scrollHeight = 200;
  o.background = Paint::solid({0, 1, 0, 1});
  auto sv = makeScrollView(o);
  cornerRect(&sv->content(), 0, 0, 100, 30, {0, 0, 1, 1});  // wider than the view
  cornerRect(&sv->content(), 0, 60, 100, 140, {0, 0, 1, 1});
  // The first argument is the vertical offset, negative to move the content up. Content row y now
  // lands on canvas row 10 + y - 20: the first rect covers -10 to 20 and shows from 10, the second
  // starts at 50 and is cut at 60, where the view ends.
  sv->scrollTo(-20, 0);
  renderer.drawTree(canvas.cr(), *sv);
  EXPECT_TRUE(near(canvas.at(30, 12), 0, 0, 255));      // content row 20..30, scrolled up by 20
  EXPECT_TRUE(near(canvas.at(30, 25), 0, 255, 0));      // background between the rows
  EXPECT_TRUE(near(canvas.at(30, 55), 0, 0, 255));      // second row from content y 60
  EXPECT_TRUE(near(canvas.at(70, 15), 255, 255, 255));  // right of the view
  EXPECT_TRUE(near(canvas.at(30, 70), 255, 255, 255));  // below the view
  EXPECT_TRUE(near(canvas.at(5, 30), 255, 255, 255));   // left of the view
}

TEST(Draw, AnchorsPlaceTheBoxAroundThePosition) {
  struct Case {
    double anchor;
    // The 20-wide box spans 50 to 70 with anchor 0, 40 to 60 with 0.5 and 30 to 50 with 1. Each
    // outside point would be inside the box under another of the anchors, so a wrong anchor fails.
    // The same number serves as x and y.
    int insideX, outsideX;
  } cases[] = {{0, 65, 45}, {0.5, 45, 65}, {1, 35, 55}};
  for (const Case& c : cases) {
    Renderer renderer({}, 1);
    Canvas canvas(100, 100);
    auto r = makeRect(50, 50, 20, 20);
    r->anchorX = r->anchorY = c.anchor;
    r->fill = Color{0, 0, 0, 1};
    renderer.drawTree(canvas.cr(), *r);
    EXPECT_TRUE(near(canvas.at(c.insideX, c.insideX), 0, 0, 0)) << c.anchor;
    EXPECT_TRUE(near(canvas.at(c.outsideX, c.outsideX), 255, 255, 255)) << c.anchor;
  }
}

// Unrotated, the bar covers x 50 to 90 and y 45 to 55. A quarter turn clockwise about (50, 50)
// makes it cover x 45 to 55 and y 50 to 90.
TEST(Draw, RotationTurnsARectClockwiseAboutItsAnchorAtEveryScale) {
  for (double scale : {1.0, 2.0}) {
    Renderer renderer({}, scale);
    Canvas canvas(static_cast<int>(100 * scale), static_cast<int>(100 * scale));
    auto g = makeGroup();
    auto r = g->addRect(50, 50, 40, 10);
    r->anchorX = 0, r->anchorY = 0.5;  // pivots at its left edge
    r->rotation = 90;
    r->fill = Color{0, 0, 0, 1};
    renderer.drawTree(canvas.cr(), *g);
    // Takes points and turns them into device pixels, so the same checks hold at both scales.
    auto at = [&](double x, double y) {
      return canvas.at(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_TRUE(near(at(50, 85), 0, 0, 0)) << scale;        // now runs downward
    EXPECT_TRUE(near(at(50, 45), 255, 255, 255)) << scale;  // not above the pivot
    EXPECT_TRUE(near(at(80, 50), 255, 255, 255)) << scale;  // no longer to the right
    // World bounds are in points, so the expected 90 is the same whatever the renderer's scale.
    Bounds b = r->worldBounds();
    EXPECT_NEAR(b.yMax, 90, 1e-9);
  }
}

// The children are placed from the group's position (20, 20) alone. If the anchors counted, the
// square would shift up and left, away from (25, 25). The line's local start (40, 40) lands on
// (60, 60), and its 4-wide stroke covers rows 58 to 62.
TEST(Draw, GroupsIgnoreAnchorsAndLinesStartAtTheirPosition) {
  Renderer renderer({}, 1);
  Canvas canvas(100, 100);
  auto g = makeGroup();
  g->x = 20, g->y = 20;
  g->anchorX = g->anchorY = 1;  // has no effect on a group
  cornerRect(g.get(), 0, 0, 10, 10, {0, 0, 0, 1});
  auto line = g->addLine(40, 40, 70, 40);
  line->strokeWidth = 4;
  line->strokeColor = {1, 0, 0, 1};
  renderer.drawTree(canvas.cr(), *g);
  EXPECT_TRUE(near(canvas.at(25, 25), 0, 0, 0));
  EXPECT_TRUE(near(canvas.at(75, 60), 255, 0, 0));  // line from (60,60) to (90,60)
  EXPECT_TRUE(near(canvas.at(55, 60), 255, 255, 255));
}

// Each case names a point near the edge where the first colour starts and one near the opposite
// edge. A pixel centre 2.5 into 40 is about 6 percent along, so the starting red has dropped to
// about 239, still above 230; the blue at the other end mirrors this.
TEST(Draw, GradientsRunFromTheFirstColourInTheirDirection) {
  struct Case {
    const char* direction;
    int firstX, firstY, secondX, secondY;
  } cases[] = {{"down", 20, 2, 20, 37},
               {"up", 20, 37, 20, 2},
               {"right", 2, 20, 37, 20},
               {"left", 37, 20, 2, 20}};
  for (const Case& c : cases) {
    Renderer renderer({}, 1);
    Canvas canvas(40, 40);
    auto r = cornerRect(nullptr, 0, 0, 40, 40, {});
    r->fill = Paint::gradient({1, 0, 0, 1}, {0, 0, 1, 1}, c.direction);
    renderer.drawTree(canvas.cr(), *r);
    Pixel first = canvas.at(c.firstX, c.firstY), second = canvas.at(c.secondX, c.secondY);
    EXPECT_GT(first.r, 230) << c.direction;
    EXPECT_GT(second.b, 230) << c.direction;
  }
}

// Each half of the canvas tests one way of hiding: the left rect has visible off, the right one
// has alpha 0.
TEST(Draw, InvisibleAndTransparentObjectsDrawNothing) {
  Renderer renderer({}, 1);
  Canvas canvas(40, 40);
  auto g = makeGroup();
  cornerRect(g.get(), 0, 0, 20, 40, {0, 0, 0, 1})->visible = false;
  cornerRect(g.get(), 20, 0, 20, 40, {0, 0, 0, 1})->alpha = 0;
  renderer.drawTree(canvas.cr(), *g);
  EXPECT_TRUE(near(canvas.at(10, 20), 255, 255, 255));
  EXPECT_TRUE(near(canvas.at(30, 20), 255, 255, 255));
}

// A cairo context that meets an error, such as a matrix without an inverse, keeps that error and
// ignores later drawing. Each object here therefore carries a bad number in a different place, and
// the black rect comes last: it shows only if none of them spoiled the context.
TEST(Draw, BadNumbersSkipTheirObjectAndTheRestStillDraws) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Renderer renderer({}, 1);
  Canvas canvas(40, 40);
  auto g = makeGroup();
  cornerRect(g.get(), nan, 0, 10, 10, {1, 0, 0, 1});
  cornerRect(g.get(), 0, 0, inf, 10, {1, 0, 0, 1});
  cornerRect(g.get(), 0, 0, 10, 10, {1, 0, 0, 1})->scaleX = nan;
  g->addRoundedRect(5, 5, 10, 10, nan)->fill = Color{1, 0, 0, 1};
  auto tiny = g->addGroup();
  // The reciprocal of a number this small overflows to infinity, although the number itself is
  // finite and not zero. A check for NaN or zero alone would let it through.
  tiny->scaleX = 1e-320;  // no inverse
  cornerRect(tiny.get(), 0, 0, 10, 10, {1, 0, 0, 1});
  g->addText({.text = "x", .fontSize = nan});
  g->addImage("none.png", BaseDir::Temporary, nan, 10);
  auto line = g->addLine(0, 0, nan, 5);
  line->strokeWidth = inf;
  cornerRect(g.get(), 20, 20, 20, 20, {0, 0, 0, 1});
  renderer.drawTree(canvas.cr(), *g);
  EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(near(canvas.at(30, 30), 0, 0, 0));
}

// At scale 2 the opaque cover fills device pixels 20 to 220 both ways, and the translucent one x
// 240 to 340 and y 20 to 120. Half white over the blue stage gives 128, 128, 255. Any red left
// over would mean that a part of the frame was not painted.
TEST(Draw, StageBackgroundShowsAroundOpaqueCoversAndUnderTranslucentOnes) {
  Runtime rt(Services{});
  rt.setStageBackground({0, 0, 1, 1});
  auto view = rt.stage().addGroup();
  cornerRect(view.get(), 10, 10, 100, 100, {1, 1, 1, 1});  // opaque: nothing under it
  cornerRect(view.get(), 120, 10, 50, 50, {1, 1, 1, 0.5});
  Renderer renderer({}, 2);
  Canvas canvas(400, 300);
  cairo_set_source_rgb(canvas.cr(), 1, 0, 0);  // what a stale frame left behind
  cairo_paint(canvas.cr());
  renderer.drawFrame(canvas.cr(), rt);
  EXPECT_TRUE(near(canvas.at(10, 10), 0, 0, 255));
  EXPECT_TRUE(near(canvas.at(100, 100), 255, 255, 255));
  EXPECT_TRUE(near(canvas.at(21, 21), 255, 255, 255));  // the cover's first whole pixel
  EXPECT_TRUE(near(canvas.at(290, 50), 128, 128, 255));
  EXPECT_TRUE(near(canvas.at(390, 290), 0, 0, 255));
}

TEST(Draw, AScrollViewOverTheBareStageShowsTheStageColourAndWhatIsUnderItStillShows) {
  Runtime rt(Services{});
  rt.setStageBackground({0, 0, 1, 1});
  ScrollViewOptions o;
  o.width = 100, o.height = 100, o.scrollHeight = 400;
  auto bare = makeScrollView(o);  // no background of its own
  rt.stage().insert(bare);
  cornerRect(&bare->content(), 10, 10, 20, 20, {1, 1, 1, 1});
  auto under = rt.stage().addGroup();
  cornerRect(under.get(), 120, 10, 60, 60, {0, 1, 0, 1});
  // The options are reused with a new left edge, so this view covers x 110 to 210. Its white
  // square, at 50, 50 in the content, lands on x 160 to 180 and y 50 to 70, inside the green
  // rect's lower right corner.
  o.left = 110;
  auto over = makeScrollView(o);  // over the green rect, which must show through it
  rt.stage().insert(over);
  cornerRect(&over->content(), 50, 50, 20, 20, {1, 1, 1, 1});
  Renderer renderer({}, 1);
  // The renderer is shared by the three frames while each canvas is new, so what carries over is
  // the renderer's cache and not old pixels.
  for (int frame = 0; frame < 3; ++frame) {  // drawn directly, then from tiles
    Canvas canvas(220, 120);
    cairo_set_source_rgb(canvas.cr(), 1, 0, 0);  // what a stale frame left behind
    cairo_paint(canvas.cr());
    renderer.drawFrame(canvas.cr(), rt);
    EXPECT_TRUE(near(canvas.at(5, 5), 0, 0, 255)) << frame;
    EXPECT_TRUE(near(canvas.at(15, 15), 255, 255, 255)) << frame;
    EXPECT_TRUE(near(canvas.at(125, 15), 0, 255, 0)) << frame;
    EXPECT_TRUE(near(canvas.at(165, 65), 255, 255, 255)) << frame;
    // Below both views, which end at row 100, so this is the stage itself.
    EXPECT_TRUE(near(canvas.at(200, 110), 0, 0, 255)) << frame;
  }
}

// The second frame comes from cached rasters; it must look like the first, drawn directly.
TEST(Draw, CachedRastersLookLikeDirectDrawingAndFollowAScroll) {
  // At scale 2 the 240 x 200 canvas shows 120 x 100 points. The tree mixes a stroked rounded rect,
  // a translucent gradient, a polygon, a half-transparent circle and text, so that each kind goes
  // through the cache once.
  Renderer renderer({}, 2);
  auto g = makeGroup();
  auto card = g->addRoundedRect(10, 10, 60, 30, 8);
  card->anchorX = card->anchorY = 0;
  card->fill = Color{0.2, 0.4, 0.8, 1};
  card->strokeWidth = 2;
  card->strokeColor = {0, 0, 0, 1};
  auto fade = cornerRect(g.get(), 10, 50, 60, 20, {});
  fade->fill = Paint::gradient({0, 0, 0, 0}, {0, 0, 0, 0.8}, "down");
  auto tri = g->addPolygon(90, 30, {{0, 0}, {20, 0}, {10, 30}});
  tri->fill = Color{0, 0.6, 0, 1};
  g->addCircle(90, 65, 8)->fill = Color{0.8, 0, 0, 0.5};
  auto t = g->addText({.text = "Clásico 85 - 78", .x = 10, .y = 75, .fontSize = 12});
  t->anchorX = t->anchorY = 0;
  t->fill = Color{0.1, 0.1, 0.1, 1};

  // Draws the tree moved down by dy points on a new white canvas. The canvas comes back in a
  // pointer because Canvas cannot be copied.
  auto frame = [&](double dy) {
    auto c = std::make_unique<Canvas>(240, 200);
    g->y = dy;
    renderer.drawTree(c->cr(), *g);
    return c;
  };
  // Gives the largest colour difference between row y of a and row y + shift of b. Rows of b below
  // its last one are left out; alpha is not compared.
  auto maxDiff = [](const Canvas& a, const Canvas& b, int shift) {
    int worst = 0;
    for (int y = 0; y + shift < 200; ++y)
      for (int x = 0; x < 240; ++x) {
        Pixel p = a.at(x, y), q = b.at(x, y + shift);
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      }
    return worst;
  };
  auto direct = frame(0);
  // A first sighting is drawn directly and makes no raster; the second frame makes them.
  EXPECT_EQ(renderer.rasters().renders(), 0u);
  auto cached = frame(0);
  EXPECT_EQ(renderer.rasters().renders(), 5u);  // the text and four shapes
  EXPECT_LE(maxDiff(*direct, *cached, 0), 3);
  // 5.5 points are 11 device pixels at scale 2. Being a whole number, the shift lets the same
  // rasters be placed without resampling, and the count of renders must stay at 5.
  auto scrolled = frame(5.5);  // eleven device pixels down, from the same rasters
  EXPECT_EQ(renderer.rasters().renders(), 5u);
  EXPECT_LE(maxDiff(*direct, *scrolled, 11), 3);
}

}  // namespace
}  // namespace korva::render::test
