// A list screen made from the checklist of a new screen alone, kept among the tests: its name,
// its address, its row builder and its row of the screen table with the tap handler in it, the
// template registered for it as it is. The test opens it headless, taps a row through to the
// team page and comes back.
#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// 1. The screen's name (for the app's screens, a constant of scene:: in routes.h).
inline constexpr screens::SceneName Example{"scene_Example"};

// 2. Its address of the content service (for the app's screens, in app/service.*).
std::string exampleUrl() {
  return service::build(service::base(), "/app_krv4/example_json.asp");
}

// 3. Its row builder (for the app's screens, a file of its own in kit/lists/ with its header):
// a 64-high band per element with its name, carrying `idx` from 1 and `nr`.
std::shared_ptr<Group> example(const Json& list, TapListener listener) {
  auto g = makeGroup();
  g->name = "example";
  if (!list.is_array()) return g;
  for (std::size_t i = 0; i < list.size(); ++i) {
    double y = 64 * static_cast<double>(i) + 32;
    auto target = win::rows::band(*g, y, 64, win::style::kRowGrey);
    target->set("idx", static_cast<int>(i) + 1);
    target->set("nr", win::text(list[i], "nr"));
    target->onTap = listener;
    win::rows::left(*g, win::text(list[i], "descrip"), 22, y, win::rows::contentWidth() - 44);
  }
  return g;
}

const Json* wholeList(const Json& doc) {
  return doc.is_array() ? &doc : nullptr;
}

// 4. Its row of the screen table, the tap handler in it: a row opens its team's page.
const screens::ScreenRow kExampleRow{
    .name = Example,
    .title = "Ejemplo",
    .address = exampleUrl,
    .rows = wholeList,
    .build = example,
    .removes = {screens::scene::Team},
    .onTap = [](screens::TemplateScreen& screen, TapEvent& event) {
      return screens::go(
          screens::scene::Team,
          {.team = win::text(win::at(screen.document(), screens::tapIndex(event)), "nr")});
    }};

class ListScreenTest : public ScreenTest {
 protected:
  ListScreenTest() {
    // 5. Its route (for the app's screens, a line of routeTable() in routes.cpp).
    screens::Route route = screens::listScreen(kExampleRow);
    h.runtime().scenes().registerScene(route.name, [route] { return route.make(Settings{}); });
  }
};

TEST_F(ListScreenTest, ARowOfTheTableIsAWholeScreen) {
  h.http().route("/app_krv4/example_json.asp",
                 R"([{"descrip":"Cebras","nr":"1"},{"descrip":"Toros","nr":"2"}])");
  open(Example);
  ASSERT_EQ(h.runtime().scenes().current(), Example.value);
  EXPECT_EQ(requests(), std::vector<std::string>{exampleUrl()});
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(targets(*rows()).size(), 2u);
  EXPECT_EQ(scrollHeight(), rows()->height() + 44 + 64);
  auto shown = texts(screen(Example)->view());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "EJEMPLO"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Toros"), shown.end());

  // The second row (below the 64-high bar) opens the team page of its `nr`.
  h.runtime().scenes().registerScene("scene_Team", [] { return std::make_unique<StandIn>(); });
  h.tap(200, 64 + 64 + 32);
  EXPECT_EQ(globals().team, "2");
  h.advance(450);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
}

TEST_F(ListScreenTest, BackLeavesForThePreviousScreen) {
  h.http().route("/app_krv4/example_json.asp", R"([{"descrip":"Cebras","nr":"1"}])");
  open(Example);
  ASSERT_NE(screen(Example), nullptr);
  screen(Example)->close();
  h.advance(450);
  EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
}

}  // namespace
}  // namespace korva::testing
