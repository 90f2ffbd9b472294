#include "screens/scene_Cal5.h"

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "kit/calendar/calendar.h"
#include "kit/common/destroy.h"
#include "kit/common/links.h"
#include "kit/common/live.h"
#include "kit/common/live_mark.h"
#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "platform/sliced_work.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

constexpr double kFirstStage = 200, kSecondStage = 300;  // ms of the panel's two stages
constexpr Color kEmptyGrey{0.6, 0.6, 0.6, 1};

// The calendar document: an object whose `all` lists months, at least one of them a record with
// its list of days (a text, numbers or records without days in their place is not one).
bool isCalendar(const Json& doc) {
  if (!doc.is_object()) return false;
  auto all = doc.find("all");
  return all != doc.end() && all->is_array() &&
         std::any_of(all->begin(), all->end(), [](const Json& month) {
           return month.is_object() && month.contains("days") && month["days"].is_array();
         });
}

// A month's `offset` as the number of blank cells before day 1; an offset outside 1 to 7
// counts as 1.
int blankCells(const Json& month) {
  // An offset of 3 gives 2 blank cells, so day 1 falls in the third column; 0 or 9 gives none.
  double offset = win::number(month, "offset");
  return offset >= 1 && offset <= 7 ? static_cast<int>(offset) - 1 : 0;
}

// Moves only `y`, starting from wherever the group stands. Tweens already running on the group are
// the caller's to cancel. A null group is skipped.
void moveTo(const std::shared_ptr<Group>& g, double y, double delay, double time) {
  if (!g) return;
  rt().tweens().to(g, {.y = y, .time = time, .delay = delay, .easing = Easing::OutSine});
}

// Null when the slot has no child at that place, which is why the callers test each part before
// using it.
DisplayObject* slotPart(Group& slot, std::size_t at) {
  return at < slot.numChildren() ? slot.child(at).get() : nullptr;
}

// The kind is checked before the cast, so a part that is no text gives null instead of a wrongly
// typed pointer.
Text* slotText(Group& slot, std::size_t at) {
  DisplayObject* o = slotPart(slot, at);
  return o && o->kind() == ObjectKind::Text ? static_cast<Text*>(o) : nullptr;
}

}  // namespace

scene_Cal5::scene_Cal5(int refreshSeconds)
    : previous_(arrive()),
      liveRefresh_(1000.0 * std::max(0, refreshSeconds), [this] { fetch_.refreshQuietly(); }) {}

scene_Cal5::~scene_Cal5() = default;

void scene_Cal5::create() {
  chrome_ = buildChrome(*this, {.title = "CALENDARIO", .onBack = [this](TapEvent&) {
                                  close();
                                  return true;
                                }});
  // From back to front: the scroll view, the month panel, the bar, the ad banner, the team
  // selector and the empty-day text.
  panel_ = makeGroup();
  panel_->name = "monthPanel";
  chrome_.root->insert(1, panel_);
  adLayer_ = chrome_.root->addGroup();
  adLayer_->name = "adLayer";
  teamsLayer_ = chrome_.root->addGroup();
  teamsLayer_->name = "teamLayer";
  const DeviceInfo& d = rt().device();
  empty_ = win::rows::centred(*chrome_.root, "NO HAY JUEGOS", d.contentWidth / 2,
                              d.contentHeight / 2, 0, 20, fonts::kBold);
  empty_->fill = kEmptyGrey;
  empty_->visible = false;
  empty_->name = "empty";
  fetch_.showIn(chrome_);
  fetch_.spreadOverFrames();
  fetch_.start(service::calendarUrl(), isCalendar, [this](Json doc) { layOut(std::move(doc)); });
}

void scene_Cal5::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({.removes = {scene::Box}});
  if (fetch_.interrupted()) fetch_.retry();
  liveRefresh_.setShown(true);
}

void scene_Cal5::hide(Phase phase) {
  if (phase != Phase::Will) return;
  fetch_.drop();
  liveRefresh_.setShown(false);
}

void scene_Cal5::close() {
  goBack(previous_);
}

// --- the document ----------------------------------------------------------------------------

const Json& scene_Cal5::months() const {
  return win::member(doc_, "all");
}
// `mesidx` counts months from 1, unlike the plain index in `months()[0]`; `layOut`, `refill` and
// `changeMonth` clamp it to 1 up to the number of months.
const Json& scene_Cal5::month() const {
  return win::at(months(), globals().mesidx);
}
const Json& scene_Cal5::days() const {
  return win::member(month(), "days");
}
int scene_Cal5::dayCount() const {
  const Json& d = days();
  // The cap keeps the selectable days within `kCalMaxDays`, even when the document lists more.
  return d.is_array() ? std::min(static_cast<int>(d.size()), win::kCalMaxDays) : 0;
}

int scene_Cal5::arrivalMonth() const {
  return std::clamp(win::integer(win::at(months(), 1), "mesidx"), 1,
                    std::max(1, static_cast<int>(months().size())));
}

int scene_Cal5::arrivalDay() const {
  int dia = win::integer(doc_, "dia");
  if (dia <= 0) {
    const auto& localDate = rt().device().localDate;
    dia = localDate ? localDate().day : 1;
  }
  return dia;
}

void scene_Cal5::layOut(Json doc) {
  const Json& all = win::member(doc, "all");
  if (all.empty()) return;  // no months: the bar over an empty page (or the calendar as it was)
  if (dateTab_ && fetch_.answeredQuietly()) return quietUpdate(std::move(doc));
  if (dateTab_) return refill(std::move(doc));
  doc_ = std::move(doc);
  Globals& g = globals();
  g.mesidx = arrivalMonth();
  g.mesoffset = blankCells(month());
  TapListener tap = whileShown(*this, [this](TapEvent& e) { return onTap(e); });
  // Everything is built aside (over frames in a window) and shown at once: the holders, the
  // banner and the team selector wait out of the tree, the month panel hidden.

  // The day view: the date tab, then the game slots under it.
  dateTab_ = win::caltab(months(), tap);
  games_ =
      win::gamesV2(months(), tap, whileShown(*this, [this](TapEvent& e) { return onBuyTap(e); }));
  tabHolder_ = makeGroup();
  tabHolder_->insert(dateTab_);
  listHolder_ = makeGroup();
  listHolder_->insert(games_);
  // Measured (pausing as it goes) before the heights are asked, which measure what is left at once.
  measureTexts(*tabHolder_);
  measureTexts(*listHolder_);

  // The month panel, out of view above the top edge.
  panel_->visible = false;
  panelTop_ = 44 + g.soffset;
  monthTab_ =
      win::calmestab(Json(), whileShown(*this, [this](TapEvent& e) { return onMonthTap(e); }));
  panel_->insert(monthTab_);
  team_ = g.star.empty() ? "XXX" : g.star;
  buildMonth();

  // The arrival day: the document's, else the device's; within the month.
  selectDay(dayCount() == 0 ? 0 : std::clamp(arrivalDay(), 1, dayCount()));
  frefresh(day_, "");

  std::shared_ptr<Group> ad;
  if (win::number(doc_, "ads") == 1)
    ad = win::calAds(doc_, whileShown(*this, [this](TapEvent& e) { return onAdTap(e); }));
  Json teams = loadsave::loadTable("team.json", loadsave::ResourceDirectory);
  auto selector = win::calTeams(teams.is_array() ? teams : Json::array(),
                                whileShown(*this, [this](TapEvent& e) { return fclickTeam(e); }));
  for (Group* built : {tabHolder_.get(), listHolder_.get(), panel_.get(), ad.get(), selector.get()})
    if (built) measureTexts(*built);

  SlicedWork::pauseBeforeShowing();
  chrome_.scroll->insertContent(tabHolder_);
  chrome_.scroll->insertContent(listHolder_);
  sizeDayView();
  panel_->y = -panelOut_;
  panel_->visible = true;
  // The day view fades in from the frame that shows it.
  rt().tweens().cancelTarget(games_.get());
  games_->alpha = 0;
  rt().tweens().to(games_, {.alpha = 1.0, .time = 500});

  if (ad) {
    ad_ = std::move(ad);
    adLayer_->insert(ad_);
    adOut_ = ad_->height() + 30;
    ad_->y = adOut_;
    adArriving_ = true;
    rt().tweens().to(ad_, {.y = 0.0,
                           .delay = 1000,
                           .easing = Easing::OutSine,
                           .onComplete = [this, ad = std::weak_ptr<Group>(ad_)] {
                             if (ad.lock()) adArriving_ = false;
                           }});
  }

  teams_ = std::move(selector);
  teamsLayer_->insert(teams_);
  teamsOut_ = teams_->height();
  teams_->y = teamsOut_;
}

// A pull's answer: the day view, the grid and the overlay from the new document, on the month,
// day, team and panel state the user chose; a month and day the user did not pick are the new
// document's own, as on arrival (nothing of the document before stays). The banner and the
// team selector stay as they are. The new day view is built aside (over frames in a window); the
// calendar shown stays until then.
void scene_Cal5::refill(Json doc) {
  Globals& g = globals();
  const Json& all = win::member(doc, "all");
  TapListener tap = whileShown(*this, [this](TapEvent& e) { return onTap(e); });
  auto dateTab = win::caltab(all, tap);
  auto games =
      win::gamesV2(all, tap, whileShown(*this, [this](TapEvent& e) { return onBuyTap(e); }));
  measureTexts(*dateTab);
  measureTexts(*games);

  SlicedWork::pauseBeforeShowing();
  SlicedWork::NoPause whole;  // the rest goes on screen in this frame
  doc_ = std::move(doc);
  g.mesidx = chosen_ ? std::clamp(g.mesidx, 1, static_cast<int>(months().size())) : arrivalMonth();
  tabHolder_->removeChild(dateTab_.get());
  listHolder_->removeChild(games_.get());
  dateTab_ = std::move(dateTab);
  games_ = std::move(games);
  tabHolder_->insert(dateTab_);
  listHolder_->insert(games_);
  sizeDayView();
  buildMonth();
  if (!panelOpen_) panel_->y = -panelOut_;
  int n = dayCount();
  selectDay(n == 0 ? 0 : std::clamp(chosen_ ? day_ : arrivalDay(), 1, n), false);
  frefresh(day_, "");
}

// The scroll height and the distances the day view moves out of view by follow its rows; with
// the panel open the rows, rebuilt, stay out of view at their new distance.
void scene_Cal5::sizeDayView() {
  chrome_.scroll->setScrollHeight(dateTab_->height() + games_->height() + 2 * (44 + 64));
  tabOut_ = dateTab_->height() + 30;
  listOut_ = games_->height() + 64 + globals().soffset;
  if (!panelOpen_) return;
  Tweens& tweens = rt().tweens();
  tweens.cancelTarget(tabHolder_.get());
  tweens.cancelTarget(listHolder_.get());
  tabHolder_->y = -tabOut_;
  listHolder_->y = -listOut_;
}

// The grid and the overlay of the current month, built afresh below the panel's top reference,
// then put in place of the old ones.
void scene_Cal5::buildMonth() {
  Globals& g = globals();
  g.mesoffset = blankCells(month());
  g.ycal = panelTop_;
  auto grid = win::cal2(days(), whileShown(*this, [this](TapEvent& e) { return onTap(e); }));
  g.ycal = panelTop_;
  auto overlay = win::cal2Team(days(), team_);
  if (grid_) {
    panel_->removeChild(grid_.get());
    win::destroy(grid_.get());
  }
  if (overlay_) {
    panel_->removeChild(overlay_.get());
    win::destroy(overlay_.get());
  }
  if (Text* text = win::calmestabText(*monthTab_)) text->setText(win::text(month(), "mes"));
  grid_ = std::move(grid);
  overlay_ = std::move(overlay);
  panel_->insert(grid_);
  panel_->insert(overlay_);
  panelOut_ = monthTab_->height() + grid_->height() + 64;
  cell_.reset();
}

void scene_Cal5::changeMonth(int direction, bool landOnLast) {
  Globals& g = globals();
  // A step past the first or last month stays on that month and builds it again.
  g.mesidx = std::clamp(g.mesidx + direction, 1, static_cast<int>(months().size()));
  buildMonth();
  // A closing slide still under way would carry the panel to the place worked out for the old
  // height, so its tween is cancelled before `y` is set.
  if (!panelOpen_) {
    // The closed panel keeps out of view at its new height.
    rt().tweens().cancelTarget(panel_.get());
    panel_->y = -panelOut_;
  }
  int n = dayCount();
  // No previous cell to turn grey: `buildMonth` has replaced the grid. The day arrows going back
  // land on the last day, the other month changes on the first.
  selectDay(n == 0 ? 0 : (landOnLast ? n : 1), false);
  frefresh(day_, "");
}

// Turns the previous cell grey (when asked to look it up) and the day's cell red.
void scene_Cal5::selectDay(int day, bool lookUpPrevious) {
  // Grey comes before red, so choosing the selected day again leaves its cell red.
  if (lookUpPrevious)
    if (auto previous = alive(cell_)) previous->fill = win::kCalRowGrey;
  cell_.reset();
  day_ = day;
  // `day_` is stored even when no cell matches, so 0 stands for a month without days.
  if (!grid_ || day < 1 || day > dayCount()) return;
  std::size_t at = win::dayCellAt(globals().mesoffset, day);
  if (at >= grid_->numChildren()) return;
  const auto& cell = grid_->child(at);
  cell->fill = win::kCalSelectedRed;
  cell_ = cell;
}

// --- the day view ----------------------------------------------------------------------------

void scene_Cal5::quietUpdate(Json doc) {
  if (win::calSlotCount(win::member(doc, "all")) != games_->numChildren())
    return refill(std::move(doc));  // a day with more games than there are slots
  std::vector<std::string> before;
  for (const auto& slot : games_->children()) {
    Text* t = slotText(static_cast<Group&>(*slot), win::slotAt::centre);
    before.push_back(t ? t->text() : "");
  }
  doc_ = std::move(doc);
  globals().mesidx = std::clamp(globals().mesidx, 1, static_cast<int>(months().size()));
  fillDay(day_);
  for (std::size_t k = 0; k < games_->numChildren(); ++k) {
    auto& slot = static_cast<Group&>(*games_->child(k));
    Text* t = slotText(slot, win::slotAt::centre);
    DisplayObject* tap = slotPart(slot, win::slotAt::tapArea);
    if (slot.visible && t && tap && tap->fieldText("sn") == "S" && t->text() != before[k])
      win::flashScore(*t, listHolder_.get());  // the slots' elements keep their places
  }
  if (!panelOpen_) showEmptyText(false);
  followLive();
}

void scene_Cal5::followLive() {
  liveRefresh_.setLive(!panelOpen_ && anyLive(win::member(win::at(days(), day_), "g"), "lv"));
}

void scene_Cal5::frefresh(int day, const std::string& mode) {
  if (!games_) return;
  if (mode == "D") fmes();
  fillDay(day);
  auto& tweens = rt().tweens();
  tweens.cancelTarget(games_.get());
  games_->alpha = 0;
  tweens.to(games_, {.alpha = 1.0, .time = 500});
  if (mode != "D") showEmptyText(false);  // closing the panel has faded it in already
  followLive();
}

void scene_Cal5::fillDay(int day) {
  const Json& record = win::at(days(), day);
  const Json& list = win::member(record, "g");
  std::size_t n = list.is_array() ? list.size() : 0;
  for (std::size_t k = 0; k < games_->numChildren(); ++k) {
    auto& slot = static_cast<Group&>(*games_->child(k));
    for (std::size_t at :
         {win::slotAt::centre, win::slotAt::visitorCode, win::slotAt::homeCode, win::slotAt::venue})
      if (Text* t = slotText(slot, at)) t->setText("");
    for (std::size_t at : {win::slotAt::tv1, win::slotAt::tv2, win::slotAt::buy, win::slotAt::live,
                           win::slotAt::liveMark})
      if (DisplayObject* o = slotPart(slot, at)) o->visible = false;
    if (DisplayObject* tap = slotPart(slot, win::slotAt::tapArea)) tap->set("url", "");
    if (DisplayObject* buy = slotPart(slot, win::slotAt::buy)) buy->set("url", "");
    slot.visible = k < n;
    if (k < n) fillSlot(slot, list[k]);
  }
  win::calSetDate(*dateTab_, day >= 1 ? win::text(record, "d") : win::text(month(), "mes"));
}

void scene_Cal5::fillSlot(Group& slot, const Json& game) {
  const Globals& g = globals();
  std::string vs = win::text(game, "vs"), hs = win::text(game, "hs");
  std::string v = win::text(game, "v"), h = win::text(game, "h");
  std::string url = win::text(game, "url");
  bool scored = hs != "0" || vs != "0";
  if (DisplayObject* tap = slotPart(slot, win::slotAt::tapArea)) {
    tap->set("nr", game.is_object() && game.contains("nr") ? game["nr"] : Json(""));
    tap->set("url", win::text(game, "url2"));
    tap->set("sn", scored ? "S" : "N");
    tap->set("lv", win::text(game, "lv"));
  }
  if (DisplayObject* logo = slotPart(slot, win::slotAt::visitorLogo))
    logo->fill = Paint::imageFill(win::teamLogo(128, v));
  if (DisplayObject* logo = slotPart(slot, win::slotAt::homeLogo))
    logo->fill = Paint::imageFill(win::teamLogo(128, h));
  if (Text* t = slotText(slot, win::slotAt::visitorCode)) t->setText(v);
  if (Text* t = slotText(slot, win::slotAt::homeCode)) t->setText(h);
  if (Text* t = slotText(slot, win::slotAt::venue)) t->setText(win::text(game, "vn"));
  if (Text* t = slotText(slot, win::slotAt::centre)) {
    std::string centre = scored ? vs + " - " + hs : win::text(game, "t");
    t->setText(centre);
    t->setFont(win::rows::scoreFace(centre));
    // Between the team codes: 64 + 64 from either edge.
    win::rows::fitSize(*t, rt().device().contentWidth - 264, win::kCalCentreSize, 14);
  }
  std::string tv = win::text(game, "tv");
  if (DisplayObject* o = slotPart(slot, win::slotAt::tv1)) o->visible = tv == "S";
  if (DisplayObject* o = slotPart(slot, win::slotAt::tv2)) o->visible = tv == "2";
  bool liveBadge = win::text(game, "lv") == "Y" && !scored;
  bool liveToday = g.live == "Y" && win::text(game, "d") == g.hoy;
  bool liveMark = win::text(game, "lv") == "Y" && scored;
  double w = rt().device().contentWidth;
  if (DisplayObject* buy = slotPart(slot, win::slotAt::buy)) {
    buy->set("url", url);
    buy->visible = !url.empty() && !liveToday && !liveBadge;
    // Beside the live mark when both show.
    buy->x = buy->visible && liveMark ? w / 2 + 60 : w / 2;
  }
  if (DisplayObject* o = slotPart(slot, win::slotAt::live)) o->visible = liveBadge;
  if (DisplayObject* mark = slotPart(slot, win::slotAt::liveMark)) {
    mark->visible = liveMark;
    mark->set("nr", game.is_object() && game.contains("nr") ? game["nr"] : Json(""));
    DisplayObject* buy = slotPart(slot, win::slotAt::buy);
    mark->x = liveMark && buy && buy->visible ? -50 : 0;
  }
}

// "NO HAY JUEGOS" shows exactly while the panel is closed and the selected day has no games.
void scene_Cal5::showEmptyText(bool fade) {
  const Json& list = win::member(win::at(days(), day_), "g");
  bool show = !panelOpen_ && (!list.is_array() || list.empty());
  // An earlier fade could still change the alpha, so it ends before the text is set afresh.
  rt().tweens().cancelTarget(empty_.get());
  empty_->visible = show;
  empty_->alpha = 1;
  if (show && fade) {
    // While the panel slides away, the text fades in with the day view coming back.
    empty_->alpha = 0;
    rt().tweens().to(empty_, {.alpha = 1.0, .time = kSecondStage, .delay = kFirstStage});
  }
}

// --- the month panel -------------------------------------------------------------------------

void scene_Cal5::fmes() {
  if (!panel_ || !tabHolder_) return;
  auto& tweens = rt().tweens();
  // Every moved group goes to its in-view or out-of-view place from wherever it stands, so
  // taps in quick succession leave nothing astray.
  bool moveAd = ad_ && !adArriving_;
  for (Group* g : {tabHolder_.get(), listHolder_.get(), panel_.get(), teams_.get()})
    if (g) tweens.cancelTarget(g);
  if (moveAd) tweens.cancelTarget(ad_.get());
  panelOpen_ = !panelOpen_;
  if (panelOpen_) {
    moveTo(tabHolder_, -tabOut_, 0, kFirstStage);
    moveTo(listHolder_, -listOut_, 0, kFirstStage);
    moveTo(panel_, 0, kFirstStage, kSecondStage);
    moveTo(teams_, 0, kFirstStage, kSecondStage);
    if (moveAd) moveTo(ad_, adOut_, kFirstStage, kSecondStage);
    tweens.cancelTarget(empty_.get());
    empty_->visible = false;
  } else {
    moveTo(panel_, -panelOut_, 0, kFirstStage);
    moveTo(teams_, teamsOut_, 0, kFirstStage);
    moveTo(tabHolder_, 0, kFirstStage, kSecondStage);
    moveTo(listHolder_, 0, kFirstStage, kSecondStage);
    if (moveAd) moveTo(ad_, 0, kFirstStage, kSecondStage);
    showEmptyText(true);
  }
  followLive();
}

bool scene_Cal5::fclickTeam(TapEvent& event) {
  if (!event.target || !panel_) return true;
  // Kept in `team_`, so the grids of later months are marked for the same team.
  team_ = event.target->fieldText("ioc");
  if (overlay_) {
    panel_->removeChild(overlay_.get());
    win::destroy(overlay_.get());
  }
  globals().ycal = panelTop_;
  overlay_ = win::cal2Team(days(), team_);
  panel_->insert(overlay_);
  return true;
}

// --- taps ------------------------------------------------------------------------------------

void scene_Cal5::stepDay(int direction) {
  chosen_ = true;
  int n = dayCount();
  int next = day_ + direction;
  if (direction > 0 && (day_ == 0 || next > n)) return changeMonth(+1, false);
  if (direction < 0 && next < 1) return changeMonth(-1, true);
  selectDay(next);
  frefresh(day_, direction > 0 ? "N" : "P");
}

bool scene_Cal5::onTap(TapEvent& event) {
  if (!event.target) return true;
  const DisplayObject& target = *event.target;
  std::string tipo = target.fieldText("tipo");
  if (tipo == "M") {
    if (!adArriving_) fmes();
  } else if (tipo == "N" || tipo == "P") {
    stepDay(tipo == "N" ? +1 : -1);
  } else if (tipo == "D") {
    if (!panelOpen_) return true;  // cells take taps only while the panel is open
    chosen_ = true;
    selectDay(tapIndex(event));
    frefresh(day_, "D");
  } else if (tipo == "G") {
    std::string nr = target.fieldText("nr"), url = target.fieldText("url");
    globals().nr = nr;
    if (target.fieldText("sn") == "S") {
      openBox(nr, target.fieldText("lv") == "Y");
    } else if (!url.empty()) {
      if (globals().ext == 0)
        win::openWeb(url);
      else
        win::openInSheet(url);
    }
  }
  return true;
}

bool scene_Cal5::onMonthTap(TapEvent& event) {
  if (!event.target || !panelOpen_) return true;
  std::string tipo = event.target->fieldText("tipo");
  if (tipo == "M")
    fmes();
  else if (tipo == "N" || tipo == "P") {
    chosen_ = true;
    changeMonth(tipo == "N" ? +1 : -1, false);
  }
  return true;
}

bool scene_Cal5::onBuyTap(TapEvent& event) {
  if (event.target) win::openWeb(event.target->fieldText("url"));
  return true;
}

bool scene_Cal5::onAdTap(TapEvent&) {
  // Read at the tap, so after a pull the banner, which is not rebuilt, follows the link of the
  // newest document.
  win::openWeb(win::text(doc_, "aurl"));
  return true;
}

}  // namespace korva::screens
