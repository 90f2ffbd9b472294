// What the polls show: percentages and bars (a total of 0 included), the bars' growth, which
// form a picture poll shows, a picture poll whose picture is missing, and option texts too tall
// for their bar.
#include "app/loadsave.h"
#include "kit/home_poll.h"
#include "kit/home_poll_parts.h"
#include "kit/values.h"
#include "platform/runtime.h"
#include "poll_fixture.h"

namespace korva::testing {
namespace {

Json plainItem(std::vector<double> v, const char* p3 = "Empate", const char* p4 = "") {
  return {{"tipo", "P"},    {"nr", "41"},    {"descrip", "¿Quién gana?"},
          {"p1", "Cebras"}, {"p2", "Toros"}, {"p3", p3},
          {"p4", p4},       {"v1", v[0]},    {"v2", v[1]},
          {"v3", v[2]},     {"v4", v[3]}};
}

Json pictureItem(double v1, double v2, const char* st = "Y", const char* p1 = "Ana",
                 const char* p2 = "Luis") {
  return {{"tipo", "K"},      {"nr", "42"},      {"img", "k42.jpg"},   {"ww", 1000},
          {"hh", 800},        {"st", st},        {"descrip", "¿MVP?"}, {"head", "ENCUESTA"},
          {"exp", "Un voto"}, {"p1", p1},        {"p2", p2},           {"p3", ""},
          {"p4", ""},         {"v1", v1},        {"v2", v2},           {"v3", 0},
          {"v4", 0},          {"c1", "#223344"}, {"c2", "#ff0000"},    {"c3", "#ffffff"},
          {"c4", "#eeeeee"}};
}

std::vector<std::string> percents(const Group& g) {
  std::vector<std::string> out;
  for (const auto& t : PollTest::texts(g))
    if (!t.empty() && t.back() == '%') out.push_back(t);
  return out;
}

std::vector<double> barWidths(const Group& g) {
  std::vector<double> out;
  for (const auto& b : PollTest::named(g, "pollBar")) out.push_back(b->width());
  return out;
}

// Percentages are rounded one by one; a total of 0 shows "0%" and bars 1 wide.
TEST_F(PollTest, PercentagesAndBarWidths) {
  double plainUsable = width() - 64, pictureUsable = width() - 30;
  struct Case {
    const char* name;
    Json item;
    std::vector<std::string> percents;
    std::vector<double> widths;
  } cases[] = {
      {"thirds",
       plainItem({1, 1, 1, 0}),
       {"33%", "33%", "33%"},
       {plainUsable / 3, plainUsable / 3, plainUsable / 3}},
      {"halves go up",
       plainItem({1, 7, 0, 0}, "", ""),
       {"13%", "88%"},
       {plainUsable / 8, plainUsable * 7 / 8}},
      {"plain total 0",
       plainItem({0, 0, 0, 0}, "Empate", "Otro"),
       {"0%", "0%", "0%", "0%"},
       {1, 1, 1, 1}},
      {"picture", pictureItem(1, 3), {"25%", "75%"}, {pictureUsable / 4, pictureUsable * 3 / 4}},
      {"picture narrow bar", pictureItem(1, 999), {"0%", "100%"}, {1, pictureUsable * 999 / 1000}},
      {"picture total 0", pictureItem(0, 0, "N"), {"0%", "0%"}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool plain = c.item["tipo"] == "P";
    auto g = plain ? win::homePoll2(100, 0, c.item, listener(), 1)
                   : win::homePollArtChart(100, c.item, listener(), 1, 300, false);
    h.advance(1500);
    EXPECT_EQ(percents(*g), c.percents);
    auto widths = barWidths(*g);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9);
    EXPECT_TRUE(hasText(*g, "TOTAL VOTOS: " + win::polls::countText(win::polls::total(c.item))));
  }
}

// Plain bars grow from 2 in 600 ms, starting 100, 300, 500 and 700 ms after drawing; picture
// bars only when redrawn after a vote (100 and 300 ms), else they stand at full width at once.
TEST_F(PollTest, BarsGrowWithTheirOwnDelays) {
  double plain = (width() - 64) / 4, picture = (width() - 30) / 2;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Group>()> build;
    std::vector<double> starts;  // ms after drawing; empty: no growth
    double full;
  } cases[] = {
      {"plain",
       [&] {
         return win::homePoll2(100, 0, plainItem({1, 1, 1, 1}, "A", "B"), listener(), 1);
       },
       {100, 300, 500, 700},
       plain},
      {"picture redrawn",
       [&] { return win::homePollArtChart(100, pictureItem(1, 1), listener(), 1, 300, true); },
       {100, 300},
       picture},
      {"picture in the feed",
       [&] { return win::homePollArtChart(100, pictureItem(1, 1), listener(), 1, 300, false); },
       {},
       picture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double t0 = h.runtime().nowMs();
    auto bars = named(*add(c.build()), "pollBar");
    auto at = [&](double ms) { h.advance(t0 + ms - h.runtime().nowMs()); };
    if (c.starts.empty()) {
      for (const auto& b : bars) EXPECT_EQ(b->width(), c.full);
      continue;
    }
    ASSERT_EQ(bars.size(), c.starts.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      SCOPED_TRACE(i);
      at(c.starts[i] - 20);
      EXPECT_EQ(bars[i]->width(), 2);
      at(c.starts[i] + 50);
      EXPECT_GT(bars[i]->width(), 2);
      EXPECT_LT(bars[i]->width(), c.full);
    }
    at(c.starts.back() + 620);
    for (const auto& b : bars) EXPECT_EQ(b->width(), c.full);
  }
}

// The form while the poll is open and not voted on here, or whenever isAlert is 1; otherwise
// the results at full width.
TEST_F(PollTest, APicturePollShowsItsFormOrItsResults) {
  struct Case {
    const char* st;
    bool voted;
    int isAlert;
    bool form;
  } cases[] = {
      {"Y", false, 0, true}, {"Y", true, 0, false}, {"N", false, 0, false},
      {"N", true, 1, true},  {"Y", true, 1, true},
  };
  cacheFile("k42.jpg");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.st) + (c.voted ? " voted" : "") + " isAlert " +
                 std::to_string(c.isAlert));
    globals().isAlert = c.isAlert;
    std::string markerPath = h.dirs().temporary + "/42.json";
    std::remove(markerPath.c_str());
    if (c.voted) loadsave::saveTable({{"read", 1}}, "42.json", BaseDir::Temporary);
    pictureCard(pictureItem(2, 2, c.st), 1, 100);
    EXPECT_EQ(named(content(), "pollArt").size(), c.form ? 1u : 0u);
    auto charts = named(content(), "pollArtChart");
    ASSERT_EQ(charts.size(), c.form ? 0u : 1u);
    if (!c.form) {
      for (double w : barWidths(static_cast<Group&>(*charts[0])))
        EXPECT_NEAR(w, (width() - 30) / 2, 1e-9);
    }
    while (content().numChildren()) content().removeChildAt(0);
  }
}

// A picture poll whose picture never arrived is placed by its slot's top and height and can be
// voted on; the results after the vote draw the picture again only when its file is there.
TEST_F(PollTest, APicturePollWithoutItsPictureCanBeVoted) {
  double top = 120, height = 300;
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "picture cached" : "no picture");
    if (cached) cacheFile("k42.jpg");
    Json item = pictureItem(4, 5);
    doc = {{"news", Json::array({item})}};
    add(win::homePollArt(top, item, listener(), 1, height));
    auto options = named(content(), "pollOption");
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0]->worldBounds().yMin, top + height - 128);
    EXPECT_EQ(named(content(), "pollButton")[0]->worldBounds().yMax, top + height - 27 + 22);
    tapOn(*options[1]);
    tapOn(*named(content(), "pollButton")[0]);
    ASSERT_EQ(named(content(), "pollArtChart").size(), 1u);
    EXPECT_TRUE(hasText(content(), "TOTAL VOTOS: 10"));
    auto redrawn = named(content(), "pollPicture");
    ASSERT_EQ(redrawn.size(), cached ? 1u : 0u);
    if (cached) {
      Bounds b = redrawn[0]->worldBounds();
      EXPECT_EQ(b.yMin, top);
      EXPECT_EQ(b.height(), height);
      EXPECT_EQ(b.width(), width() - globals().margin);
    }
    while (content().numChildren()) content().removeChildAt(0);
    std::remove((h.dirs().temporary + "/42.json").c_str());
  }
}

// An option text too tall for its narrow bar goes on one line, 4 inside the bar's outer end,
// with its percentage above that end.
TEST_F(PollTest, ATextTooTallForItsBarGoesOnOneLine) {
  const char* longText = "Una opción con un texto bastante largo";
  struct Case {
    const char* name;
    Json item;
    int narrow;  // 0 or 1: which option's bar is narrow
  } cases[] = {
      {"first", pictureItem(1, 99, "N", longText, "Luis"), 0},
      {"second", pictureItem(99, 1, "N", "Ana", longText), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = add(win::homePollArtChart(100, c.item, listener(), 1, 300, false));
    auto bars = named(*g, "pollBar");
    auto labels = named(*g, "pollOptionText");
    auto pcts = named(*g, "pollPercent");
    ASSERT_EQ(labels.size(), 2u);
    auto& narrow = static_cast<Text&>(*labels[static_cast<std::size_t>(c.narrow)]);
    EXPECT_EQ(narrow.wrapWidth(), 0);
    Bounds bar = bars[static_cast<std::size_t>(c.narrow)]->worldBounds();
    Bounds text = narrow.worldBounds();
    Bounds pct = pcts[static_cast<std::size_t>(c.narrow)]->worldBounds();
    if (c.narrow == 0) {
      EXPECT_EQ(text.xMin, bar.xMin + 4);
      EXPECT_EQ(pct.xMin, text.xMin);
    } else {
      EXPECT_EQ(text.xMax, bar.xMax - 4);
      EXPECT_EQ(pct.xMax, text.xMax);
    }
    EXPECT_EQ(pct.yMax, text.yMin + 5);
    auto& wide = static_cast<Text&>(*labels[static_cast<std::size_t>(1 - c.narrow)]);
    EXPECT_GT(wide.wrapWidth(), 0);
    g->remove();
  }
}

}  // namespace
}  // namespace korva::testing
