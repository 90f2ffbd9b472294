// What the polls show: percentages and bars (a total of 0 included), the bars' growth, which
// form a picture poll shows, a picture poll whose picture is missing, and option texts too tall
// for their bar.
#include "app/loadsave.h"
#include "kit/common/values.h"
#include "kit/home/home_poll.h"
#include "kit/home/home_poll_art.h"
#include "kit/home/home_poll_parts.h"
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
// with its percentage above that end, shortened to stay on the screen and clear of the other
// option's text; with no votes at all each text stands in its half of the row.
TEST_F(PollTest, ResultTextsStayOnTheScreenAndClearOfEachOther) {
  const char* longText = "Una opción con un texto bastante largo";
  const char* longer =
      "Una opción con un texto tan largo que no cabe en ninguna barra del resultado";
  struct Case {
    const char* name;
    Json item;
    int oneLine;  // -1 none, 0 or 1: which option goes on one line, 2: both
  } cases[] = {
      {"first", pictureItem(1, 99, "N", longText, "Luis"), 0},
      {"second", pictureItem(99, 1, "N", "Ana", longText), 1},
      {"both", pictureItem(50, 50, "N", longer, longer), 2},
      {"first beside a long second", pictureItem(1, 99, "N", longer, longText), 0},
      {"no votes", pictureItem(0, 0, "N", longText, longText), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = add(win::homePollArtChart(100, c.item, listener(), 1, 300, false));
    auto bars = named(*g, "pollBar");
    auto labels = named(*g, "pollOptionText");
    auto pcts = named(*g, "pollPercent");
    ASSERT_EQ(labels.size(), 2u);
    Bounds ink[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& label = static_cast<const Text&>(*labels[i]);
      ink[i] = label.worldInk();
      EXPECT_GE(ink[i].xMin, 0) << i;
      EXPECT_LE(ink[i].xMax, width()) << i;
      EXPECT_LE(pcts[i]->worldBounds().yMax, label.worldBounds().yMin + 5 + 0.01) << i;
      bool oneLine = c.oneLine == static_cast<int>(i) || c.oneLine == 2;
      EXPECT_EQ(label.maxLines() == 1, oneLine) << i;
      if (!oneLine) continue;
      Bounds bar = bars[i]->worldBounds();
      Bounds box = label.worldBounds();
      Bounds pct = static_cast<const Text&>(*pcts[i]).worldInk();
      if (i == 0) {
        EXPECT_EQ(box.xMin, bar.xMin + 4);
        EXPECT_NEAR(pct.xMin, ink[i].xMin, 0.01);
      } else {
        EXPECT_EQ(box.xMax, bar.xMax - 4);
        EXPECT_NEAR(pct.xMax, ink[i].xMax, 0.01);
      }
    }
    EXPECT_FALSE(ink[0].intersects(ink[1]));
    EXPECT_LT(ink[0].xMax, ink[1].xMin);
    g->remove();
  }
}

// The plain poll's options wrap inside the screen; the picture poll's deadline text ends
// before "VOTAR" wherever it starts.
TEST_F(PollTest, FormTextsStayInsideTheScreenAndClearOfTheVoteButton) {
  std::string longOption(120, 'x');
  for (std::size_t i = 10; i < longOption.size(); i += 11) longOption[i] = ' ';
  Json plain = plainItem({1, 2, 3, 0}, longOption.c_str());
  auto form = add(win::homePoll(100, plain, listener(), 1));
  for (const std::string& t : {longOption, std::string("Toros")}) {
    auto shown = find(*form, [&](const DisplayObject& o) {
      return o.kind() == ObjectKind::Text && static_cast<const Text&>(o).text() == t;
    });
    ASSERT_EQ(shown.size(), 1u) << t;
    Bounds ink = static_cast<const Text&>(*shown[0]).worldInk();
    EXPECT_EQ(shown[0]->worldBounds().xMin, 54);
    EXPECT_LE(ink.xMax, width() - 5) << t;
  }
  form->remove();

  Json picture = pictureItem(1, 2);
  picture["exp"] = "Votaciones abiertas hasta el domingo 28 de diciembre a medianoche";
  auto art = add(win::homePollArt(100, picture, listener(), 1, 300));
  const Text* exp = nullptr;
  const Text* votar = nullptr;
  for (const auto& o :
       find(*art, [](const DisplayObject& o) { return o.kind() == ObjectKind::Text; })) {
    const auto& t = static_cast<const Text&>(*o);
    if (t.text() == picture["exp"]) exp = &t;
    if (t.text() == "VOTAR") votar = &t;
  }
  ASSERT_TRUE(exp && votar);
  EXPECT_EQ(exp->worldBounds().xMin, 15);
  EXPECT_FALSE(exp->worldInk().intersects(votar->worldInk()));
  EXPECT_LT(exp->worldInk().xMax, width() / 2 - width() / 8);
}

}  // namespace
}  // namespace korva::testing
