/*
 * Runs the notification settings as one loop between the stored preferences, the list of rows and
 * the rows drawn from it. Creating the screen counts the visit and starts the request; an answer
 * is marked with the stored topics and star, then drawn. Taps find their row by its number from 1,
 * change the image, the row's mark and the globals together, and save the preferences. The star's
 * position lives in the globals and refers to the rows drawn here, so new rows reset it. Timers
 * and tweens check a weak handle before touching the screen.
 */
#include "screens/scene_Config.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/app.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/push.h"
#include "app/service.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "kit/settings/settings_rows.h"
#include "platform/json_read.h"
#include "platform/sliced_work.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

constexpr double kOverlayMs = 4000;
constexpr double kOverlayFadeMs = 350;
constexpr double kIndicatorMs = 1000;
constexpr double kHintWidth = 151, kHintHeight = 22;

// The visit counter's `login`: a number, 0 for anything else.
int storedVisits() {
  // The table's count is that of earlier visits: a stored 1 makes this visit number 2, the last
  // one with the overlay.
  Json record = loadsave::loadTable("config.json");
  // Kept below the top of the range: the visit is one more.
  return std::min(win::integer(record, "login"), std::numeric_limits<int>::max() - 1);
}

// One and a half screens down: with a height of 480 the overlay goes to 720, so even its top edge
// is below the screen.
double outOfView() {
  return 1.5 * rt().device().contentHeight;
}

// The home screen's favourite button, when it stands.
std::shared_ptr<Image> favouriteButton() {
  // The button belongs to the home screen and is held weakly, so it can be gone; the kind is
  // checked before the cast.
  auto obj = alive(globals().starOBJ);
  return obj && obj->kind() == ObjectKind::Image ? std::static_pointer_cast<Image>(obj) : nullptr;
}

}  // namespace

scene_Config::scene_Config() : previous_(arrive()) {}

scene_Config::~scene_Config() {
  // Without a runtime there are no timers to cancel.
  if (!hasRuntime()) return;
  if (overlayTimer_) rt().timers().cancel(overlayTimer_);
  // A switch tapped just before the screen went: its indicator must not stay on.
  if (indicatorTimer_) {
    rt().timers().cancel(indicatorTimer_);
    globals().fload(false, this);
  }
}

void scene_Config::create() {
  chrome_ = buildChrome(
      *this, {.title = "NOTIFICACIONES", .onBack = [this](TapEvent&) { return back(); }});
  buildOverlay();
  visit_ = storedVisits() + 1;
  // Visits 1 and 2 leave the overlay at 0, where show() expects to use it.
  if (visit_ > 2) overlay_->y = outOfView();
  loadsave::saveTable({{"login", visit_}}, "config.json");
  fetch_.showIn(chrome_);
  fetch_.spreadOverFrames();
  fetch_.start(service::configUrl(), isRecordList, [this](Json list) { onList(std::move(list)); });
}

void scene_Config::buildOverlay() {
  const DeviceInfo& d = rt().device();
  overlay_ = makeGroup();
  overlay_->name = "overlay";
  auto shade =
      overlay_->addRect(d.contentWidth / 2, d.contentHeight / 2, d.contentWidth, d.contentHeight);
  shade->fill = Color{0, 0, 0, 1};
  shade->alpha = 0.7;
  app::returnTrue(*shade);
  view().insert(overlay_);
}

void scene_Config::addHints() {
  Globals& g = globals();
  // The hints' lower edge, as their vertical anchor is 1: they end 12 below `ystar` plus
  // `soffset`.
  double bottom = g.ystar + 44 + g.soffset - 32;
  double w = rt().device().contentWidth;
  auto hint = [&](const char* file, double x, double anchorX) {
    auto i = overlay_->addImage(file, BaseDir::Resource, kHintWidth, kHintHeight);
    i->anchorX = anchorX;
    i->anchorY = 1;
    i->x = x;
    i->y = bottom;
    i->name = "hint";
  };
  hint("hfav2.png", 12, 0);
  hint("hnot2.png", w - 22, 1);
}

void scene_Config::onList(Json list) {
  Globals& g = globals();
  // The old position counts children of the rows being replaced and means nothing in the new
  // group.
  g.starIDX = -1;
  bool anyStar = false;
  for (Json& row : list) {
    if (!row.is_object()) continue;
    std::string cod = win::text(row, "cod");
    // The service's list carries no choice of this device; both marks are set from the globals
    // before the rows are built, and taps later read them.
    row["onoff"] = hasTopic(g.ioc, cod) ? 1 : 0;
    row["onoff2"] = isTopicCode(cod) && cod == g.star ? 1 : 0;
    anyStar |= win::text(row, "tipo") != "B";
  }
  // A pull's answer replaces the rows (their switches and stars read the stored preferences).
  // The new rows are built aside (over frames in a window); the rows shown, and the list their
  // taps read, stay until then.
  std::shared_ptr<Group> built;
  // An empty list leaves `built` null: the old rows still go, and rowImage() then finds nothing.
  if (!list.empty()) {
    built = win::config(list, whileShown(*this, [this](TapEvent& e) { return onSwitch(e); }),
                        whileShown(*this, [this](TapEvent& e) { return onStar(e); }));
    measureTexts(*built);
  }
  SlicedWork::pauseBeforeShowing();
  // The list and its group change hands with no pause between, so a tap's row number can't be
  // looked up in one while its image comes from the other.
  Json oldRows = std::exchange(rows_, std::move(list));
  std::shared_ptr<Group> old = std::exchange(list_, std::move(built));
  if (old) chrome_.scroll->content().removeChild(old.get());
  if (list_) {
    chrome_.scroll->insertContent(list_);
    chrome_.scroll->setScrollHeight(list_->height() + 44 + 64);
  }
  // The hints point at the first row with a star; without one they would point at nothing.
  if (anyStar && !hinted_) addHints();
  hinted_ |= anyStar;
  SlicedWork::pauseAfterShowing();
  releaseInSlices(std::move(old));
  releaseInSlices(std::move(oldRows));
}

void scene_Config::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({});
  if (fetch_.interrupted()) fetch_.retry();
  // `overlayTimer_` keeps its value after firing, so coming back to this screen does not start the
  // overlay a second time.
  if (visit_ >= 3 || overlayTimer_) return;
  overlay_->y = 0;
  overlay_->alpha = 1;
  std::weak_ptr<bool> life = life_;
  overlayTimer_ = rt().timers().after(kOverlayMs, [this, life] {
    if (life.expired()) return;
    // Fading leaves the overlay in place, so it is moved away at the end, about 4350 ms after it
    // appeared.
    rt().tweens().to(overlay_, {.alpha = 0.0, .time = kOverlayFadeMs, .onComplete = [this, life] {
                                  if (!life.expired()) overlay_->y = outOfView();
                                }});
  });
}

void scene_Config::hide(Phase phase) {
  // A request dropped here is what show() finds interrupted and sends again.
  if (phase == Phase::Will) fetch_.drop();
}

bool scene_Config::back() {
  // Stops a fade that has not begun from starting during the slide.
  if (overlayTimer_) rt().timers().cancel(overlayTimer_);
  if (overlay_->y == 0) overlay_->y = outOfView();  // an overlay whose fade was stopped
  return goBack(previous_);
}

// Star and switch of a row share its `idx`, so the name tells them apart. The position is the
// child index plus one, the form `starIDX` is kept in.
Image* scene_Config::rowImage(int idx, const char* name, int* position) const {
  if (position) *position = 0;
  if (!list_) return nullptr;
  for (std::size_t i = 0; i < list_->numChildren(); ++i) {
    const auto& child = list_->child(i);
    if (child->kind() == ObjectKind::Image && child->name == name &&
        win::number(child->fields, "idx") == idx) {
      if (position) *position = static_cast<int>(i) + 1;
      return static_cast<Image*>(child.get());
    }
  }
  return nullptr;
}

void scene_Config::savePrefs() const {
  const Globals& g = globals();
  // `login` is a fixed 1 here, unlike the visit count in "config.json"; `fav` is written back
  // unchanged.
  loadsave::saveTable(
      {{"login", 1}, {"ioc", g.ioc}, {"fav", g.fav}, {"star", g.star}, {"starNR", g.starNR}},
      "prefs.json");
}

bool scene_Config::onSwitch(TapEvent& e) {
  int idx = tapIndex(e);
  const Json& row = win::at(rows_, idx);
  std::string cod = win::text(row, "cod");
  Image* image = rowImage(idx, "switchImage");
  // A row without a usable topic code keeps its switch off: nothing to subscribe or store.
  if (!row.is_object() || !isTopicCode(cod) || !image) return true;
  Globals& g = globals();
  g.fload(true, this);
  // Read before the row is rewritten below. A tap on row 3 with `onoff` 0 lights the switch, adds
  // the topic and sets `rows_[2]` to 1; the next tap reverses it.
  bool on = win::number(row, "onoff") == 1;
  if (!on) {
    image->file = win::kSwitchOn;
    g.ioc = addTopic(g.ioc, cod);
    fsetTopic(cod, "ON");
  } else {
    image->file = win::kSwitchOff;
    g.ioc = removeTopic(g.ioc, cod);
    fsetTopic(cod, "OFF");
  }
  rows_[static_cast<std::size_t>(idx - 1)]["onoff"] = on ? 0 : 1;
  savePrefs();
  // A second tap restarts the wait: taps at 0 and 600 ms keep the indicator on until 1600 ms. The
  // time is fixed and does not follow the subscription's result.
  if (indicatorTimer_) rt().timers().cancel(indicatorTimer_);
  std::weak_ptr<bool> life = life_;
  indicatorTimer_ = rt().timers().after(kIndicatorMs, [this, life] {
    if (life.expired()) return;
    // Zero tells the destructor that the indicator is already off.
    indicatorTimer_ = 0;
    globals().fload(false, this);
  });
  return true;
}

// Keeps at most one star lit. With row 2 lit, a tap on row 5 dims row 2's image, clears `onoff2`
// in `rows_[1]`, then lights row 5 and sets it in `rows_[4]`. A tap on the lit star leaves no
// favourite.
bool scene_Config::onStar(TapEvent& e) {
  int idx = tapIndex(e);
  const Json& row = win::at(rows_, idx);
  std::string cod = win::text(row, "cod");
  int position = 0;
  Image* image = rowImage(idx, "starImage", &position);
  if (!row.is_object() || !isTopicCode(cod) || !image || win::text(row, "tipo") == "B") return true;
  Globals& g = globals();
  auto button = favouriteButton();
  auto light = [](Image& star, bool on) {
    star.file = on ? win::kStarOn : win::kStarOff;
    star.alpha = on ? 1 : win::kStarOffAlpha;
  };
  if (win::number(row, "onoff2") != 1) {
    // -1 means no star is lit; the upper bound keeps the global position inside the present group.
    if (g.starIDX >= 1 && static_cast<std::size_t>(g.starIDX) <= list_->numChildren()) {
      auto& lit = *list_->child(static_cast<std::size_t>(g.starIDX - 1));
      if (lit.kind() == ObjectKind::Image) light(static_cast<Image&>(lit), false);
      // A child position is not a row number, since a row has several objects in the group; the
      // image's own `idx` leads back to its row.
      int litRow = win::integer(lit.fields, "idx");
      if (litRow >= 1 && static_cast<std::size_t>(litRow) <= rows_.size())
        rows_[static_cast<std::size_t>(litRow - 1)]["onoff2"] = 0;
    }
    light(*image, true);
    rows_[static_cast<std::size_t>(idx - 1)]["onoff2"] = 1;
    g.star = cod;
    g.starNR = win::text(row, "nr");
    g.starIDX = position;
    if (button) {
      button->file = win::teamLogo(128, g.star);
      button->alpha = 1;
    }
  } else {
    light(*image, false);
    rows_[static_cast<std::size_t>(idx - 1)]["onoff2"] = 0;
    g.star = "";
    g.starNR = "";
    g.starIDX = -1;
    if (button) {
      // The same picture and alpha the home bar starts with when no favourite is stored.
      button->file = "gear128c.png";
      button->alpha = 0.3;
    }
  }
  savePrefs();
  return true;
}

}  // namespace korva::screens
