// What the gallery shows: every screen of the route table that the documents of a folder make
// reachable (each list, each story, each day with games, each box score, each team page with its
// tabs, ...), each as a shot with the steps that lead to it from the home screen.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/types.h"

namespace korva::tools {

// One step towards a shot. As JSON, one of:
//   {"go": SCENE, "target": {"team": "3", ...}}  a move (no effect) with the target fields
//   {"story": NR, "surl": URL}                   a story of the content service in the web page
//   {"tap": {"tipo": "T", "idx": 2}, "times": N} taps on the front-most object with those fields
//   {"tapText": TEXT}                            a tap on a text on screen
//   {"closeBanners": true}                       taps on the close mark of every banner
//   {"scrollTop": true}                          the screen's list back at its top
//   {"wait": MS}
struct Step {
  Json spec;
};

struct Shot {
  std::string id;     // file name of the shot, without extension: "team-3-roster"
  std::string title;  // "Cebras de Valdoria · ROSTER"
  std::string group;  // the screen it shows: "Team pages"
  std::string scene;  // the scene it ends on
  std::vector<Step> steps;
  bool continues = false;  // goes on from the previous shot instead of from the home screen
  double settleMs = 1200;  // time for the screen to load and its animations to end
  int pages = 0;           // above 0: after the shot, one more a screen further down, up to this
  // The update alert that a home document of another version brings shows in this shot only;
  // every other shot closes it, as it is no part of their screen.
  bool updateAlert = false;
};

Json shotJson(const Shot& shot);
Shot shotFromJson(const Json& j);

// The shots for a folder, in gallery order. `today` is the day the documents' dates follow.
std::vector<Shot> planGallery(const std::filesystem::path& root, std::chrono::sys_days today);

// At most `perScreen` shots of each screen (with the shots that go on from them); all when 0.
std::vector<Shot> firstOfEachScreen(const std::vector<Shot>& shots, int perScreen);

// Shots split into at most `parts` runs of about equal length; a shot that continues stays
// with the shot before it.
std::vector<std::vector<Shot>> splitShots(const std::vector<Shot>& shots, int parts);

}  // namespace korva::tools
