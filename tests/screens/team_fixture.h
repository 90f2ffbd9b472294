// The team page on the headless platform: a small team document, the page opened through the
// route table, and searches of what it drew by the names the builders give.
#pragma once

#include "screen_fixture.h"
#include "screens/scene_Team.h"

namespace korva::testing {

inline Json teamGame(const Json& grupo, const Json& d, const std::string& v, const std::string& h,
                     const std::string& vs, const std::string& hs, int n, const std::string& nr) {
  return {{"grupo", grupo}, {"d", d},   {"f", "12 DIC"}, {"t", "19:00"}, {"v", v},
          {"h", h},         {"vs", vs}, {"hs", hs},      {"n", n},       {"nr", nr}};
}

// A team of the code CON with three games: a result away at ZEB, a home game to come (n 1) and
// a game at TOR with the score 0 - 3 (n 1 too, so the later one is the next game); one active
// player with a photo and one inactive without; two statistics rows, the last the team's own.
inline Json teamDocument() {
  return {
      {"nr", "6"},
      {"descrip", "Cóndores de la Sierra"},
      {"name", "Cóndores"},
      {"nick2", "Río Claro"},
      {"ioc", "CON"},
      {"color", "#00ff00"},
      {"win", "7"},
      {"lose", "2"},
      {"coach", "Ana Ríos"},
      {"stats",
       {{{"grupo", "A"},
         {"num", "5"},
         {"name", "Víctor Valdés"},
         {"jj", "9"},
         {"pts", "139"},
         {"pct1", "15.4"},
         {"reb", "38"},
         {"pct2", "4.2"},
         {"ast", "30"},
         {"pct3", "3.3"}},
        {{"grupo", "A"},
         {"num", "999"},
         {"name", "TOTAL EQUIPO"},
         {"jj", "9"},
         {"pts", "771"},
         {"pct1", "85.7"},
         {"reb", "340"},
         {"pct2", "37.8"},
         {"ast", "167"},
         {"pct3", "18.6"},
         {"pct4", "50"},
         {"pct5", "100"}}}},
      {"roster",
       {{{"grupo", "A"},
         {"st", 1},
         {"n", "Félix"},
         {"a", "Campos"},
         {"num", "15"},
         {"pos", "B"},
         {"alt", "1.88"},
         {"img", "p15.jpg"},
         {"ww", 96},
         {"hh", 96}},
        {{"grupo", "A"},
         {"st", 0},
         {"n", "Leo"},
         {"a", "Cuevas"},
         {"num", "17"},
         {"pos", "AP"},
         {"alt", "2.01"},
         {"img", "p17.jpg"},
         {"ww", 0},
         {"hh", 0}}}},
      {"msg", ""},
      {"cmsg", "#f1c40f"},
      {"cal",
       {teamGame(1, 1, "CON", "ZEB", "70", "80", 0, "1001"),
        teamGame(2, 2, "ZEB", "CON", "0", "0", 1, "1002"),
        teamGame(2, 3, "CON", "TOR", "0", "3", 1, "1003")}},
      {"grupo", {"RESULTADOS", "PRÓXIMOS JUEGOS"}},
      {"dias", {"LUN", "MAR", "MIÉ"}},
      {"news",
       {{{"nr", "106"},
         {"url", "https://league.test/106"},
         {"img", "n106.jpg"},
         {"ww", 640},
         {"hh", 360},
         {"head", "CRÓNICA"},
         {"title", "Los Cóndores ganan"}}}},
      {"ads", 0},
      {"adsOrder", 1},
      {"adsImg", "ad.png"},
      {"aw", 640},
      {"ah", 100},
      {"aurl", "https://sponsor.test/offer"},
  };
}

class TeamTest : public ScreenTest {
 protected:
  TeamTest() = default;
  explicit TeamTest(const std::string& resourceDir) : ScreenTest(resourceDir) {}

  void serve(const Json& doc) { serveBody(doc.dump()); }
  void serveBody(const std::string& body) { h.http().route("/app_krv4/team_json_2023.asp", body); }
  // Opens the page of team `team` from the starting screen.
  void openTeam(const std::string& team = "6") {
    globals().team = team;
    open("scene_Team");
  }
  // Back to the starting screen with the page removed, for the next case of a table.
  void closeTeam() {
    h.runtime().scenes().moveTo("test_Start");
    h.runtime().scenes().remove("scene_Team");
    h.frames(2);
    h.runtime().tweens().cancelAll();
    h.http().clearRoutes();
  }
  screens::scene_Team* page() {
    return dynamic_cast<screens::scene_Team*>(h.runtime().scenes().get("scene_Team"));
  }
  Group& view() { return page()->view(); }
  // The objects of the page named `name`, in drawing order.
  std::vector<std::shared_ptr<DisplayObject>> named(const std::string& name) {
    return find(view(), [&](const DisplayObject& o) { return o.name == name; });
  }
  std::vector<std::shared_ptr<DisplayObject>> namedIn(const Group& g, const std::string& name) {
    return find(g, [&](const DisplayObject& o) { return o.name == name; });
  }
  static Point centre(const DisplayObject& o) {
    Bounds b = o.worldBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  static std::string textOf(const DisplayObject& o) {
    return o.kind() == ObjectKind::Text ? static_cast<const Text&>(o).text() : "";
  }
  static std::string fileOf(const DisplayObject& o) {
    return o.kind() == ObjectKind::Image ? static_cast<const Image&>(o).file : "";
  }
  double scrollHeight() { return page()->scrollView()->scrollHeight(); }
};

}  // namespace korva::testing
