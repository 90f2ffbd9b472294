// The leaders screen: one block per run of a category, its heading and column label; no taps.
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// Rows differ in category and name only, which lets the tests tell them apart by those. `jj` is a
// number while the other figures are text, so both forms have to be shown.
Json leader(const std::string& grupo, const std::string& name) {
  return {{"grupo", grupo}, {"pos", "1"},  {"ioc", "LOB"}, {"name", name},
          {"jj", 9},        {"num", "96"}, {"pct", "10.7"}};
}

class LeadersTest : public ScreenTest {
 protected:
  void serve(const Json& list) { h.http().route("/app_krv4/leaders_json.asp", list.dump()); }
  // Gives the texts in the order they stand on the screen. `rows()` must not be null, and the name
  // must belong to text objects because of the cast.
  std::vector<std::string> named(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& o : find(*rows(), [&](const DisplayObject& o) { return o.name == name; }))
      out.push_back(static_cast<const Text&>(*o).text());
    return out;
  }
};

TEST_F(LeadersTest, BlocksFollowTheDocumentWithTheirHeadingsAndLabels) {
  // Blocks follow runs, not distinct categories: R, R, P, A, R makes four blocks, and the last R
  // opens a second one with its heading repeated.
  serve({leader("R", "a"), leader("R", "b"), leader("P", "c"), leader("A", "d"), leader("R", "e")});
  open("scene_Leaders");
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(named("heading"),
            (std::vector<std::string>{"REBOTES", "ANOTACIONES", "ASISTENCIAS", "REBOTES"}));
  EXPECT_EQ(named("categoryLabel"), (std::vector<std::string>{"REB", "PTS", "AST", "REB"}));
  // Heading at 32, labels at 64, rows from 120; the next block 64 + 88 further down.
  std::vector<double> ys;
  for (const auto& t : targets(*rows())) ys.push_back(t->y);
  // Rows in a block are 64 apart, 120 and 184. Each new block puts its first row 64 + 88 = 152
  // below the last: 184 + 152 = 336, then 488 and 640.
  EXPECT_EQ(ys, (std::vector<double>{120, 184, 336, 488, 640}));
  auto shown = texts(*rows());
  for (const char* s : {"#", "Jugador", "JJ", "Prom", "a", "9", "96", "10.7"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), s), shown.end()) << s;
  EXPECT_EQ(scrollHeight(), rows()->height() + 44 + 64);
}

TEST_F(LeadersTest, AnUnknownCategoryTakesTheTextsOfTheBlockBefore) {
  // X comes first and has no block before it, so its texts are empty. Q still opens a block of its
  // own but repeats the texts of A.
  serve({leader("X", "a"), leader("A", "b"), leader("Q", "c")});
  open("scene_Leaders");
  EXPECT_EQ(named("heading"), (std::vector<std::string>{"", "ASISTENCIAS", "ASISTENCIAS"}));
  EXPECT_EQ(named("categoryLabel"), (std::vector<std::string>{"", "AST", "AST"}));
}

TEST_F(LeadersTest, TappingARowChangesNothing) {
  serve({leader("P", "a"), leader("P", "b")});
  open("scene_Leaders");
  std::size_t logSize = h.runtime().logEntries().size();
  // The first row is centred at 120 in the group; the further 64 is the group's offset on the
  // screen.
  h.tap(187, 64 + 120);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Leaders");
  // The whole log is compared by size, so any logged effect of the tap would fail the test,
  // whatever its kind.
  EXPECT_EQ(h.runtime().logEntries().size(), logSize);
  EXPECT_EQ(globals().team, "");
  EXPECT_TRUE(h.native().opened.empty());
}

TEST_F(LeadersTest, TheDemoListBuildsItsThreeBlocks) {
  h.http().route("/app_krv4/leaders_json.asp", demoDocument("app_krv4/leaders_json.json"));
  open("scene_Leaders");
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(named("heading").size(), 3u);
}

}  // namespace
}  // namespace korva::testing
