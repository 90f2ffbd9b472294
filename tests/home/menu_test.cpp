// The side menu: its slide in and out with their times and easings, the dimming overlay, and the
// move to the chosen screen once the menu has closed.
#include "fixture.h"
#include "kit/home/home_menu.h"

namespace korva::testing {
namespace {

constexpr double kClosedX = -(375 + 10);
constexpr double kFrameMs = 1000.0 / 60;

class Menu : public HomeTest {
 protected:
  void SetUp() override { start(demoHome()); }
  void tapMenuButton() { h.tap(32, 64 / 2 + 20); }
  Group& menu() { return *home().menuGroup(); }
  Group& overlay() { return *home().overlayGroup(); }
  double moveTime() {
    for (const auto& e : h.runtime().logEntries())
      if (e.kind == "scene" && e.data.contains("move") && e.data["move"] != "scene_HomeV2")
        return e.timeMs;
    return -1;
  }
};

TEST_F(Menu, OpensIn300msAndClosesIn250msWithTheirEasings) {
  EXPECT_EQ(menu().x, kClosedX);
  EXPECT_EQ(overlay().y, 1.5 * 667);
  tapMenuButton();
  EXPECT_TRUE(home().isMenuOpen());
  h.frames(9);  // 150 ms: half way
  EXPECT_DOUBLE_EQ(menu().x, kClosedX * (1 - ease(Easing::OutCubic, 0.5)));
  EXPECT_EQ(overlay().y, 0);
  EXPECT_DOUBLE_EQ(overlay().alpha, 0.7 * 0.5);
  h.frames(9);
  EXPECT_EQ(menu().x, 0);
  EXPECT_DOUBLE_EQ(overlay().alpha, 0.7);

  tapMenuButton();  // the toggle closes it
  EXPECT_FALSE(home().isMenuOpen());
  h.frames(6);  // 100 ms of 250
  EXPECT_DOUBLE_EQ(menu().x, kClosedX * ease(Easing::OutQuad, 0.4));
  EXPECT_EQ(overlay().y, 0);
  h.frames(9);
  EXPECT_EQ(menu().x, kClosedX);
  EXPECT_EQ(overlay().alpha, 0);
  EXPECT_EQ(overlay().y, 1.5 * 667);
  EXPECT_TRUE(moves().empty());
}

TEST_F(Menu, RowsFollowTheTable) {
  auto rows = find(menu(), "menuRow");
  ASSERT_EQ(rows.size(), 13u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->fieldText("idx"), std::to_string(i + 1));
    EXPECT_EQ(rows[i]->fieldText("tipo"), win::amenu()[i].tipo);
    EXPECT_EQ(rows[i]->height(), 64);
    EXPECT_EQ(rows[i]->width(), 375);
  }
  auto labels = find(menu(), "menuLabel");
  EXPECT_EQ(static_cast<Text&>(*labels[6]).text(), "EN VIVO");
  EXPECT_EQ(labels[6]->x, 64);
  // The menu's scroll view starts under the bar.
  EXPECT_EQ(menu().child(0)->worldBounds().yMin - menu().x * 0, 84);
}

TEST_F(Menu, ChosenEntryMovesOnlyOnceTheMenuHasClosed) {
  tapMenuButton();
  h.advance(300);
  double tapped = h.runtime().nowMs() + kFrameMs;
  tapMenuRow(4);  // POSICIONES
  auto row = find(menu(), "menuRow")[3];
  EXPECT_EQ(row->fill.color, win::menuRowHighlight().color);
  h.frames(14);  // 233 ms
  EXPECT_EQ(current(), "scene_HomeV2");
  EXPECT_TRUE(moves().empty());
  h.frames(2);
  EXPECT_EQ(moves(), std::vector<std::string>{"scene_Standing"});
  EXPECT_NEAR(moveTime() - tapped, 250, 0.01);
  EXPECT_EQ(row->fill.color2, win::menuRowRestPaint().color2);
  EXPECT_EQ(globals().url, "");
  EXPECT_EQ(globals().title, "TITULO");
  EXPECT_FALSE(home().isMenuOpen());
}

TEST_F(Menu, OverlayTapClosesTheMenuAndMovesNowhere) {
  tapMenuButton();
  h.frames(1);  // the menu has only begun to slide in: the overlay shows at the right
  h.tap(300, 400);
  EXPECT_FALSE(home().isMenuOpen());
  h.tap(300, 400);  // a second tap while it closes does nothing
  EXPECT_FALSE(home().isMenuOpen());
  h.advance(300);
  EXPECT_EQ(menu().x, kClosedX);
  EXPECT_EQ(overlay().y, 1.5 * 667);
  EXPECT_TRUE(moves().empty());
  EXPECT_EQ(current(), "scene_HomeV2");

  tapMenuButton();  // the flag was cleared: the overlay closes the menu again
  h.frames(1);
  h.tap(300, 400);
  EXPECT_FALSE(home().isMenuOpen());
}

// Dragged as far as a finger goes, the menu stops with its last row at the bottom of the screen.
TEST_F(Menu, ItsScrollEndsAtItsLastRow) {
  tapMenuButton();
  h.advance(300);
  auto scroll = win::menuScroll(static_cast<Group&>(*menu().child(0)));
  EXPECT_EQ(scroll->scrollHeight(), 13 * 64);
  for (int i = 0; i < 3; ++i) {
    Runtime& rt = h.runtime();
    rt.queueTouch(TouchPhase::Began, 100, 600);
    for (int step = 1; step <= 10; ++step) {
      rt.queueTouch(TouchPhase::Moved, 100, 600 - 50 * step);
      h.frames(1);
    }
    rt.queueTouch(TouchPhase::Ended, 100, 100);
    h.advance(2000);
  }
  EXPECT_EQ(scroll->contentY(), -(13 * 64 - (667 - 84)));
  auto rows = find(menu(), "menuRow");
  EXPECT_EQ(rows.back()->worldBounds().yMax, 667);
}

// The home document comes while the menu is open: the menu, whose rows are there from the
// start, stays open under its overlay; one tap on the overlay closes both.
TEST(MenuBeforeTheDocument, StaysOpenWithItsOverlay) {
  HomeApp app;
  app.h.http().route({"/app_krv4/home_jsonV24.asp", 200, demoHome(), 500});
  app.launch(demoHome());
  app.h.advance(200);  // the fetch has started
  app.h.tap(32, 64 / 2 + 20);
  app.h.advance(400);
  ASSERT_TRUE(app.home().isMenuOpen());
  EXPECT_EQ(HomeApp::find(*app.home().menuGroup(), "menuRow").size(), 13u);
  app.h.advance(600);  // the document has arrived
  Group& menu = *app.home().menuGroup();
  Group& overlay = *app.home().overlayGroup();
  EXPECT_EQ(menu.x, 0);
  EXPECT_EQ(HomeApp::find(menu, "menuRow").size(), 13u);
  EXPECT_EQ(overlay.y, 0);
  EXPECT_DOUBLE_EQ(overlay.alpha, 0.7);
  app.h.tap(300, 400);
  app.h.advance(300);
  EXPECT_FALSE(app.home().isMenuOpen());
  EXPECT_EQ(menu.x, kClosedX);
  EXPECT_EQ(overlay.alpha, 0);
  EXPECT_EQ(overlay.y, 1.5 * 667);
}

struct Entry {
  int row;
  const char* screen;  // "" when the entry opens a link
  const char* title;
  std::string link;
};

class MenuEntries : public Menu, public ::testing::WithParamInterface<Entry> {};

const Settings kLinks;

INSTANTIATE_TEST_SUITE_P(
    Home, MenuEntries,
    ::testing::Values(
        Entry{2, "scene_Playlist", "TITULO", ""}, Entry{3, "scene_Cal5", "TITULO", ""},
        Entry{4, "scene_Standing", "TITULO", ""}, Entry{5, "scene_Leaders", "TITULO", ""},
        Entry{6, "scene_TeamsV2", "TITULO", ""}, Entry{7, "scene_Live", "EN VIVO", ""},
        Entry{8, "scene_Ticket", "TITULO", ""}, Entry{9, "scene_Config", "TITULO", ""},
        Entry{10, "", "", kLinks.twitter}, Entry{11, "", "", kLinks.facebook},
        Entry{12, "", "", kLinks.instagram}, Entry{13, "", "", kLinks.youtube}),
    [](const auto& info) { return "Row" + std::to_string(info.param.row); });

TEST_P(MenuEntries, CarryOutTheirAction) {
  const Entry& e = GetParam();
  globals().title = "before";
  tapMenuButton();
  h.advance(300);
  // The lower rows are below the screen's edge: the menu scrolls.
  auto scroll = win::menuScroll(static_cast<Group&>(*menu().child(0)));
  double y = 64.0 * (e.row - 1) + 32;
  scroll->scrollTo(std::min(0.0, 300 - y), 0);
  h.frames(1);
  h.tap(100, 84 + y + scroll->contentY());
  h.advance(300);
  EXPECT_EQ(scroll->contentY(), 0);  // closing jumps the menu back to its top
  if (*e.screen) {
    EXPECT_EQ(moves(), std::vector<std::string>{e.screen});
    EXPECT_EQ(globals().title, e.title);
    EXPECT_EQ(globals().url, "");
    EXPECT_TRUE(h.native().opened.empty());
  } else {
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(h.native().opened, std::vector<std::string>{e.link});
    EXPECT_EQ(globals().title, "before");
  }
}

// No news screen is registered here: the move is refused and the home screen stays.
TEST_F(Menu, EntryWhoseScreenDoesNotExistLeavesTheHomeScreen) {
  globals().IOCfilter = "ZEB";
  tapMenuButton();
  h.advance(300);
  tapMenuRow(1);
  h.advance(300);
  EXPECT_EQ(globals().IOCfilter, "");
  EXPECT_EQ(current(), "scene_HomeV2");
  EXPECT_FALSE(home().isMenuOpen());
  EXPECT_EQ(menu().x, kClosedX);
  bool refused = false;
  for (const auto& m : logged("scene")) refused |= m.value("refused", "") == "sceneNewsV6";
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace korva::testing
