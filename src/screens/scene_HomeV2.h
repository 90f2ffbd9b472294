// The home screen: the entry screen and hub of the app. It asks for the home document, copies its
// run settings into globals, lays out the feed (hero, games, news and polls, social strip) under
// a translucent home bar, and carries the side menu, the favourite-team button, the notification
// layer, the update alert, the push registration timer, the analytics report of the home view
// and the Android back-key listener of the whole app. It is never removed; `close` exits the app.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/settings.h"
#include "kit/common/status_backdrop.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/live_refresh.h"
#include "screens/routes.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class scene_HomeV2 : public Scene {
 public:
  // Loading: the stage turns dark grey and `isReady` of globals goes false.
  // While it shows a game in progress, its document is asked again quietly every
  // `refreshSeconds` and only the games strip follows the answer.
  explicit scene_HomeV2(SocialLinks links = {}, int refreshSeconds = 30);
  ~scene_HomeV2() override;

  void create() override;
  // "will": the status bar in its light style; "did": `isReady` true and the screen shown
  // before removed when it is on the home screen's removal list.
  void show(Phase phase) override;
  // Leaving before the document came drops the pending answer (asked again on return).
  void hide(Phase phase) override;
  void destroy() override;
  // Exits the app.
  void close() override;

  // The home click dispatch of every feed row, poll control and social button.
  bool click(TapEvent& event);
  // Opens the side menu when it is closed, closes it when it is open.
  void toggleMenu();

  const Json& document() const { return document_; }
  bool isMenuOpen() const { return menuOpen_; }
  ScrollView* scrollView() const { return scroll_.get(); }
  Group* homeBarGroup() const { return homeBar_.get(); }
  Group* notificationLayer() const { return notify_.get(); }
  Group* overlayGroup() const { return overlay_.get(); }
  Group* menuGroup() const { return menu_.get(); }
  Group* heroGroup() const { return hero_.get(); }
  Group* gamesGroup() const { return sections_[1].get(); }
  // Whether the strip's live games are being asked for again (shown, with a game in progress).
  bool followsLiveGames() const { return liveRefresh_.running(); }
  // What a quiet answer does: the games strip (and the "EN VIVO" entry's colour) from the new
  // document, the rows changed in place, a changed score flashing; nothing else is rebuilt.
  void updateStrip(const Json& doc);

 private:
  SocialLinks links_;
  std::shared_ptr<bool> life_;  // timers, tweens and the fetch hold a weak handle
  DocumentFetch fetch_;
  std::shared_ptr<Group> root_;
  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<Group> homeBar_, notify_, overlay_, menu_, hero_;
  std::array<std::shared_ptr<Group>, 4> sections_;  // hero, games, news, social strip
  bool fedOnce_ = false;                            // the first document has been built
  double stripTop_ = 0;                             // where the games strip starts
  LiveRefresh liveRefresh_;
  Json document_;
  bool menuOpen_ = false;
  bool overlayClosing_ = false;  // set while a tap on the overlay closes the menu
  std::string chosenTipo_;
  int chosenRow_ = 0;
  std::weak_ptr<DisplayObject> chosenObj_;
  int parallax_ = 0;
  std::unique_ptr<win::StatusBackdrop> backdrop_;  // behind the status bar once the feed scrolls
  int keyListener_ = 0;
  bool keyDown_ = false, keyHandled_ = false;

  void buildLayers();
  void fetch();
  void onDocument(Json doc);
  void copySettings(const Json& doc);
  void buildFeed(Json doc);
  void afterFeed();
  bool onKey(const KeyEvent& event);
  bool favouriteTap();
  bool menuRowTap(TapEvent& event);
  bool overlayTap();
  void menuClosed();
  void gameClick(const DisplayObject& target);
  void shareLink(const DisplayObject& target);
  void shareImage(const DisplayObject& target);
};

}  // namespace korva::screens
