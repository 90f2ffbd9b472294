// The box score of one game, the one whose number stands in `nr` of globals: the header with
// both teams' logos, totals and points by quarter, the game's video, the related news and each
// team's player statistics with a button to the detailed statistics page. It asks its document
// every time it has finished showing, so a return from a story shows fresh scores, and while it
// shows a game in progress it asks again every `refreshSeconds`.
#pragma once

#include <functional>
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
  // of globals goes false. A game in progress is asked again every `refreshSeconds` while the
  // screen shows (0: only when it shows).
  explicit scene_Box(int refreshSeconds = 30);
  ~scene_Box() override;

  // The bar "BOXSCORE" over an empty scroll view; nothing is asked yet.
  void create() override;
  // "did": `isReady` true, then the document of `nr` is asked (again on every showing).
  void show(Phase phase) override;
  // Leaving drops a pending answer and stops the asks of a game in progress.
  void hide(Phase phase) override;
  // The back arrow's action: a slide right to the previous screen; running tweens go on.
  void close() override;

  // Lays out a decoded box score document in place of the last one (what the fetch does with
  // its answer); the scroll stays where it is.
  void layOut(const Json& document);
  // Whether the game shown is in progress: the document's `lv` ("Y") when its header or the
  // document itself carries one, else what the row it was opened from said (`lv` of globals).
  bool isLive() const { return live_; }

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
  // What the video row and the news block were built from, where they start and where they
  // leave the cursor.
  struct Kept {
    Json source;
    double start = 0, end = 0;
  };
  Kept keptVideo_, keptNews_;
  double refreshMs_;
  bool shown_ = false, live_ = false;
  TimerId liveTimer_ = 0;

  std::shared_ptr<Group> place(const std::shared_ptr<Group>& shown, const Kept& was, Kept& kept,
                               const Json& source, double start,
                               const std::function<std::shared_ptr<Group>(double& end)>& build);
  // The asks of a game in progress: started while it shows live, stopped otherwise.
  void followLive();
  void stopLive();
  bool onTap(TapEvent& event);
};

}  // namespace korva::screens
