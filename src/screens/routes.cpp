/*
 * Turns codes from menus, notifications and web pages into moves between screens, and supplies the
 * makers that build those screens. Moves end in go(), which passes the target through the shared
 * globals, so a field that is not set keeps what an earlier move left there. Menu and notification
 * codes are looked up in static tables, and a code without a row does nothing. Targets for the
 * browser or the video player bypass go() and leave those globals alone. Registration walks the
 * route table and gives the scene manager one maker for each screen.
 */
#include "screens/routes.h"

#include <algorithm>

#include "app/globals.h"
#include "app/service.h"
#include "kit/common/links.h"
#include "kit/common/values.h"
#include "kit/home/home_menu.h"
#include "platform/runtime.h"
#include "screens/sceneNewsV6.h"
#include "screens/sceneWeb.h"
#include "screens/scene_Box.h"
#include "screens/scene_Cal5.h"
#include "screens/scene_Config.h"
#include "screens/scene_HomeV2.h"
#include "screens/scene_Leaders.h"
#include "screens/scene_Live.h"
#include "screens/scene_Playlist.h"
#include "screens/scene_Standing.h"
#include "screens/scene_Team.h"
#include "screens/scene_TeamsV2.h"
#include "screens/scene_Ticket.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

// An empty string is a value and clears the field; only an unset optional leaves it alone.
void write(std::string& field, const std::optional<std::string>& value) {
  if (value) field = *value;
}

}  // namespace

// The globals are written before the move because a screen reads them while it is being created,
// as the news screen does for its address and title. They stay written when the move is refused.
bool go(SceneName to, const Target& t, Effect effect, double ms) {
  Globals& g = globals();
  write(g.url, t.url);
  write(g.title, t.title);
  write(g.surl, t.surl);
  write(g.nr, t.nr);
  write(g.lv, t.lv);
  write(g.team, t.team);
  write(g.IOCfilter, t.IOCfilter);
  write(g.IOCname, t.IOCname);
  return rt().scenes().moveTo(to, effect, ms);
}

bool openStory(const std::string& nr, const std::string& surl, DisplayObject* transparentFirst) {
  if (transparentFirst) transparentFirst->alpha = 0;
  return go(scene::Web, {.url = service::storyUrl(nr), .title = "KORVA", .surl = surl});
}

bool openBox(const std::string& nr, bool live, const Target& more) {
  // `nr` and `lv` are set after the copy, so they win over any values in `more`, whose other
  // fields pass through unchanged.
  Target t = more;
  t.nr = nr;
  t.lv = live ? "Y" : "N";
  return go(scene::Box, t);
}

// --- the app's scheme -----------------------------------------------------------------------

bool openAppCall(const std::string& address) {
  constexpr std::string_view kScheme = "appcall://";
  std::size_t at = address.find(kScheme);
  // With the scheme at position 0, the target starts at position 10, the scheme's length. Once the
  // scheme is found the result is true, even if openAppTarget() then ignores the target, so true
  // means recognised, not opened.
  if (at == std::string::npos) return false;
  openAppTarget(address.substr(at + kScheme.size()));
  return true;
}

void openAppTarget(const std::string& target) {
  if (!win::isWebAddress(target)) {
    rt().log("note", {{"ignored", target}, {"reason", "an app link leads only to http or https"}});
    return;
  }
  // The match is case-sensitive and may fall anywhere in the target, not just at its end.
  if (target.find(".mp4") != std::string::npos)
    win::playWeb(target);
  else
    win::openWeb(target);
}

SocialLinks socialLinks(const Settings& s) {
  return {s.twitter, s.facebook, s.instagram, s.youtube};
}

void openSocial(const SocialLinks& links, int n) {
  // Number 0 also ends here, which is what fclickMenuAction() passes for an "S" row without a menu
  // entry. A valid number is one above its array index, so 4 reads index 3.
  if (n < 1 || n > 4) return;
  const std::string& url = links[static_cast<std::size_t>(n - 1)];
  if (!url.empty()) rt().openUrl(url);
}

// --- the side menu ------------------------------------------------------------------------------

const std::vector<MenuRoute>& menuRoutes() {
  static const std::vector<MenuRoute> table{
      {.tipo = "NOT", .to = scene::NewsV6, .clearsTeamFilter = true},
      {.tipo = "VID", .to = scene::Playlist},
      {.tipo = "CAL3", .to = scene::Cal5},
      {.tipo = "POS", .to = scene::Standing},
      {.tipo = "LID", .to = scene::Leaders},
      {.tipo = "EQU", .to = scene::TeamsV2},
      {.tipo = "XXX", .to = scene::Live, .titleFromRow = true},
      {.tipo = "TIK", .to = scene::Ticket},
      {.tipo = "SET", .to = scene::Config},
  };
  return table;
}

void fclickMenuAction(const std::string& tipo, int row, const SocialLinks& links) {
  const auto& entries = win::amenu();
  // Rows count from 1: with nine entries, row 9 reads index 8, while rows 0 and 10 give null. A
  // null entry doesn't stop a move, since only the social number and the title taken from the row
  // depend on it.
  const win::MenuEntry* entry = row >= 1 && static_cast<std::size_t>(row) <= entries.size()
                                    ? &entries[static_cast<std::size_t>(row - 1)]
                                    : nullptr;
  // Social rows are handled before the lookup because they open a link, not a scene, and so have
  // no row in the route table.
  if (tipo == "S") {
    openSocial(links, entry ? entry->idx : 0);
    return;
  }
  const auto& routes = menuRoutes();
  auto it = std::find_if(routes.begin(), routes.end(),
                         [&](const MenuRoute& r) { return r.tipo == tipo; });
  if (it == routes.end()) return;
  Target t{.url = "", .title = "TITULO"};
  if (it->titleFromRow) t.title = entry ? entry->descrip : "EN VIVO";
  // Routes without this flag leave the filter unset in the target, so the one in globals survives
  // the move.
  if (it->clearsTeamFilter) t.IOCfilter = "";
  go(it->to, t);
}

// --- in-app notifications ---------------------------------------------------------------------

namespace {

struct NotificationRoute {
  std::string_view type;
  // A plain function pointer, so a handler can't capture anything: whatever it needs must come
  // from its two arguments or from globals.
  void (*open)(const std::string& param, const Json& homeDocument);
};

// Built on the first call and kept for the whole run. Codes are compared whole, and
// openNotificationType() runs the first row that matches, so a second row with the same code would
// never be reached.
const std::vector<NotificationRoute>& notificationRoutes() {
  static const std::vector<NotificationRoute> table{
      {"CALEN",
       [](const std::string&, const Json&) { go(scene::Cal5, {.url = "", .title = "TITULO"}); }},
      {"TEAMS", [](const std::string& p,
                   const Json&) { go(scene::Team, {.url = "", .title = "TITULO", .team = p}); }},
      {"VIDEO", [](const std::string& p,
                   const Json&) { go(scene::Playlist, {.url = p, .title = "TITULO"}); }},
      // League-wide news: no team filter or team title left from the last team page visited.
      {"NEWS1",
       [](const std::string& p, const Json&) {
         go(scene::NewsV6, {.url = p, .title = "TITULO", .IOCfilter = "", .IOCname = ""});
       }},
      {"HTML1",
       [](const std::string& p, const Json& doc) {
         // A page with no link of its own to share: the share button stays hidden.
         go(scene::Web, {.url = service::sisterPageUrl(globals().lang, p),
                         .title = win::text(doc, "head"),
                         .surl = ""});
       }},
      {"NEWSW", [](const std::string& p, const Json&) { openStory(p, ""); }},
      {"BOXSC", [](const std::string& p,
                   const Json&) { openBox(p, false, {.url = p, .title = globals().notifHead}); }},
      {"URL01", [](const std::string& p, const Json&) { win::openInSheet(p); }},
      {"VID01", [](const std::string& p, const Json&) { win::playWeb(p); }},
  };
  return table;
}

}  // namespace

void openNotificationType(const std::string& type, const std::string& param,
                          const Json& homeDocument) {
  // "BLOGS", "SECTI", "BIDS1" and "HERO1" lead to sections, screens and a hero action that this
  // app does not have: nothing happens for them, as for any other type not in the table.
  for (const auto& r : notificationRoutes())
    if (r.type == type) return r.open(param, homeDocument);
}

const std::vector<std::string_view>& notificationTypes() {
  static const std::vector<std::string_view> types = [] {
    // Derived from the route table, so a new row there appears here without a second list to
    // maintain. The views point at string literals and stay valid.
    std::vector<std::string_view> v;
    for (const auto& r : notificationRoutes()) v.push_back(r.type);
    return v;
  }();
  return types;
}

// --- the screens ----------------------------------------------------------------------------

const std::vector<SceneName>& homeRemovals() {
  // The home screen itself and the web page screen are the two names of the scene list left out
  // here.
  static const std::vector<SceneName> list{
      scene::Ticket,  scene::Playlist, scene::Live, scene::NewsV6, scene::Standing, scene::Leaders,
      scene::TeamsV2, scene::Config,   scene::Team, scene::Box,    scene::Cal5};
  return list;
}

namespace {
// For screens whose constructor needs nothing from the settings; `S` must be
// default-constructible. A screen that takes a setting has its own maker in the table, as the
// playlist does for its video host.
template <class S>
Route plain(SceneName name) {
  return {name, [](const Settings&) -> std::unique_ptr<Scene> { return std::make_unique<S>(); }};
}
}  // namespace

Route listScreen(const ScreenRow& row) {
  return {row.name, [&row](const Settings&) -> std::unique_ptr<Scene> {
            return std::make_unique<TemplateScreen>(row);
          }};
}

const std::vector<Route>& routeTable() {
  // The table holds makers, not screens: each call of `make` builds a new scene, which its caller
  // owns.
  static const std::vector<Route> table{
      {scene::HomeV2,
       [](const Settings& s) -> std::unique_ptr<Scene> {
         return std::make_unique<scene_HomeV2>(socialLinks(s), s.refreshSeconds);
       }},
      plain<scene_Standing>(scene::Standing),
      plain<scene_Leaders>(scene::Leaders),
      plain<scene_TeamsV2>(scene::TeamsV2),
      plain<scene_Live>(scene::Live),
      {scene::Playlist,
       [](const Settings& s) -> std::unique_ptr<Scene> {
         return std::make_unique<scene_Playlist>(s.videoHost);
       }},
      plain<scene_Ticket>(scene::Ticket),
      plain<sceneNewsV6>(scene::NewsV6),
      plain<sceneWeb>(scene::Web),
      {scene::Cal5,
       [](const Settings& s) -> std::unique_ptr<Scene> {
         return std::make_unique<scene_Cal5>(s.refreshSeconds);
       }},
      {scene::Box,
       [](const Settings& s) -> std::unique_ptr<Scene> {
         return std::make_unique<scene_Box>(s.refreshSeconds);
       }},
      plain<scene_Team>(scene::Team),
      plain<scene_Config>(scene::Config),
  };
  return table;
}

void registerScreens(SceneManager& scenes, const Settings& settings) {
  // Each maker keeps its own copy of `make` and of the settings. The settings may be the temporary
  // of the default argument, gone once this function returns, while the maker can run much later.
  // Changes to the caller's settings after registration therefore don't reach the screens.
  for (const Route& r : routeTable())
    scenes.registerScene(r.name, [make = r.make, settings] { return make(settings); });
}

// A name that isn't in the table registers nothing and reports nothing; a later go() to it is then
// refused.
void registerScreen(SceneManager& scenes, SceneName name, const Settings& settings) {
  for (const Route& r : routeTable())
    if (r.name == name.value)
      scenes.registerScene(r.name, [make = r.make, settings] { return make(settings); });
}

}  // namespace korva::screens
