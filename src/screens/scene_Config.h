// The settings screen "NOTIFICACIONES": the notification topics of the service under their
// headings, each row with a favourite star on the left and a notification switch on the right.
// The star picks the favourite team that the home screen's button shows and opens; the switch
// subscribes the device to the row's topic or unsubscribes it. Every change is saved at once in
// "prefs.json". On the first two visits a dark overlay with two hints explains the columns.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class scene_Config : public Scene {
 public:
  scene_Config();
  ~scene_Config() override;

  // The bar and the scroll view, the overlay (out of view from the third visit on), the visit
  // counted in "config.json", then the request with the activity indicator on.
  void create() override;
  // "did": `isReady` true; on the first two visits the overlay covers the screen for 4000 ms and
  // then fades out in 350 ms.
  void show(Phase phase) override;
  void hide(Phase phase) override;
  // The back routine: every running animation stops (the overlay's fade included), then a slide
  // right to the previous screen.
  void close() override { back(); }
  Json takeDocuments() override { return std::move(rows_); }
  bool back();

  bool onSwitch(TapEvent& event);
  bool onStar(TapEvent& event);

  // This visit's number (1 on the first visit ever).
  int visit() const { return visit_; }
  const Chrome& chrome() const { return chrome_; }
  ScrollView* scrollView() const { return chrome_.scroll.get(); }
  Group* overlay() const { return overlay_.get(); }
  // The rows' group; null before a settings list was built.
  Group* rowsGroup() const { return list_.get(); }
  // The settings list with the screen's `onoff` and `onoff2`.
  const Json& rows() const { return rows_; }

 private:
  std::string previous_;
  Chrome chrome_;
  DocumentFetch fetch_;
  Json rows_;
  std::shared_ptr<Group> overlay_, list_;
  bool hinted_ = false;  // the overlay's hints are drawn
  int visit_ = 0;
  TimerId indicatorTimer_ = 0, overlayTimer_ = 0;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);  // timers hold a weak handle

  void buildOverlay();
  void addHints();
  void onList(Json list);
  // The image of row idx's star or switch (named "starImage" or "switchImage"), and its position
  // in the rows' group from 1; null and 0 when there is none.
  Image* rowImage(int idx, const char* name, int* position = nullptr) const;
  void savePrefs() const;
};

}  // namespace korva::screens
