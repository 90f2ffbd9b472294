// The calendar: the season one day at a time. A date tab with day arrows over the day's game
// rows; a tap on the date pulls down the month panel (month tab with month arrows, the month grid
// to pick a day, and the team overlay marking one team's games, chosen in the team selector at
// the bottom). A scored game opens its box score, another its page; a row's button opens its
// ticket or stream link; an ad banner may sit at the bottom. The rows are built once and
// refilled for each day; only the grid and the overlay are built again.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/live_refresh.h"
#include "screens/routes.h"
#include "screens/screen_parts.h"

namespace korva::screens {

class scene_Cal5 : public Scene {
 public:
  // Loading: the stage turns dark grey and `isReady` of globals goes false.
  // While the day shown has a game in progress, the document is asked again quietly every
  // `refreshSeconds` and the day's rows follow the answer in place.
  explicit scene_Cal5(int refreshSeconds = 30);
  ~scene_Cal5() override;

  // The bar "CALENDARIO", the layers, then the request with the activity indicator on.
  void create() override;
  // "did": `isReady` true, a box score left behind removed; a request dropped when the screen
  // was left goes out again.
  void show(Phase phase) override;
  void hide(Phase phase) override;
  // The back arrow's action: every tween cancelled, a slide right to the previous screen.
  void close() override;
  Json takeDocuments() override { return std::move(doc_); }

  // Refreshes the day view for `day` of the current month (0: the month has no days). The mode
  // "D" (a day cell was tapped) closes the month panel first; any other mode only refreshes.
  void frefresh(int day, const std::string& mode);
  // Opens the month panel when it is closed, closes it when it is open.
  void fmes();
  // The team selector's tap: the overlay marks the tapped team's games.
  bool fclickTeam(TapEvent& event);
  // Lays out a decoded calendar document (what the fetch does with its answer); a later one
  // (a pull's) refills the calendar in place.
  void layOut(Json document);
  // The day arrows: the next (+1) or previous (-1) day, across the month's ends.
  void stepDay(int direction);
  // A month change in a direction (0: the same month again), landing on its first or last day.
  void changeMonth(int direction, bool landOnLast);

  // What a quiet answer does: the shown day's rows refilled in place from the new document (no
  // fade), a changed score flashing; month, day, team and panel stay as they are.
  void quietUpdate(Json document);
  // Whether the day's live games are being asked for again.
  bool followsLiveGames() const { return liveRefresh_.running(); }

  int selectedDay() const { return day_; }
  bool isPanelOpen() const { return panelOpen_; }
  bool isAdArriving() const { return adArriving_; }
  const std::string& selectedTeam() const { return team_; }
  ScrollView* scrollView() const { return chrome_.scroll.get(); }
  // The builders' groups (null before the document was built).
  Group* dateTab() const { return dateTab_.get(); }
  Group* gameList() const { return games_.get(); }
  Group* panel() const { return panel_.get(); }
  Group* monthTab() const { return monthTab_.get(); }
  Group* grid() const { return grid_.get(); }
  Group* overlay() const { return overlay_.get(); }
  Group* adBanner() const { return ad_.get(); }
  Group* teamSelector() const { return teams_.get(); }
  Text* emptyText() const { return empty_.get(); }
  // The selected day's cell in the grid (null when no day is selected).
  DisplayObject* selectedCell() const { return alive(cell_).get(); }

 private:
  std::string previous_;
  Chrome chrome_;
  DocumentFetch fetch_;
  Json doc_;
  // Layers: the date tab and the game list move inside holders of the scroll content, so that
  // the fade of a refill and the slide of the panel never share an object.
  std::shared_ptr<Group> tabHolder_, listHolder_, panel_, adLayer_, teamsLayer_;
  std::shared_ptr<Group> dateTab_, games_, monthTab_, grid_, overlay_, ad_, teams_;
  std::shared_ptr<Text> empty_;
  std::weak_ptr<DisplayObject> cell_;
  int day_ = 0;
  // Whether the user picked the month or the day shown (a step, a cell, a month arrow): a pull
  // keeps what was picked, and otherwise shows the month and day its own document names.
  bool chosen_ = false;
  std::string team_ = "XXX";
  bool panelOpen_ = false;
  bool adArriving_ = false;
  double panelTop_ = 0;
  // Distances out of view.
  double tabOut_ = 0, listOut_ = 0, panelOut_ = 0, adOut_ = 0, teamsOut_ = 0;
  LiveRefresh liveRefresh_;

  const Json& months() const;
  const Json& month() const;
  const Json& days() const;
  int dayCount() const;
  // The month (index into `all`) and the day the document names for arrival.
  int arrivalMonth() const;
  int arrivalDay() const;
  void sizeDayView();
  void buildMonth();
  void refill(Json document);
  void selectDay(int day, bool lookUpPrevious = true);
  void fillSlot(Group& slot, const Json& game);
  // Fills the slots with the games of `day` (and the date tab with its label).
  void fillDay(int day);
  // Follows the live games while the closed panel shows a day with one.
  void followLive();
  void showEmptyText(bool fade);

  bool onTap(TapEvent& event);
  bool onMonthTap(TapEvent& event);
  bool onBuyTap(TapEvent& event);
  bool onAdTap(TapEvent& event);
};

}  // namespace korva::screens
