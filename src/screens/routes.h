// Every scene name and every table that maps a code to a move: the screens by name, the helper
// that writes the next screen's target into globals and moves, the side menu's codes, the
// notification types, the home screen's removal list, and the registration of every screen.
// Screens and the home screen move only through here; the kit builds rows and never moves.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "platform/scene.h"
#include "platform/types.h"

namespace korva::screens {

// A scene name. Only the constants below exist, so a misspelt name does not compile.
struct SceneName {
  const char* value;
  operator std::string() const { return value; }  // NOLINT(google-explicit-constructor)
  bool operator==(std::string_view name) const { return name == value; }
};

namespace scene {
inline constexpr SceneName HomeV2{"scene_HomeV2"};
inline constexpr SceneName NewsV6{"sceneNewsV6"};
inline constexpr SceneName Web{"sceneWeb"};
inline constexpr SceneName Cal5{"scene_Cal5"};
inline constexpr SceneName Box{"scene_Box"};
inline constexpr SceneName Live{"scene_Live"};
inline constexpr SceneName Playlist{"scene_Playlist"};
inline constexpr SceneName Ticket{"scene_Ticket"};
inline constexpr SceneName Standing{"scene_Standing"};
inline constexpr SceneName Leaders{"scene_Leaders"};
inline constexpr SceneName TeamsV2{"scene_TeamsV2"};
inline constexpr SceneName Team{"scene_Team"};
inline constexpr SceneName Config{"scene_Config"};
}  // namespace scene

// The fields of globals that hand a target to the next screen; unset ones are left as they are.
struct Target {
  std::optional<std::string> url, title, surl, nr, lv, team, IOCfilter, IOCname;
};
// Writes the target into globals, then asks the scene manager for the move (slide left, 400 ms
// unless told otherwise). False when the move was refused (no such screen registered).
bool go(SceneName to, const Target& target = {}, Effect effect = Effect::SlideLeft,
        double ms = 400);

// A story of the content service in the web page screen: `url` its page (`r` = nr), `title`
// "KORVA", `surl` the share link ("" hides the share button). `transparentFirst`, when given,
// is made fully transparent before the move (the news screen's category panel, which would
// otherwise sweep across the slide).
bool openStory(const std::string& nr, const std::string& surl,
               DisplayObject* transparentFirst = nullptr);

// The app's own scheme in web pages: in an address holding "appcall://", the text after its
// first occurrence is the target; a target holding ".mp4" plays full screen, any other opens in
// the system browser. False when the address holds no "appcall://".
bool openAppCall(const std::string& address);
// Plays (".mp4") or opens a target of the app's scheme or of an embedded video. Only http and
// https targets go out; any other is ignored and noted in the log.
void openAppTarget(const std::string& target);

// The box score of game `nr`, `live` when the row it was opened from shows the game in progress
// (its box score is then asked again while it shows).
bool openBox(const std::string& nr, bool live, const Target& more = {});

// The league's profiles by number: 1 Twitter, 2 Facebook, 3 Instagram, 4 YouTube.
using SocialLinks = std::array<std::string, 4>;
SocialLinks socialLinks(const Settings& settings);
// Opens social link number n (1 to 4) in the system; any other number does nothing.
void openSocial(const SocialLinks& links, int n);

// The side menu's codes and where each leads. Every move first sets `url` to "" and `title` to
// "TITULO" (or the row's label when `titleFromRow`); "NOT" also clears the team filter.
struct MenuRoute {
  std::string_view tipo;
  SceneName to;
  bool titleFromRow = false;
  bool clearsTeamFilter = false;
};
const std::vector<MenuRoute>& menuRoutes();
// Carries out the side-menu row number `row` (from 1) whose `tipo` is given: its move, or the
// social link of an "S" row. Any other code does nothing.
void fclickMenuAction(const std::string& tipo, int row, const SocialLinks& links);

// Opens an in-app notification by its `type` with `param` (its `url`); `homeDocument` gives
// `head` for "HTML1". Types the app has no content for, and unknown ones, do nothing.
void openNotificationType(const std::string& type, const std::string& param,
                          const Json& homeDocument);
// The notification types that lead somewhere, in the order of the table.
const std::vector<std::string_view>& notificationTypes();

// The screens that the home screen removes when it shows after them.
const std::vector<SceneName>& homeRemovals();

// A screen of the app and how to make it.
struct Route {
  SceneName name;
  std::function<std::unique_ptr<Scene>(const Settings&)> make;
};
struct ScreenRow;
// The route of a list screen that is its row alone (taps in the row's `onTap`): the template
// screen made from the row. The row must outlive the route (a row of the screen table does).
Route listScreen(const ScreenRow& row);
// Every screen, the home screen first.
const std::vector<Route>& routeTable();
// Registers every screen of the route table with the scene manager.
void registerScreens(SceneManager& scenes, const Settings& settings = Settings{});
// Registers one screen of the route table (tests build the app a screen at a time).
void registerScreen(SceneManager& scenes, SceneName name, const Settings& settings = Settings{});

}  // namespace korva::screens
