// The team page's builders on small documents, one table: the header styles, scores and times,
// home and away, the next game, the roster's notice and inactive players, the statistics' empty
// number, the advertisement, and what the page does with positions, sizes, fractions and codes
// that are out of place.
#include "kit/team/team_header.h"
#include "kit/team/team_lists.h"
#include "kit/team/team_summary.h"
#include "pictures.h"
#include "team_fixture.h"

namespace korva::testing {
namespace {

using Objects = std::vector<std::shared_ptr<DisplayObject>>;

// One row of the table. The edit runs before the page opens and may change the document or the
// globals; the check runs while the page is still shown.
struct Case {
  const char* what;
  std::function<void(Json&)> edit;
  std::function<void()> check;
};

// An object that is not a text gives an empty string, so the result keeps the length and order of
// the input.
std::vector<std::string> textsOf(const Objects& objs) {
  std::vector<std::string> out;
  for (const auto& o : objs)
    out.push_back(o->kind() == ObjectKind::Text ? static_cast<const Text&>(*o).text() : "");
  return out;
}

// The wedges of a ring: how many show, and the turn of the last (the 350 one).
struct Arc {
  int shown = 0;
  // Stays -1 while the last wedge is hidden, which no visible wedge's expected turn equals.
  double last = -1;
};

class TeamCases : public TeamTest {
 protected:
  // The shipped images are needed here: the last case expects a real logo file next to the neutral
  // one.
  TeamCases() : TeamTest(KORVA_RES_DIR) {}
  Objects objects(const std::string& name) { return named(name); }
  // Counts the visible wedges of one ring and reads where its last wedge stands. The ring index
  // must exist, since it is used without a check.
  Arc arc(int ring) {
    Arc a;
    auto wedges =
        namedIn(static_cast<const Group&>(*named("ring")[static_cast<std::size_t>(ring)]), "wedge");
    EXPECT_EQ(wedges.size(), 36u);
    for (std::size_t k = 0; k < wedges.size(); ++k) {
      if (!wedges[k]->visible) continue;
      ++a.shown;
      // The last wedge is left out of this check because it closes the arc wherever that ends. At
      // a share of 50, 18 wedges show: 17 at their own tens of degrees and the last at 170 instead
      // of 350.
      if (k + 1 < wedges.size()) {
        EXPECT_EQ(wedges[k]->rotation, 10.0 * static_cast<double>(k));
      }
    }
    if (wedges.back()->visible) a.last = wedges.back()->rotation;
    return a;
  }
  std::vector<std::string> values() { return textsOf(named("value")); }
  std::vector<std::string> requested() { return requests(); }
  // Whether the case asked for the picture.
  bool asked(const std::string& picture) {
    // The request log runs on through the whole table, so the search starts at this case's first
    // request. A picture taken from the cache of an earlier case makes no request and gives false.
    auto r = requests();
    return std::find(r.begin() + static_cast<long>(firstRequest), r.end(),
                     kBase + "/files/fotos/" + picture) != r.end();
  }
  std::size_t firstRequest = 0;
};

// All cases share one fixture and one app, in table order. The lambdas are written inside the test
// body so that they can capture it and use its protected helpers.
TEST_F(TeamCases, EachDocumentShowsAsAFanExpects) {
  const Case cases[] = {
      {"style 1 has no watermarks", [](Json&) { globals().animformat = 1; },
       [this] { EXPECT_TRUE(objects("watermark").empty()); }},
      {"style 2 drifts the name in capitals and the nickname",
       [](Json&) { globals().animformat = 2; },
       [this] {
         auto marks = objects("watermark");
         // The accented letter has to be raised too: Cóndores becomes CÓNDORES.
         EXPECT_EQ(textsOf(marks), (std::vector<std::string>{"CÓNDORES", "Río Claro"}));
         EXPECT_EQ(static_cast<const Text&>(*marks[0]).font(), fonts::kDisplay);
         EXPECT_EQ(marks[0]->alpha, 0.08);
         EXPECT_EQ(marks[1]->alpha, 0.12);
         EXPECT_EQ(marks[1]->worldBounds().yMax, 189);
         h.advance(2000);
         EXPECT_GT(marks[0]->x, 0) << "drifting to the right";
       }},
      {"another header style gives style 1", [](Json&) { globals().animformat = 7; },
       [this] {
         // Missing watermarks would also fit a header that drew nothing, so the stripes and the
         // back object are counted as well.
         EXPECT_TRUE(objects("watermark").empty());
         EXPECT_EQ(objects("stripe").size(), 8u);
         EXPECT_EQ(objects("back").size(), 1u);
       }},
      {"a long name keeps to two lines above the record and the coach",
       [](Json& d) { d["descrip"] = "Club Atlético y Deportivo de los Tiburones de Bahía Azul"; },
       [this] {
         const auto& name = static_cast<const Text&>(*objects("name")[0]);
         EXPECT_TRUE(name.ellipsized());
         // However the name is cut, at least 15 units stay free between the record's bottom and
         // the coach's top.
         EXPECT_LE(objects("record")[0]->worldBounds().yMax,
                   objects("coach")[0]->worldBounds().yMin - 15);
       }},
      {"scores visitor first, the time without a score, home marker, figures", [](Json&) {},
       [this] {
         // Game 1 has vs 70 and hs 80. Game 2 has 0 and 0, which counts as no score, so its time
         // stands there. Game 3 has 0 and 3: a single zero is still a score.
         EXPECT_EQ(textsOf(objects("score")),
                   (std::vector<std::string>{"70 - 80", "19:00", "0 - 3"}));
         std::vector<std::string> sn;
         for (const auto& g : objects("game")) sn.push_back(g->fieldText("sn"));
         // The field follows the same split: S where a score is shown, N where the time is.
         EXPECT_EQ(sn, (std::vector<std::string>{"S", "N", "S"}));
         auto marker = objects("home");
         ASSERT_EQ(marker.size(), 1u);  // only the game at home (h CON)
         EXPECT_EQ(TeamTest::centre(*marker[0]).y, TeamTest::centre(*objects("game")[1]).y);
         EXPECT_EQ(TeamTest::centre(*marker[0]).x, 375 - 9);
         EXPECT_EQ(textsOf(objects("day")), (std::vector<std::string>{"LUN", "MAR", "MIÉ"}));
         EXPECT_EQ(textsOf(objects("heading")),
                   (std::vector<std::string>{"RESULTADOS", "PRÓXIMOS JUEGOS"}));
         // The figures come from the last statistics row, the team's own: pct1, pct4 and pct5. The
         // player's 15.4 in the row before must not appear.
         EXPECT_EQ(values(), (std::vector<std::string>{"85.7", "50", "100"}));
         EXPECT_EQ(static_cast<const Text&>(*objects("value")[0]).font(), fonts::kScore);
         // pct4 of 50 lights half of the 36 wedges, ending at 170; pct5 of 100 lights them all.
         EXPECT_EQ(arc(0).shown, 18);
         EXPECT_EQ(arc(0).last, 170);
         EXPECT_EQ(arc(1).shown, 36);
         EXPECT_EQ(textsOf(objects("record")), std::vector<std::string>{"\n7 - 2"});
       }},
      {"two next games: the later one, away", [](Json&) {},
       [this] {
         // The index counts games from 1. Games 2 and 3 both carry n 1 and the later wins, and
         // since CON is the visitor there the opponent gets an @.
         EXPECT_EQ(globals().idxNext, 3);
         auto next = objects("next");
         EXPECT_EQ(textsOf(next), std::vector<std::string>{"12 DIC\n@ TOR"});
         EXPECT_EQ(static_cast<const Text&>(*next[0]).font(), fonts::kDisplay);
         EXPECT_EQ(next[0]->worldBounds().xMax, 375 - 10);
       }},
      {"a long date shrinks and the opponent's line stays",
       [](Json& d) { d["cal"][2]["f"] = "Miércoles 23 de diciembre de 2026"; },
       [this] {
         // The edit is made on the third game because that is the next one. The text must shrink
         // below 16 instead of being cut, with both lines kept whole.
         const auto& next = static_cast<const Text&>(*objects("next")[0]);
         EXPECT_FALSE(next.ellipsized());
         EXPECT_LT(next.fontSize(), 16);
         EXPECT_EQ(next.text(), "Miércoles 23 de diciembre de 2026\n@ TOR");
       }},
      {"the ring's wedges spread 0.182 of their reach, the labels clear of the values",
       [](Json&) {},
       [this] {
         auto wedges = namedIn(static_cast<const Group&>(*named("ring")[0]), "wedge");
         Bounds first = wedges[0]->worldBounds();  // turned to 0: straight up
         // At turn 0 the box is as wide as the wedge itself, while a slanted wedge would measure
         // wider. The reach is 1.06 x 36 = 38.16, so the width is about 6.945.
         EXPECT_NEAR(first.xMax - first.xMin, 0.182 * 1.06 * 36, 1e-6);
         auto labels = objects("label"), vals = objects("value");
         // The loop below indexes both lists together, so unequal lengths must end the check
         // first.
         ASSERT_EQ(labels.size(), vals.size());
         for (std::size_t i = 0; i < labels.size(); ++i)
           EXPECT_LE(static_cast<const Text&>(*labels[i]).worldInk().yMax,
                     static_cast<const Text&>(*vals[i]).worldInk().yMin);
       }},
      {"a home next game", [](Json& d) { d["cal"][2]["n"] = 0; },
       [this] {
         // With n cleared on game 3 the choice falls back to game 2, where CON is the home team:
         // vs replaces the @.
         EXPECT_EQ(globals().idxNext, 2);
         EXPECT_EQ(textsOf(objects("next")), std::vector<std::string>{"12 DIC\nvs ZEB"});
       }},
      {"no next game, no block",
       [](Json& d) {
         for (auto& g : d["cal"]) g["n"] = 0;
       },
       [this] {
         EXPECT_EQ(globals().idxNext, -1);
         EXPECT_TRUE(objects("next").empty());
         // The block's group is still created and found by name; it just has no children.
         EXPECT_EQ(static_cast<const Group&>(*objects("nextGame")[0]).numChildren(), 0u);
       }},
      {"roster: no notice, the inactive player dimmed and without a photo request", [](Json&) {},
       [this] {
         EXPECT_TRUE(objects("msg").empty());
         Group& roster = *page()->list(2);
         auto hash = find(roster, [](const DisplayObject& o) {
           return o.kind() == ObjectKind::Text && static_cast<const Text&>(o).text() == "#";
         });
         // The column heading is centred 15 below 468.5, the same top at which the advertisement
         // stands in its own case.
         EXPECT_EQ(TeamTest::centre(*hash[0]).y, 468.5 + 15);
         auto dim = find(roster, [](const DisplayObject& o) {
           return o.kind() == ObjectKind::Text && o.alpha == 0.3;
         });
         // The dimmed texts are found by their alpha alone, so this list also proves that nothing
         // of the active player is dimmed.
         EXPECT_EQ(textsOf(dim), (std::vector<std::string>{"17", "Leo", "Cuevas", "AP", "2.01"}));
         auto photos = pictures(roster);  // asked for, or taken from the cache of a case before
         ASSERT_EQ(photos.size(), 1u);
         EXPECT_EQ(photos[0]->fieldText("idx"), "1");
         EXPECT_FALSE(asked("p17.jpg"));
       }},
      {"roster notice in its colour", [](Json& d) { d["msg"] = "Baja: Leo Cuevas"; },
       [this] {
         auto msg = objects("msg");
         ASSERT_EQ(msg.size(), 1u);
         // These are the bytes of the document's cmsg, #f1c40f: f1 is 241, c4 is 196 and 0f is 15.
         EXPECT_EQ(msg[0]->fill.color, (Color{241 / 255.0, 196 / 255.0, 15 / 255.0, 1}));
       }},
      {"statistics: 999 is no number", [](Json&) {},
       [this] {
         // The team's row keeps its number object with an empty text, so there are still two
         // entries.
         EXPECT_EQ(textsOf(objects("num")), (std::vector<std::string>{"5", ""}));
       }},
      {"the advertisement above the first heading", [](Json& d) { d["ads"] = 1; },
       [this] {
         auto ad = objects("ad");
         ASSERT_EQ(ad.size(), 1u);
         EXPECT_EQ(ad[0]->worldBounds().yMin, 468.5);
         EXPECT_EQ(ad[0]->height(), 73);  // floor(100 x 345 / 640) + 20
         // Without an advertisement the first heading's centre is at 500.5, so the list moves down
         // by exactly the advertisement's height.
         EXPECT_EQ(TeamTest::centre(*objects("headingBand")[0]).y, 500.5 + 73);
         EXPECT_TRUE(asked("ad.png"));
       }},
      {"an advertisement of group 2 stands before the second heading only",
       [](Json& d) {
         d["ads"] = 1;
         d["adsOrder"] = "2";
       },
       [this] {
         auto ad = objects("ad");
         ASSERT_EQ(ad.size(), 1u);
         // From the first heading's centre, 64 leads to the game below it and 64 more to the
         // centre the second heading would have; 32 back up is that row's top, 596.5.
         EXPECT_EQ(ad[0]->worldBounds().yMin, 500.5 + 64 + 64 - 32);
         // The advertisement carries the number of game 1002, the first game of group 2.
         EXPECT_EQ(ad[0]->fieldText("nr"), "1002");
       }},
      {"an advertisement without a width: 20 high, no picture, still tapped",
       [](Json& d) {
         d["ads"] = 1;
         d["aw"] = 0;
       },
       [this] {
         auto ad = objects("ad");
         ASSERT_EQ(ad.size(), 1u);
         // With no width there is no ratio to scale by, and only the fixed 20 of the height is
         // left.
         EXPECT_EQ(ad[0]->height(), 20);
         EXPECT_FALSE(asked("ad.png"));
         tapOn(*ad[0]);
         EXPECT_EQ(h.native().opened, std::vector<std::string>{"https://sponsor.test/offer"});
       }},
      {"positions outside their lists give empty headings and labels",
       [](Json& d) {
         // Positions count from 1, so 0 and -1 lie before the lists and 99 after them. The text
         // "2" is read as a number, while 1.5 is neither cut nor rounded to a neighbour.
         Json pos = {0, -1, 99, "x", "2", 1.5, nullptr};
         d["cal"] = Json::array();
         for (std::size_t i = 0; i < pos.size(); ++i)
           d["cal"].push_back(teamGame(pos[i], pos[i], "CON", "ZEB", "0", "0", 0, "1"));
       },
       [this] {
         // Each game differs in group from the one before, so each gets its own heading, even an
         // empty one.
         EXPECT_EQ(textsOf(objects("heading")),
                   (std::vector<std::string>{"", "", "", "", "PRÓXIMOS JUEGOS", "", ""}));
         EXPECT_EQ(textsOf(objects("day")),
                   (std::vector<std::string>{"", "", "", "", "MAR", "", ""}));
       }},
      {"fractions clamped, not a number reads 0, a tiny share shows one wedge",
       [](Json& d) {
         d["stats"].back()["pct4"] = "1.4";
         d["stats"].back()["pct5"] = "abc";
       },
       [this] {
         // 1.4 percent of 36 wedges is about 0.5, and one is shown. It is the last wedge, turned
         // to 0, since that one closes the arc.
         EXPECT_EQ(arc(0).shown, 1);
         EXPECT_EQ(arc(0).last, 0);
         EXPECT_EQ(arc(1).shown, 0);
       }},
      {"a share above 100 is a full ring", [](Json& d) { d["stats"].back()["pct4"] = 150; },
       [this] {
         EXPECT_EQ(arc(0).shown, 36);
         EXPECT_EQ(arc(0).last, 350);
       }},
      {"no statistics: 0 and full rings", [](Json& d) { d["stats"] = Json::array(); },
       [this] {
         // Missing statistics differ from a share that reads as 0: the figures say 0 here, yet the
         // rings are full, where "abc" above lights no wedge.
         EXPECT_EQ(values(), (std::vector<std::string>{"0", "0", "0"}));
         EXPECT_EQ(arc(0).shown, 36);
         EXPECT_EQ(arc(1).shown, 36);
       }},
      {"games without two score texts, or no game record, have no score and open nothing",
       [](Json& d) {
         // Three ways to lack a score: both texts gone, only one gone, and an entry that is a
         // plain number instead of a record.
         d["cal"][0].erase("vs");
         d["cal"][0].erase("hs");
         d["cal"][1].erase("hs");
         d["cal"][2] = 7;
       },
       [this] {
         std::vector<std::string> sn;
         for (const auto& g : objects("game")) sn.push_back(g->fieldText("sn"));
         EXPECT_EQ(sn, (std::vector<std::string>{"N", "N", "N"}));
         EXPECT_EQ(textsOf(objects("score"))[0], "19:00");
         for (const auto& g : objects("game")) tapOn(*g);
         // Long enough for a 400 ms slide to end, so a tap that did open a screen would show in
         // the current scene.
         h.advance(500);
         EXPECT_EQ(h.runtime().scenes().current(), "scene_Team");
       }},
      {"codes that are no plain names show the neutral logo",
       [](Json& d) {
         d["ioc"] = "../../etc/passwd";
         d["cal"][0]["v"] = "a/b";
         d["cal"][0]["h"] = 7;
       },
       [this] {
         // A code with a slash or of another type must not become part of a file name, so the
         // neutral file stands in at both logo sizes.
         EXPECT_EQ(TeamTest::fileOf(*namedIn(*page()->header(), "logo")[0]), "256/XXX.png");
         auto logos = namedIn(*page()->list(1), "logo");
         EXPECT_EQ(TeamTest::fileOf(*logos[0]), "64/XXX.png");
         EXPECT_EQ(TeamTest::fileOf(*logos[1]), "64/XXX.png");
         // Logos run visitor then home in each game: the first two belong to the edited game, and
         // this one is the second game's visitor, whose ordinary code still gives its own file.
         EXPECT_EQ(TeamTest::fileOf(*logos[2]), "64/ZEB.png") << "a shipped logo";
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The style is a global that closeTeam leaves alone, so it is set back here, before the edit
    // that may choose another.
    globals().animformat = 1;
    Json doc = teamDocument();
    k.edit(doc);
    // closeTeam clears the routes, so the pictures and the document are served anew for each case,
    // and the document only after its edit.
    h.http().route("/files/fotos/", testing::kTinyPng);
    serve(doc);
    // Taken just before the page opens, so that asked() sees this case's requests only.
    firstRequest = requests().size();
    openTeam();
    ASSERT_NE(page()->header(), nullptr);
    // A failed ASSERT in a check returns from that lambda alone, so closeTeam still runs and the
    // next case starts from the starting screen.
    k.check();
    closeTeam();
  }
}

// Digits with points, dashes, colons, spaces or line breaks take the score face. One letter or
// sign such as % or @ is enough for the display face, and so is an empty text.
TEST(TeamFaces, DigitsTakeTheScoreFaceEverythingElseTheDisplayFace) {
  for (const char* s : {"85.7", "7 - 2", "\n10 - 3", "19:00"})
    EXPECT_EQ(win::figureFont(s), fonts::kScore) << s;
  for (const char* s : {"", "CÓNDORES", "@ ZEB", "3pt%", "12 DIC\nvs ZEB", "PRÓXIMOS JUEGOS"})
    EXPECT_EQ(win::figureFont(s), fonts::kDisplay) << s;
}

}  // namespace
}  // namespace korva::testing
