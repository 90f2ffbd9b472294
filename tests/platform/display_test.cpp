#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/headless/harness.h"

using namespace korva;

TEST(Display, BoundsFollowAnchorsScaleRotationAndGroups) {
  auto g = makeGroup();
  g->x = 100;
  g->y = 50;
  auto r = g->addRect(10, 20, 40, 20);  // centred at (10, 20)
  Bounds b = r->worldBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 90);
  EXPECT_DOUBLE_EQ(b.yMin, 60);
  r->anchorX = 0;
  r->anchorY = 0;
  b = r->worldBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 110);
  EXPECT_DOUBLE_EQ(b.yMax, 90);
  r->rotation = 90;
  b = r->worldBounds();
  EXPECT_NEAR(b.width(), 20, 1e-9);
  EXPECT_NEAR(b.height(), 40, 1e-9);
  g->alpha = 0.5;
  r->alpha = 0.5;
  EXPECT_DOUBLE_EQ(r->effectiveAlpha(), 0.25);
  // A group is as tall as its children reach.
  g->addRect(0, 100, 10, 10)->anchorY = 0;
  EXPECT_DOUBLE_EQ(g->height(), 110 - 20);
}

TEST(Display, GroupExtentsFollowEveryChangeBelowThem) {
  auto outer = makeGroup();
  auto g = outer->addGroup();
  auto r = g->addRect(0, 0, 10, 10);
  r->anchorX = r->anchorY = 0;
  EXPECT_DOUBLE_EQ(outer->width(), 10);
  r->x += 5;  // assignments through the property syntax are seen
  EXPECT_DOUBLE_EQ(outer->childExtent().xMax, 15);
  r->setSize(30, 10);
  EXPECT_DOUBLE_EQ(outer->width(), 30);
  auto t = g->addText({.text = "a", .x = 0, .y = 40});
  t->anchorX = t->anchorY = 0;
  double oneLetter = outer->childExtent().yMax;
  t->setFontSize(40);
  EXPECT_GT(outer->childExtent().yMax, oneLetter);
  t->remove();
  EXPECT_DOUBLE_EQ(outer->height(), 10);
  // A copy of a property is a plain value.
  double before = r->x;
  auto copy = r->x;
  copy = 99;
  EXPECT_DOUBLE_EQ(r->x, before);
  // What drawing touches: nothing for a hidden object, the box and a margin otherwise.
  Bounds drawn = g->drawnBox();
  EXPECT_LT(drawn.xMin, 5);
  EXPECT_GT(drawn.xMax, 35);
  r->visible = false;
  EXPECT_GT(g->drawnBox().xMin, g->drawnBox().xMax);
  // A group out of the tree does not hear of changes below it: put back, it measures afresh.
  r->visible = true;
  auto held = g;
  held->childExtent(), held->drawnBox();  // kept
  held->remove();
  r->x = 500;
  outer->insert(held);
  EXPECT_DOUBLE_EQ(held->childExtent().xMin, 500);
  EXPECT_LT(held->drawnBox().xMin, 500);
  EXPECT_GT(held->drawnBox().xMax, 530);
}

TEST(Display, APolygonTurnsAboutAPointOfItsOwn) {
  // A wedge from the corner (0, 0) up to (0, -10) and (2, -10), turned about that corner.
  auto g = makeGroup();
  g->x = 100;
  g->y = 50;
  auto p = g->addPolygon(0, 0, {{0, 0}, {0, -10}, {2, -10}});
  p->setPivot({0, 0});
  Bounds b = p->worldBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 100);
  EXPECT_DOUBLE_EQ(b.yMax, 50);
  EXPECT_DOUBLE_EQ(b.yMin, 40);
  p->rotation = 90;  // now pointing right from the corner, the tip below
  b = p->worldBounds();
  EXPECT_NEAR(b.xMin, 100, 1e-9);
  EXPECT_NEAR(b.xMax, 110, 1e-9);
  EXPECT_NEAR(b.yMin, 50, 1e-9);
  EXPECT_NEAR(b.yMax, 52, 1e-9);
  p->rotation = 180;
  b = p->worldBounds();
  EXPECT_NEAR(b.yMin, 50, 1e-9);
  EXPECT_NEAR(b.yMax, 60, 1e-9);
  EXPECT_NEAR(b.xMin, 98, 1e-9);
  // A pivot outside the shape, and new vertices that bring the anchors back.
  p->rotation = 0;
  p->setPivot({1, 10});
  b = p->worldBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 99);
  EXPECT_DOUBLE_EQ(b.yMin, 30);
  p->setVertices({{0, 0}, {4, 0}, {4, 4}});
  EXPECT_FALSE(p->hasPivot());
  EXPECT_DOUBLE_EQ(p->worldBounds().xMin, 98);
}

TEST(Display, RemovalReachesWeakHandlesAndDescendants) {
  auto root = makeGroup();
  auto g = root->addGroup();
  auto child = g->addRect(0, 0, 1, 1);
  std::weak_ptr<DisplayObject> handle = child;
  g->remove();
  EXPECT_TRUE(child->isRemoved());
  EXPECT_EQ(alive(handle), nullptr);
  root->insert(g);  // re-inserted: alive again
  EXPECT_NE(alive(handle), nullptr);
}

TEST(HitTest, FrontToBackWithSwallowingInvisibleAndScrollClipping) {
  headless::Harness h;
  auto& rt = h.runtime();
  std::vector<std::string> got;
  auto back = rt.stage().addRect(50, 50, 100, 100);
  back->onTap = [&](TapEvent&) {
    got.push_back("back");
    return false;
  };
  auto front = rt.stage().addRect(50, 50, 40, 40);
  front->onTap = [&](TapEvent&) {
    got.push_back("front");
    return false;
  };
  h.tap(50, 50);
  EXPECT_EQ((std::vector<std::string>{"front", "back"}), got);

  got.clear();
  front->onTap = [&](TapEvent&) {
    got.push_back("front");
    return true;
  };  // swallows
  h.tap(50, 50);
  EXPECT_EQ((std::vector<std::string>{"front"}), got);

  got.clear();
  front->visible = false;  // invisible: not hit ...
  h.tap(50, 50);
  EXPECT_EQ((std::vector<std::string>{"back"}), got);
  got.clear();
  front->hitTestableWhenHidden = true;  // ... unless hit-testable
  h.tap(50, 50);
  EXPECT_EQ((std::vector<std::string>{"front"}), got);

  // Content scrolled outside a scroll view's window cannot be tapped.
  got.clear();
  ScrollViewOptions o;
  o.left = 200;
  o.top = 0;
  o.width = 100;
  o.height = 100;
  auto sv = makeScrollView(o);
  rt.stage().insert(sv);
  auto row = makeRect(50, 150, 100, 20);  // below the window
  row->onTap = [&](TapEvent&) {
    got.push_back("row");
    return true;
  };
  sv->insertContent(row);
  h.tap(250, 150);
  EXPECT_TRUE(got.empty());
  sv->scrollTo(-100, 0);
  h.tap(250, 50);
  EXPECT_EQ((std::vector<std::string>{"row"}), got);
}

TEST(ScrollView, DragScrollsAndFlingsUnderFrictionWithinLimits) {
  headless::Harness h;
  auto& rt = h.runtime();
  ScrollViewOptions o;
  o.width = 300;
  o.height = 400;
  o.scrollHeight = 2000;
  auto sv = makeScrollView(o);
  rt.stage().insert(sv);
  rt.queueTouch(TouchPhase::Began, 100, 300);
  h.frames(1);
  for (int i = 1; i <= 10; ++i) {
    rt.queueTouch(TouchPhase::Moved, 100, 300 - 20 * i);
    h.frames(1);
  }
  double atRelease = sv->contentY();
  EXPECT_NEAR(atRelease, -200, 1e-9);
  rt.queueTouch(TouchPhase::Ended, 100, 100);
  h.advance(1000);
  EXPECT_LT(sv->contentY(), atRelease);  // momentum carried it on
  EXPECT_GE(sv->contentY(), -1600);
  sv->scrollTo(-5000, 0);
  EXPECT_DOUBLE_EQ(sv->contentY(), -1600);
}

TEST(Keys, ListenersSeeThePhaseAndTheLogRecordsWhetherHandled) {
  headless::Harness h;
  auto& rt = h.runtime();
  rt.addKeyListener(
      [](const KeyEvent& e) { return e.keyName == "back" && e.phase == KeyPhase::Down; });
  rt.queueKey("back", KeyPhase::Down);
  rt.queueKey("back", KeyPhase::Up);
  rt.queueKey("volumeUp", KeyPhase::Down);
  h.frames(1);
  std::vector<bool> handled;
  for (const auto& e : rt.logEntries())
    if (e.kind == "key") handled.push_back(e.data["handled"].get<bool>());
  EXPECT_EQ((std::vector<bool>{true, false, false}), handled);
}

// A long list finds the children of a band by bisection, in drawing order, whether its children
// stand in order down the group or were added column by column; a change below brings the index
// up to date.
TEST(Display, ALongListGivesTheChildrenOfABandInDrawingOrder) {
  for (bool byColumns : {false, true}) {
    SCOPED_TRACE(byColumns ? "column by column" : "row by row");
    Group g;
    const int rows = 100;
    auto cell = [&](int row, int column) {
      auto r = g.addRect(50 + 100 * column, 20 * row + 10, 90, 18);
      r->name = std::to_string(row) + ":" + std::to_string(column);
    };
    if (byColumns) {
      for (int column = 0; column < 2; ++column)
        for (int row = 0; row < rows; ++row) cell(row, column);
    } else {
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 2; ++column) cell(row, column);
    }
    auto hidden = g.addRect(0, 500, 10, 10);
    hidden->visible = false;

    std::vector<std::size_t> band;
    ASSERT_TRUE(g.childrenInBand(405, 435, band));
    std::vector<std::string> names;
    for (std::size_t i : band) names.push_back(g.child(i)->name);
    // Rows 20 and 21 draw in 399..421 and 419..441 (their drawing margin included).
    std::vector<std::string> expected =
        byColumns ? std::vector<std::string>{"20:0", "21:0", "20:1", "21:1"}
                  : std::vector<std::string>{"20:0", "20:1", "21:0", "21:1"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(std::is_sorted(band.begin(), band.end()));

    g.child(0)->y = 415;  // the first cell moves into the band
    ASSERT_TRUE(g.childrenInBand(405, 435, band));
    EXPECT_EQ(band.front(), 0u);
    EXPECT_EQ(band.size(), 5u);
  }
  Group few;
  few.addRect(0, 0, 10, 10);
  std::vector<std::size_t> band;
  EXPECT_FALSE(few.childrenInBand(0, 5, band));
}

namespace korva {
namespace {

// Counts what it is asked to lay out, with the built-in rough metric's sizes.
struct CountingMeasurer : TextMeasurer {
  int calls = 0;
  TextMetrics metrics(const std::string& text, const std::string&, double fontSize,
                      double wrapWidth, TextAlign, int) override {
    ++calls;
    TextMetrics m;
    double w = wrapWidth > 0 ? wrapWidth : fontSize * 0.55 * static_cast<double>(text.size());
    m.size = {w, fontSize * 1.2};
    m.lines = {0, 0, w, m.size.height};
    return m;
  }
};

// A tap finds its row among the shown ones and shapes no text of a hidden tab's long list.
TEST(HitTest, ATapMeasuresNothingOfWhatHides) {
  auto measurer = std::make_shared<CountingMeasurer>();
  headless::HarnessOptions o;
  o.text = measurer;
  headless::Harness h(o);
  auto page = h.runtime().stage().addGroup();
  auto shown = page->addGroup();
  auto row = shown->addRect(100, 100, 200, 40);
  std::vector<std::string> got;
  row->onTap = [&](TapEvent&) {
    got.push_back("row");
    return true;
  };
  auto label = shown->addText({.text = "shown", .x = 100, .y = 100});
  label->width();  // measured, as drawing it would
  auto hidden = page->addGroup();
  hidden->alpha = 0;
  for (int i = 0; i < 200; ++i)
    hidden->addText({.text = "row " + std::to_string(i), .y = 20.0 * i});
  int before = measurer->calls;
  h.tap(100, 100);
  h.tap(100, 3000);  // below every shown row, over the hidden ones
  EXPECT_EQ(got, std::vector<std::string>{"row"});
  EXPECT_EQ(measurer->calls, before);
  // Shown, the tab's rows take part in the walk again.
  hidden->alpha = 1;
  EXPECT_EQ(h.runtime().hitTest(10, 20.0 * 150).size(), 0u);
  EXPECT_GT(measurer->calls, before);
}

// In a long list a tap looks only at the rows at its height: the row under it takes it, a
// hidden row that is hit-testable too, rows out of their order, and one added or moved later.
TEST(HitTest, ALongListFindsTheRowAtTheTapsHeight) {
  headless::Harness h;
  auto list = h.runtime().stage().addGroup();
  std::vector<std::string> got;
  auto row = [&](int i, double y) {
    auto r = list->addRect(150, y, 300, 18);
    r->name = "row" + std::to_string(i);
    r->onTap = [&got, name = r->name](TapEvent&) {
      got.push_back(name);
      return true;
    };
    return r;
  };
  for (int i = 0; i < 100; ++i) row(i, 20.0 * (i % 2 ? 100 - i : i) + 10);  // out of order
  auto area = row(100, 3000);
  area->visible = false;
  area->hitTestableWhenHidden = true;
  h.tap(150, 20.0 * 4 + 10);
  h.tap(150, 20.0 * 97 + 10);
  h.tap(150, 3000);
  row(101, 2500);
  h.tap(150, 2500);
  list->child(0)->y = 2600;
  h.tap(150, 2600);
  EXPECT_EQ(got, (std::vector<std::string>{"row4", "row3", "row100", "row101", "row0"}));
}

}  // namespace
}  // namespace korva
