// The team page: a moving header with the team's logo, name, record and coach, a row of three
// figures with the next game, the latest news item, and three tabs over the team's games, roster
// and player statistics. No bar: the header carries the back arrow, the scroll view covers the
// whole screen and the status bar stays hidden. A played game opens its box score, the news item
// the team's news list.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class scene_Team : public Scene {
 public:
  // Loading: the stage turns dark grey, the status bar hides, `isReady` goes false and the random
  // generator is seeded with the clock's seconds (mixed with the host's seed).
  scene_Team();
  ~scene_Team() override;

  // The scroll view from the top edge, a back arrow until a header is built, then the request of
  // the team `team` of globals with the activity indicator on.
  void create() override;
  // "did": the box score or the news list shown before is removed, the status bar hidden again;
  // a request dropped when the page was left goes out again.
  void show(Phase phase) override;
  void hide(Phase phase) override;
  // The back routine: every running animation stops, then a slide right to the previous screen.
  void close() override { back(); }
  Json takeDocuments() override { return std::move(document_); }
  bool back();

  // Lays the page out from a team document (what the answer to the request does): header,
  // summary row, news item, tabs, the three lists and the next game, then the scroll height.
  void build(Json doc);
  // One handler for every tap target of the page.
  bool onTap(TapEvent& event);
  // Shows the list of tab `idx` (1 games, 2 roster, 3 statistics) and sizes the scroll height.
  void showTab(int idx);

  const std::string& previousScreen() const { return previous_; }
  ScrollView* scrollView() const { return chrome_.scroll.get(); }
  const Json& document() const { return document_; }
  Group* header() const { return header_.get(); }
  // The list of tab idx (1 to 3); null before the document was built.
  Group* list(int idx) const;

 private:
  std::string previous_;
  Chrome chrome_;
  DocumentFetch fetch_;
  Json document_;
  std::shared_ptr<DisplayObject> spareArrow_;  // the way back while no header stands
  std::shared_ptr<Group> header_, tabs_;
  std::array<std::shared_ptr<Group>, 3> lists_;
  int shownTab_ = 1;
};

}  // namespace korva::screens
