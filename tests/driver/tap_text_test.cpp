#include "driver/tap_text.h"

#include <gtest/gtest.h>

#include "backend/headless/harness.h"

namespace korva::driver {
namespace {

using headless::Harness;

std::shared_ptr<Text> label(Group* parent, const std::string& text, double x, double y) {
  TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  return parent->addText(o);
}

// A tappable row under a label, a scroll view with one row in view and one scrolled away,
// a label covered by a tappable panel in front of it, and labels hidden in various ways.
class TapTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Group& stage = h_.runtime().stage();
    auto row = stage.addRect(187, 40, 375, 44);
    row->onTap = [](TapEvent&) { return true; };
    label(&stage, "ROW", 187, 40);

    auto button = stage.addGroup();
    button->onTap = [](TapEvent&) { return true; };
    label(button.get(), "BUTTON", 100, 100);

    ScrollViewOptions so;
    so.top = 200;
    so.width = 375;
    so.height = 100;
    so.scrollHeight = 1000;
    scroll_ = makeScrollView(so);
    stage.insert(scroll_);
    label(&scroll_->content(), "IN VIEW", 100, 50);
    label(&scroll_->content(), "SCROLLED AWAY", 100, 400);
    label(&scroll_->content(), "HALF OUT", 100, 104);

    label(&stage, "COVERED", 100, 400);
    // The same text twice: the front one is under the panel, the one behind is free.
    label(&stage, "TWICE", 300, 640);
    label(&stage, "TWICE", 150, 410);
    auto panel = stage.addRect(100, 400, 200, 60);
    panel->onTap = [](TapEvent&) { return true; };

    label(&stage, "BEHIND PLAIN RECT", 100, 500);
    stage.addRect(100, 500, 200, 40)->fill = Color{1, 0, 0};

    label(&stage, "HIDDEN", 100, 550)->visible = false;
    label(&stage, "CLEAR", 100, 580)->alpha = 0;
    auto hiddenGroup = stage.addGroup();
    hiddenGroup->visible = false;
    label(hiddenGroup.get(), "IN HIDDEN GROUP", 100, 610);
    label(&stage, "OFF SCREEN", 500, 300);
  }
  Harness h_;
  std::shared_ptr<ScrollView> scroll_;
};

TEST_F(TapTextTest, FindsOnlyTextsThatAreOnScreen) {
  struct Case {
    const char* text;
    bool found;
  } cases[] = {
      {"ROW", true},     // the first hit is the row behind it
      {"BUTTON", true},  // the first hit is its own group
      {"IN VIEW", true},
      {"SCROLLED AWAY", false},     // clipped by the scroll view
      {"HALF OUT", false},          // its centre is outside the scroll view
      {"COVERED", false},           // a tappable panel lies over it
      {"BEHIND PLAIN RECT", true},  // a rect without listener takes no hit
      {"HIDDEN", false},
      {"CLEAR", false},
      {"IN HIDDEN GROUP", false},
      {"OFF SCREEN", false},
      {"NOWHERE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(findTapText(h_.runtime(), c.text).has_value(), c.found);
  }
}

TEST_F(TapTextTest, ScrollingBringsATextIntoView) {
  scroll_->scrollTo(-350, 0);
  EXPECT_TRUE(findTapText(h_.runtime(), "SCROLLED AWAY"));
  EXPECT_FALSE(findTapText(h_.runtime(), "IN VIEW"));
}

TEST_F(TapTextTest, GivesTheCentreOfTheFrontMostFreeText) {
  auto p = findTapText(h_.runtime(), "TWICE");
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 300, 0.01);
  EXPECT_NEAR(p->y, 640, 0.01);  // the one in front, at 410, is under the panel
}

TEST_F(TapTextTest, ListsTheTextsOnScreenOnceInReadingOrder) {
  std::vector<std::string> expected{"ROW", "BUTTON", "IN VIEW", "BEHIND PLAIN RECT", "TWICE"};
  EXPECT_EQ(onScreenTexts(h_.runtime()), expected);
}

}  // namespace
}  // namespace korva::driver
