/*
 * Turns a folder of documents into an ordered list of shots, and cuts that list down for a quick
 * look or into parts for parallel workers. planGallery walks the route table and hands the
 * documents, read through Served, to the recipe of each scene, or makes one plain shot. A recipe
 * describes a shot as steps such as moving, tapping and waiting, and a shot marked `continues`
 * starts from the state its predecessor left. Order is therefore part of the plan:
 * firstOfEachScreen drops what follows from a dropped shot, and splitShots keeps such runs whole.
 * shotJson and shotFromJson carry shots through JSON.
 */
#include "tools/gallery_plan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "directives.h"
#include "kit/common/values.h"
#include "placeholders.h"
#include "platform/json_read.h"
#include "routing.h"
#include "screens/routes.h"
#include "tools/document_kinds.h"
#include "tools/editor_folder.h"
#include "tools/json_values.h"

namespace korva::tools {

namespace fs = std::filesystem;

// The keys must match those that shotFromJson reads; a new field of Shot has to be added to both
// or it is lost on the way through JSON.
Json shotJson(const Shot& s) {
  Json steps = Json::array();
  for (const Step& st : s.steps) steps.push_back(st.spec);
  return {{"id", s.id},
          {"title", s.title},
          {"group", s.group},
          {"scene", s.scene},
          {"steps", std::move(steps)},
          {"continues", s.continues},
          {"settleMs", s.settleMs},
          {"pages", s.pages},
          {"updateAlert", s.updateAlert}};
}

Shot shotFromJson(const Json& j) {
  Shot s;
  s.id = json::text(j, "id");
  s.title = json::text(j, "title");
  s.group = json::text(j, "group");
  s.scene = json::text(j, "scene");
  const Json& steps = json::at(j, "steps");
  // Anything but an array leaves the shot without steps.
  if (steps.is_array())
    for (const Json& st : steps) s.steps.push_back({st});
  s.continues = json::flag(j, "continues");
  s.settleMs = json::number(j, "settleMs");
  s.pages = static_cast<int>(json::number(j, "pages"));
  s.updateAlert = json::flag(j, "updateAlert");
  return s;
}

namespace {

// The documents as the demo server serves them: placeholders filled, directives expanded.
class Served {
 public:
  Served(fs::path root, std::chrono::sys_days today) : root_(std::move(root)) {
    fill_.base = "http://127.0.0.1";
    fill_.today = today;
  }
  // Returns a null value when the target does not resolve with status 200, is not a .json file,
  // cannot be read or does not parse. Callers therefore test the shape of what they get before
  // using it. Placeholders are filled before directives are expanded, and both use the same day.
  Json get(const std::string& target) const {
    demo::Resolution r = demo::resolveTarget(root_, target);
    std::string text;
    if (r.status != 200 || r.file.extension() != ".json" || !readText(r.file, text)) return Json();
    Json doc = parseJson(demo::expandDirectives(demo::fillPlaceholders(text, fill_), fill_.today));
    return doc.is_discarded() ? Json() : doc;
  }
  std::chrono::sys_days today() const { return fill_.today; }

 private:
  fs::path root_;
  demo::FillContext fill_;
};

Step moveTo(screens::SceneName scene, Json target = Json::object()) {
  return {{{"go", std::string(scene)}, {"target", std::move(target)}}};
}
// `times` repeats the tap within one step; calendarDays uses it to cross several days at once.
Step tap(Json fields, int times = 1) {
  return {{{"tap", std::move(fields)}, {"times", times}}};
}

// The fields not named here keep the defaults of Shot; callers set pages or settleMs on the result
// where they need more.
Shot plain(const std::string& id, const std::string& title, const std::string& group,
           screens::SceneName scene, Json target = Json::object()) {
  return {
      .id = id, .title = title, .group = group, .scene = scene, .steps = {moveTo(scene, target)}};
}

Json listTarget() {
  return {{"url", ""}, {"title", "TITULO"}};
}

// Returns a reference, so keep the document in a variable for as long as the result is used. The
// result need not be an array: callers check before they iterate.
const Json& list(const Json& doc, const char* key) {
  return win::member(doc, key);
}

// One side differing from "0" is enough: 3-0 counts, 0-0 does not.
bool scored(const Json& game) {
  return win::text(game, "hs") != "0" || win::text(game, "vs") != "0";
}

using Recipe = std::function<std::vector<Shot>(const Served&)>;

std::vector<Shot> home(const Served& docs) {
  Shot top{.id = "home",
           .title = "Home",
           .group = "Home",
           .scene = screens::scene::HomeV2,
           .steps = {moveTo(screens::scene::HomeV2)},
           .settleMs = 2600,
           .pages = 12};
  // Continues from the home shot, which may have paged far down, so it first scrolls back to the
  // top and closes the banners before it taps.
  Shot menu{
      .id = "menu",
      .title = "Side menu",
      .group = "Home",
      .scene = screens::scene::HomeV2,
      .steps = {{{{"scrollTop", true}}}, {{{"closeBanners", true}}}, {{{"tapText", "\uf0c9"}}}},
      .continues = true,
      .settleMs = 700};
  // A feed made for another version of the app brings every fan the update alert, once, five
  // seconds after the feed: its shot comes first, while the worker's app is fresh.
  const Json doc = docs.get("/app_krv4/home_jsonV24.asp");
  // A `ver` that is missing or not a string plans no alert.
  if (win::member(doc, "ver").is_string() && win::text(doc, "ver") != appVersion()) {
    // The 6500 ms outlast the five seconds after which the alert appears.
    Shot alert{.id = "update-alert",
               .title = "Update alert (ver \"" + win::text(doc, "ver") + "\")",
               .group = "Home",
               .scene = screens::scene::HomeV2,
               .steps = {moveTo(screens::scene::HomeV2)},
               .settleMs = 6500,
               .updateAlert = true};
    // `menu` has to follow `top` directly, because it continues from it.
    return {alert, top, menu};
  }
  return {top, menu};
}

// A list screen, top to bottom.
std::vector<Shot> lists(const std::string& id, const std::string& title, screens::SceneName s,
                        Json target = listTarget()) {
  // The result is a vector of one shot, so that it can serve as a whole recipe or, as in news, as
  // the start of a longer one.
  Shot shot = plain(id, title, "Lists", s, std::move(target));
  shot.pages = 8;
  return {shot};
}

// The news, then each category chosen in the panel, then each team's news as its team page
// opens them.
std::vector<Shot> news(const Served& docs) {
  Json all = listTarget();
  all["IOCfilter"] = "";
  std::vector<Shot> out = lists("news", "NOTICIAS", screens::scene::NewsV6, all);
  out[0].settleMs = 1500;
  Json doc = docs.get("/app_krv4/newsV6_json.asp");
  const Json& cats = list(doc, "cats");
  // Starts at the second category; the first gets no shot of its own. Ids and the tapped idx count
  // from one, so i = 1 gives "news-cat-2" and idx 2. Each shot opens the panel again, as it
  // continues from the one before.
  for (std::size_t i = 1; cats.is_array() && i < cats.size(); ++i) {
    const Json& c = cats[i];
    out.push_back({.id = "news-cat-" + std::to_string(i + 1),
                   .title = win::text(c, "name"),
                   .group = "Lists",
                   .scene = screens::scene::NewsV6,
                   .steps = {{{{"tapText", "\uf0c9"}}},
                             {{{"wait", 400}}},
                             tap({{"idx", static_cast<int>(i + 1)}})},
                   .continues = true,
                   .settleMs = 1800});
  }
  Json teams = docs.get("/app_krv4/teams_json.asp");
  // Anything but an array is replaced by an empty one, so the loop simply does not run.
  for (const Json& team : teams.is_array() ? teams : Json::array()) {
    std::string nr = win::text(team, "nr");
    Json page = docs.get("/app_krv4/team_json_2023.asp?team=" + nr);
    // Skips a team without a number or without news, which would otherwise give a shot of an empty
    // list.
    if (nr.empty() || !list(page, "news").is_array() || list(page, "news").empty()) continue;
    // Not marked `continues`: it begins with its own move to the team page and can run without the
    // shots before it. Its scene is still the news, so firstOfEachScreen counts it there.
    out.push_back(
        {.id = "news-team-" + nr,
         .title = win::text(page, "name"),
         .group = "Lists",
         .scene = screens::scene::NewsV6,
         .steps = {moveTo(screens::scene::Team, {{"url", ""}, {"title", "TITULO"}, {"team", nr}}),
                   {{{"wait", 600}}},
                   tap({{"tipo", "N"}})},
         .settleMs = 1500});
  }
  return out;
}

// A story once, whichever list names it first.
std::vector<Shot> stories(const Served& docs) {
  std::vector<Shot> out;
  std::set<std::string> seen;
  // The key of the address is a parameter because the home document keeps it under "surl" and the
  // list items under "url".
  auto add = [&](const Json& item, const std::string& surlKey) {
    std::string nr = win::text(item, "nr");
    // insert reports false for a number already present, so the first mention decides the title
    // and address of the story.
    if (nr.empty() || !seen.insert(nr).second) return;
    std::string title = win::text(item, "title");
    if (title.empty()) title = win::text(item, "descrip");
    out.push_back({.id = "story-" + nr,
                   .title = title,
                   .group = "Stories",
                   .scene = screens::scene::Web,
                   .steps = {{{{"story", nr}, {"surl", win::text(item, surlKey.c_str())}}}},
                   .settleMs = 1500});
  };
  Json homeDoc = docs.get("/app_krv4/home_jsonV24.asp");
  if (homeDoc.is_object()) add(homeDoc, "surl");
  for (const Json& item :
       list(homeDoc, "news").is_array() ? list(homeDoc, "news") : Json::array()) {
    // Of the home items only the kinds "N" and "Z" become stories; the items of the news document
    // below are taken whatever their kind.
    std::string kind = win::text(item, "tipo");
    if (kind == "N" || kind == "Z") add(item, "url");
  }
  Json news = docs.get("/app_krv4/newsV6_json.asp");
  if (list(news, "news").is_array())
    for (const Json& item : list(news, "news")) add(item, "url");
  return out;
}

// The days with games, reached with the date tab's arrows from the day the calendar opens on.
std::vector<Shot> calendarDays(const Served& docs) {
  Json cal = docs.get("/app_krv4/cal23_json.asp");
  const Json& months = list(cal, "all");
  if (!months.is_array() || months.empty()) return {};
  struct Day {
    std::string label;
    std::size_t games;
  };
  // All days of all months in one row, including those without games: each tap on an arrow moves
  // one day, so empty days count in the distance.
  std::vector<Day> days;
  std::vector<std::size_t> monthStart;
  for (const Json& m : months) {
    // Taken before the month's days are added, so it is the index of its first day: months of 31
    // and 28 days start at 0 and 31.
    monthStart.push_back(days.size());
    if (list(m, "days").is_array())
      for (const Json& d : list(m, "days"))
        days.push_back({win::text(d, "d"), list(d, "g").is_array() ? list(d, "g").size() : 0});
  }
  if (days.empty()) return {};
  // Arrival: the month of the first record's mesidx, the day `dia` (else today's).
  std::size_t month = static_cast<std::size_t>(
      std::clamp(win::number(months[0], "mesidx"), 1.0, static_cast<double>(months.size())));
  double dia = win::number(cal, "dia");
  if (dia <= 0) dia = static_cast<unsigned>(std::chrono::year_month_day(docs.today()).day());
  std::size_t monthDays = list(months[month - 1], "days").size();
  // Both numbers count from one and are clamped to what exists. With months of 31 and 28 days,
  // mesidx 2 and dia 30, the day becomes 28 and the index 31 + 28 - 1 = 58. The inner max keeps
  // the upper bound at 1 or more, as std::clamp needs for a month without days.
  std::size_t at = monthStart[month - 1] +
                   static_cast<std::size_t>(std::clamp(dia, 1.0, std::max(1.0, 1.0 * monthDays))) -
                   1;
  std::vector<Shot> out;
  // The day the calendar shows once the steps planned so far have run.
  std::size_t here = at;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (days[i].games == 0) continue;
    // The number in the id is the position in the whole calendar, not the day of the month. Only
    // the first shot moves to the scene; the later ones continue from it.
    Shot s{.id = "day-" + std::to_string(i + 1),
           .title = days[i].label,
           .group = "Calendar",
           .scene = screens::scene::Cal5,
           .continues = !out.empty(),
           .settleMs = 700};
    if (out.empty()) s.steps.push_back(moveTo(screens::scene::Cal5, listTarget()));
    // From day index 10 to 13 this is three taps forward. Going back can only happen on the first
    // shot, when games come before the arrival day; after it the indexes only rise.
    if (i > here) s.steps.push_back(tap({{"tipo", "N"}}, static_cast<int>(i - here)));
    if (i < here) s.steps.push_back(tap({{"tipo", "P"}}, static_cast<int>(here - i)));
    if (out.empty()) s.settleMs = 1400;
    here = i;
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<Shot> boxScores(const Served& docs) {
  std::vector<Shot> out;
  std::set<std::string> seen;
  auto add = [&](const Json& game) {
    std::string nr = win::text(game, "nr");
    // The number is recorded last, so a game still at 0-0 in the calendar does not block the same
    // game with a score in the home document.
    if (nr.empty() || !scored(game) || !seen.insert(nr).second) return;
    std::string title = win::text(game, "v") + " " + win::text(game, "vs") + " - " +
                        win::text(game, "hs") + " " + win::text(game, "h");
    Shot box = plain("box-" + nr, title, "Box scores", screens::scene::Box,
                     {{"url", ""}, {"title", "TITULO"}, {"nr", nr}});
    box.pages = 1;  // the second team's table
    out.push_back(std::move(box));
  };
  Json cal = docs.get("/app_krv4/cal23_json.asp");
  // Each level is checked to be an array before it is walked, so a month or day without its list
  // is passed over.
  if (list(cal, "all").is_array())
    for (const Json& m : list(cal, "all"))
      if (list(m, "days").is_array())
        for (const Json& d : list(m, "days"))
          if (list(d, "g").is_array())
            for (const Json& g : list(d, "g")) add(g);
  Json homeDoc = docs.get("/app_krv4/home_jsonV24.asp");
  if (list(homeDoc, "cal").is_array())
    for (const Json& g : list(homeDoc, "cal")) add(g);
  return out;
}

// Three shots per team: the first opens the page, and the two tabs continue from it and must stay
// right behind it.
std::vector<Shot> teamPages(const Served& docs) {
  std::vector<Shot> out;
  Json teams = docs.get("/app_krv4/teams_json.asp");
  if (!teams.is_array()) return out;
  for (const Json& team : teams) {
    std::string nr = win::text(team, "nr"), name = win::text(team, "descrip");
    if (nr.empty()) continue;
    std::string id = "team-" + nr;
    out.push_back(
        {.id = id,
         .title = name + " · JUEGOS",
         .group = "Team pages",
         .scene = screens::scene::Team,
         .steps = {moveTo(screens::scene::Team, {{"url", ""}, {"title", "TITULO"}, {"team", nr}})},
         .settleMs = 1500,
         .pages = 1});
    const char* tabs[] = {"ROSTER", "STATS"};
    // The tab numbers are the idx values to tap, hence the offset of 2 into `tabs`. Scrolling to
    // the top comes first because the shot before may have paged down. The ids extend the team's
    // id, by which firstOfEachScreen knows them as parts of the same page.
    for (int tab = 2; tab <= 3; ++tab)
      out.push_back({.id = id + "-" + (tab == 2 ? "roster" : "stats"),
                     .title = name + " · " + tabs[tab - 2],
                     .group = "Team pages",
                     .scene = screens::scene::Team,
                     .steps = {{{{"scrollTop", true}}}, tap({{"tipo", "T"}, {"idx", tab}})},
                     .continues = true,
                     .settleMs = 500,
                     .pages = tab == 2 ? 1 : 0});
  }
  return out;
}

// How each screen of the route table is reached; a screen without a recipe gets one plain shot.
const std::vector<std::pair<screens::SceneName, Recipe>>& recipes() {
  using namespace screens;
  // Built on the first call and kept, so the returned reference stays valid. The order of the
  // entries does not matter: planGallery looks scenes up by name and takes the order from the
  // route table.
  static const std::vector<std::pair<SceneName, Recipe>> table{
      {scene::HomeV2, home},
      {scene::NewsV6, news},
      {scene::Playlist, [](const Served&) { return lists("videos", "VIDEOS", scene::Playlist); }},
      {scene::Standing,
       [](const Served&) { return lists("standings", "POSICIONES", scene::Standing); }},
      {scene::Leaders, [](const Served&) { return lists("leaders", "LIDERES", scene::Leaders); }},
      {scene::TeamsV2, [](const Served&) { return lists("teams", "EQUIPOS", scene::TeamsV2); }},
      {scene::Live,
       [](const Served&) {
         return lists("live", "EN VIVO", scene::Live, {{"url", ""}, {"title", "EN VIVO"}});
       }},
      {scene::Ticket, [](const Served&) { return lists("tickets", "TICKETS", scene::Ticket); }},
      {scene::Web, stories},
      {scene::Cal5, calendarDays},
      {scene::Box, boxScores},
      {scene::Team, teamPages},
      {scene::Config,
       [](const Served&) {
         Shot s = plain("settings", "NOTIFICACIONES", "Settings", scene::Config, listTarget());
         s.settleMs = 4700;  // the hints of the first visits fade after four seconds
         return std::vector<Shot>{s};
       }},
  };
  return table;
}

}  // namespace

std::vector<Shot> planGallery(const fs::path& root, std::chrono::sys_days today) {
  Served docs(root, today);
  std::vector<Shot> out;
  for (const screens::Route& route : screens::routeTable()) {
    const auto& table = recipes();
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const auto& r) { return r.first == route.name.value; });
    // The plain shot is only for a scene without a recipe. A recipe that finds nothing, such as a
    // calendar without days, adds no shots at all.
    std::vector<Shot> shots = it != table.end()
                                  ? it->second(docs)
                                  : std::vector<Shot>{plain(route.name.value, route.name.value,
                                                            "Other screens", route.name)};
    for (Shot& s : shots) out.push_back(std::move(s));
  }
  return out;
}

std::vector<Shot> firstOfEachScreen(const std::vector<Shot>& shots, int perScreen) {
  // Zero or a negative number means no limit.
  if (perScreen <= 0) return shots;
  std::vector<Shot> out;
  std::map<std::string, int> taken;
  bool keeping = false;
  std::string head;
  for (const Shot& s : shots) {
    // A shot that goes on from another is a part of it (a tab, a page further down) when its
    // id extends the other's, else a screen of its own (the next day of the calendar).
    if (s.updateAlert) {
      out.push_back(s);  // a state of the home screen, beside its own shots
      continue;
    }
    // A shot that starts afresh opens a new run: later continuing shots are compared with its id
    // and share its fate.
    if (!s.continues) {
      head = s.id;
      // The count rises even when the shot is dropped, which does no harm since it only has to
      // stay above the limit.
      keeping = ++taken[s.scene] <= perScreen;
    } else if (s.id.rfind(head + "-", 0) != 0) {
      // The added dash keeps "day-1" from claiming "day-12". With a limit of 2, the calendar's
      // first two days are kept and the third is dropped; `keeping` then stays false for the days
      // after it, whose steps start from the dropped one.
      keeping = keeping && ++taken[s.scene] <= perScreen;
    }
    if (keeping) out.push_back(s);
  }
  return out;
}

// Deals out whole runs in order, so a part can be larger than the average and there can be fewer
// parts than asked for; no shots give no parts.
std::vector<std::vector<Shot>> splitShots(const std::vector<Shot>& shots, int parts) {
  // Runs of shots that belong together.
  std::vector<std::vector<Shot>> runs;
  for (const Shot& s : shots) {
    // The second condition gives the first shot a run even if it is marked `continues`.
    if (!s.continues || runs.empty()) runs.emplace_back();
    runs.back().push_back(s);
  }
  // Also prevents a division by zero below.
  parts = std::max(1, parts);
  std::size_t total = shots.size();
  // Rounds up: 10 shots in 4 parts give 3 per part.
  std::size_t per = (total + static_cast<std::size_t>(parts) - 1) / static_cast<std::size_t>(parts);
  std::vector<std::vector<Shot>> out;
  for (auto& run : runs) {
    // A new part opens once the last one has reached `per`, and the final allowed part takes all
    // that remains. Runs of 5, 1 and 1 shots in 3 parts have `per` 3 and give parts of 5 and 2.
    if (out.empty() || (out.back().size() >= per && static_cast<int>(out.size()) < parts))
      out.emplace_back();
    for (Shot& s : run) out.back().push_back(std::move(s));
  }
  return out;
}

}  // namespace korva::tools
