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
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"

namespace korva::screens {

// The league's profiles by number: 1 Twitter, 2 Facebook, 3 Instagram, 4 YouTube.
using SocialLinks = std::array<std::string, 4>;
SocialLinks socialLinks(const Settings& settings);
// Opens social link number n (1 to 4) in the system; any other number does nothing.
void openSocial(const SocialLinks& links, int n);

// Carries out the side-menu row number `row` (from 1) whose `tipo` is given: a slide-left move
// of 400 ms to its screen, with `url` and `title` of globals set first, or the social link of
// an "S" row. Any other code does nothing.
void fclickMenuAction(const std::string& tipo, int row, const SocialLinks& links);

class scene_HomeV2 : public Scene {
 public:
  // Loading: the stage turns dark grey and `isReady` of globals goes false.
  explicit scene_HomeV2(SocialLinks links = {});
  ~scene_HomeV2() override;

  void create() override;
  // "will": the status bar in its light style; "did": `isReady` true and the screen shown
  // before removed when it is on the home screen's removal list.
  void show(Phase phase) override;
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

 private:
  SocialLinks links_;
  std::shared_ptr<bool> life_;  // timers, tweens and the fetch hold a weak handle
  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<Group> homeBar_, notify_, overlay_, menu_, hero_;
  Json document_;
  bool menuOpen_ = false;
  bool overlayClosing_ = false;  // set while a tap on the overlay closes the menu
  std::string chosenTipo_;
  int chosenRow_ = 0;
  std::weak_ptr<DisplayObject> chosenObj_;
  int parallax_ = 0;
  int keyListener_ = 0;
  bool keyDown_ = false, keyHandled_ = false;

  void buildChrome();
  void fetch();
  void onData(const HttpResponse& event);
  void copySettings(const Json& doc);
  void buildFeed();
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

// Registers the home screen under "scene_HomeV2"; its social links come from `settings`.
void registerHome(SceneManager& scenes, const Settings& settings = Settings{});

}  // namespace korva::screens
