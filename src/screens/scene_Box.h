// The box score of one game, the one whose number stands in `nr` of globals: the header with
// both teams' logos, totals and points by quarter, the game's video, the related news and each
// team's player statistics with a button to the detailed statistics page. It asks its document
// every time it has finished showing, so a return from a story shows fresh scores.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/routes.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class scene_Box : public Scene {
 public:
  // Loading: the stage turns dark grey, the status bar shows in its light style and `isReady`
  // of globals goes false.
  scene_Box();
  ~scene_Box() override;

  // The bar "BOXSCORE" over an empty scroll view; nothing is asked yet.
  void create() override;
  // "did": `isReady` true, then the document of `nr` is asked (again on every showing).
  void show(Phase phase) override;
  // Leaving drops a pending answer.
  void hide(Phase phase) override;
  // The back arrow's action: a slide right to the previous screen; running tweens go on.
  void close() override;

  // Lays out a decoded box score document in place of the last one (what the fetch does with
  // its answer).
  void layOut(const Json& document);

  ScrollView* scrollView() const { return chrome_.scroll.get(); }
  // The blocks of the last document laid out (null when absent).
  Group* header() const { return header_.get(); }
  Group* video() const { return video_.get(); }
  Group* news() const { return news_.get(); }
  Group* table() const { return table_.get(); }

 private:
  std::string previous_;
  Chrome chrome_;
  DocumentFetch fetch_;
  std::shared_ptr<Group> header_, video_, news_, table_;

  void clear();
  bool onTap(TapEvent& event);
};

}  // namespace korva::screens
