// The news screen: the league's news as picture cards, narrowed to a team when a team page opens
// it, and to a category chosen from a panel that slides in from the right. A card opens its
// story in the web page screen, which leaves this screen as it was: returning finds the list,
// its place and the chosen category, and makes no request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class sceneNewsV6 : public Scene {
 public:
  // Loading: the status bar light; the opener (where back leads) remembered; isReady false.
  sceneNewsV6();
  ~sceneNewsV6() override;

  // The list under the bar, the category button and panel, then the first request with the
  // team filter, the language and `url` of globals.
  void create() override;
  void show(Phase phase) override;
  // The back arrow's action.
  void close() override { back(); }

  // Loads category `idx` (from 1): the cards go, and 100 ms later the list turns transparent
  // and the request goes out with the category's id as `filter`.
  void ffecha(int idx);

  ScrollView* list() const { return chrome_.scroll.get(); }
  ScrollView* panel() const { return panel_.get(); }
  Text* title() const { return chrome_.title(); }
  bool isPanelOpen() const { return panelOpen_; }
  const std::string& opener() const { return opener_; }

 private:
  std::string opener_;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);  // timers and tweens check it
  Chrome chrome_;
  std::shared_ptr<ScrollView> panel_;
  std::shared_ptr<Group> cards_, categories_;
  DocumentFetch fetch_;
  Json cats_ = Json::array();  // from the first answer only
  bool panelOpen_ = false;
  std::uint64_t choice_ = 0;  // the last category chosen; earlier choices' steps stop
  int chosen_ = 0;            // the category chosen and not asked for yet (0: none)

  void buildCategoryButton();
  void buildPanel();
  void onFirstAnswer(Json doc);
  void onCategoryAnswer(Json doc);
  void fadeInList();
  void showNews(const Json& doc);
  void togglePanel();
  void openPanel();
  void closePanel(std::function<void()> then);
  bool cardTap(TapEvent& e);
  bool categoryTap(TapEvent& e);
  bool back();
};

}  // namespace korva::screens
