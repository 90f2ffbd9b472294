#include "screens/scene_HomeV2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/app.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/push.h"
#include "app/service.h"
#include "kit/common/bar.h"
#include "kit/common/destroy.h"
#include "kit/common/home_bar.h"
#include "kit/common/links.h"
#include "kit/common/live.h"
#include "kit/common/live_mark.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "kit/home/home_feed.h"
#include "kit/home/home_hero.h"
#include "kit/home/home_menu.h"
#include "kit/home/home_news.h"
#include "kit/home/home_notifications.h"
#include "kit/home/home_poll_art.h"
#include "kit/home/home_poll_vote.h"
#include "kit/home/home_social.h"
#include "platform/json_read.h"
#include "platform/sliced_work.h"

namespace korva::screens {

namespace {

constexpr double kFetchDelay = 150;
constexpr double kUpdateAlertDelay = 5000;
constexpr double kNotifyAgainDelay = 1000;
constexpr const char* kUpdateMessage = "NUEVA ACTUALIZACION DISPONIBLE. FAVOR ACTUALIZAR EL APP";
constexpr const char* kScreenName = "HOME-I";

int indexOf(const DisplayObject& obj) {
  return win::integer(obj.fields, "idx");
}

// A number of the document: a number, or a text that holds one and nothing else; nothing when
// absent or not numeric, so that the setting keeps its value.
std::optional<double> numberField(const Json& doc, const char* key) {
  const Json& v = win::member(doc, key);
  if (v.is_number()) return win::number(doc, key);
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(d)) return std::nullopt;
  return d;
}

void copyText(const Json& doc, const char* key, std::string& out) {
  const Json& v = win::member(doc, key);
  if (v.is_string() || v.is_number()) out = jsonText(v);
}

void copyNumber(const Json& doc, const char* key, double& out) {
  if (auto d = numberField(doc, key)) out = *d;
}

void copyInt(const Json& doc, const char* key, int& out) {
  if (auto d = numberField(doc, key)) out = win::toInt(*d);
}

}  // namespace

// --- loading and creation ---------------------------------------------------------------------

scene_HomeV2::scene_HomeV2(SocialLinks links, int refreshSeconds)
    : links_(std::move(links)),
      life_(std::make_shared<bool>(true)),
      liveRefresh_(1000.0 * std::max(0, refreshSeconds), [this] { fetch_.refreshQuietly(); }) {
  arrive();
}

scene_HomeV2::~scene_HomeV2() {
  destroy();
}

void scene_HomeV2::create() {
  // The picture cards' polls of the feed are the home screen's.
  win::installPicturePolls();
  buildLayers();
  if (globals().isAndroid)
    keyListener_ = rt().addKeyListener([this](const KeyEvent& e) { return onKey(e); });
  std::weak_ptr<bool> life = life_;
  rt().timers().after(kFetchDelay, [this, life] {
    if (!life.expired()) fetch();
  });
}

void scene_HomeV2::buildLayers() {
  const Globals& g = globals();
  const DeviceInfo& d = rt().device();
  double w = d.contentWidth, h = d.contentHeight;

  // The feed scrolls under the home bar: no bar of the template, the scroll view from the top.
  // A pull opens its gap between the bar, which comes down at 0.13 of the pull, and the hero,
  // which comes down at 0.6 of it (the parallax); the indicator stands in that gap.
  double top = g.bheight + g.soffset;
  Chrome chrome = screens::buildChrome(
      *this,
      {.bar = false, .scrollTop = 0.0, .listTop = top, .pullIndicatorY = [top](double offset) {
         return top + 0.43 * offset;
       }});
  root_ = chrome.root;
  scroll_ = chrome.scroll;
  scroll_->name = "homeScroll";
  fetch_.showIn(chrome);
  fetch_.spreadOverFrames();

  homeBar_ = win::homeBar("", "", whileShown(*this, [this](TapEvent&) {
                            toggleMenu();
                            return true;
                          }));
  auto star = homeBar_->addImage(g.star.empty() ? "gear128c.png" : win::teamLogo(128, g.star),
                                 BaseDir::Resource, 44, 44);
  star->x = w - 32;
  star->y = g.bheight / 2 + g.soffset - 4;
  star->alpha = g.star.empty() ? 0.3 : 1;
  star->name = "star";
  star->onTap = whileShown(*this, [this](TapEvent&) { return favouriteTap(); });
  globals().starOBJ = star;

  notify_ = makeGroup();
  notify_->name = "notifications";

  overlay_ = makeGroup();
  overlay_->name = "overlay";
  auto block = overlay_->addRect(w / 2, top + (h - top) / 2, w, h - top);
  block->fill = Color{0, 0, 0, g.iBlockAlpha};
  app::returnTrue(*block);
  block->onTap = whileShown(*this, [this](TapEvent&) { return overlayTap(); });
  overlay_->y = 1.5 * h;

  // The side menu's entries do not depend on the document: they are there from the start.
  globals().wmenu = w;
  menu_ = makeGroup();
  menu_->name = "menu";
  menu_->insert(win::homeMenu(whileShown(*this, [this](TapEvent& e) { return menuRowTap(e); })));
  menu_->x = -(g.wmenu + 10);

  root_->insert(homeBar_);
  backdrop_ = std::make_unique<win::StatusBackdrop>(*root_, Color{0, 0, 0, 1});
  for (const auto& layer : {notify_, overlay_, menu_}) root_->insert(layer);
}

void scene_HomeV2::fetch() {
  // The notification number goes with the next home request: a pull or a retry carries the one
  // stored at that moment.
  fetch_.start([] { return service::homeUrl(globals().platform, globals().notif); }, isObject,
               [this](Json doc) { onDocument(std::move(doc)); });
}

// --- the home document ------------------------------------------------------------------------

// The first document also sets off what happens once a run (the push timer, the update alert,
// the analytics report, the banners); a pull's answer only rebuilds the feed.
void scene_HomeV2::onDocument(Json doc) {
  if (fetch_.answeredQuietly() && fedOnce_) return updateStrip(doc);
  copySettings(doc);
  win::colourLive(globals().live == "Y");
  buildFeed(std::move(doc));
  liveRefresh_.setLive(anyLive(win::member(document_, "cal"), "s1"));
  if (std::exchange(fedOnce_, true)) return;
  afterFeed();
}

void scene_HomeV2::updateStrip(const Json& doc) {
  Globals& g = globals();
  copyText(doc, "live", g.live);
  win::colourLive(g.live == "Y");
  const Json& cal = win::member(doc, "cal");
  Json& shown = document_["cal"];
  liveRefresh_.setLive(anyLive(cal, "s1"));
  auto old = sections_[1];
  if (!old || cal == shown) return;
  g.yhome = stripTop_;
  std::vector<std::shared_ptr<Text>> scores;
  auto games = win::homeCal(
      cal, [this](TapEvent& e) { return click(e); }, &scores);
  double before = win::kHomeGameRow * static_cast<double>(shown.is_array() ? shown.size() : 0);
  double delta = (g.yhome - stripTop_) - before;
  Group& content = scroll_->content();
  const auto& kids = content.children();
  auto at = std::find(kids.begin(), kids.end(), old);
  content.insert(at == kids.end() ? kids.size() : static_cast<std::size_t>(at - kids.begin()),
                 games);
  content.removeChild(old.get());
  sections_[1] = games;
  // A score that changed flashes.
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (!scores[i]) continue;
    const Json& before = win::at(shown, static_cast<int>(i) + 1);
    const Json& now = cal[i];
    if (win::text(before, "nr") != win::text(now, "nr") ||
        win::text(before, "hs") != win::text(now, "hs") ||
        win::text(before, "vs") != win::text(now, "vs"))
      win::flashScore(*scores[i]);
  }
  // More or fewer games: what follows the strip moves with its end.
  if (delta != 0) {
    for (std::size_t i = 2; i < sections_.size(); ++i)
      if (sections_[i]) sections_[i]->y = sections_[i]->y + delta;
    scroll_->setScrollHeight(scroll_->scrollHeight() + delta);
  }
  shown = cal;
}

void scene_HomeV2::copySettings(const Json& doc) {
  Globals& g = globals();
  copyNumber(doc, "nm", g.margin);
  copyNumber(doc, "ng", g.gap);
  copyNumber(doc, "ntime", g.ntime);
  copyInt(doc, "ext", g.ext);
  copyText(doc, "live", g.live);
  copyText(doc, "hoy", g.hoy);
  copyText(doc, "pcolor1", g.pcolor1);
  copyText(doc, "pcolor2", g.pcolor2);
  copyText(doc, "pcolor3", g.pcolor3);
  copyText(doc, "mod", g.mod);
  copyInt(doc, "isAlert", g.isAlert);
  copyInt(doc, "animformat", g.animformat);
}

// The new feed is built beside the old one, which stays (with the document its taps read) until
// the new one takes its place: a long feed may take several frames to build.
void scene_HomeV2::buildFeed(Json doc) {
  Globals& g = globals();
  TapListener listener = whileShown(*this, [this](TapEvent& e) { return click(e); });
  double top = g.bheight + g.soffset;
  g.yhome = top;
  auto hero = win::homeHero(doc, listener);
  double heroHeight = g.yhome - top;
  double y = g.yhome;
  stripTop_ = y;
  auto games = win::homeCal(win::member(doc, "cal"), listener);
  double gamesHeight = g.yhome - y;
  y = g.yhome;
  auto news = win::homeNewsV3(doc, listener);
  double newsHeight = g.yhome - y;
  auto social = win::homeSocial(listener);
  for (const auto& section : {hero, games, news, social})
    if (section) measureTexts(*section);
  SlicedWork::pauseBeforeShowing();

  auto old = std::move(sections_);
  for (const auto& section : old)
    if (section) scroll_->content().removeChild(section.get());
  Json oldDocument = std::exchange(document_, std::move(doc));
  hero_ = hero;
  sections_ = {hero_, games, news, social};
  for (const auto& section : sections_) scroll_->insertContent(section);
  scroll_->setScrollHeight(heroHeight + gamesHeight + newsHeight + win::kHomeSocialHeight + top +
                           32);

  // The parallax: the bar slides out slowly, the hero scrolls at six tenths of the feed's speed.
  if (!parallax_)
    parallax_ = rt().enterFrame().add([this] {
      double y = scroll_->contentY();
      homeBar_->y = y * 0.13;
      hero_->y = -y * 0.4;
      backdrop_->follow(y < -0.5);
    });

  // The old feed and its document go over the next frames, once the new feed shows.
  SlicedWork::pauseAfterShowing();
  for (auto& section : old) releaseInSlices(std::move(section));
  releaseInSlices(std::move(oldDocument));
}

void scene_HomeV2::afterFeed() {
  Globals& g = globals();
  Json notify = loadsave::loadTable("notify.json");
  if (win::number(notify, "notify") == 1) g.ntime = kNotifyAgainDelay;
  rt().timers().after(g.ntime, [] { fnotifyUser(); });

  if (win::text(document_, "ver") != g.version)
    rt().timers().after(kUpdateAlertDelay, [] { globals().alert2020(kUpdateMessage); });

  rt().analyticsLog(kScreenName);

  const Json& anot = win::member(document_, "anot");
  if (anot.is_array() && !anot.empty())
    win::notifications(document_, notify_,
                       [this, head = win::text(document_, "head")](const std::string& type,
                                                                   const std::string& param) {
                         // A banner tapped just before the home screen was left leads nowhere.
                         if (onShow(*this)) openNotificationType(type, param, Json{{"head", head}});
                       });
}

// --- show, close, keys ------------------------------------------------------------------------

void scene_HomeV2::show(Phase phase) {
  if (phase == Phase::Will) {
    rt().setStatusBar(true, "light");
    return;
  }
  shown({.removes = homeRemovals()});
  if (fetch_.interrupted()) fetch_.retry();
  liveRefresh_.setShown(true);
}

void scene_HomeV2::hide(Phase phase) {
  if (phase != Phase::Will) return;
  fetch_.drop();
  liveRefresh_.setShown(false);
}

void scene_HomeV2::destroy() {
  if (!hasRuntime()) return;
  if (parallax_) rt().enterFrame().remove(parallax_);
  if (keyListener_) rt().removeKeyListener(keyListener_);
  parallax_ = keyListener_ = 0;
  life_.reset();
}

void scene_HomeV2::close() {
  rt().exitApp();
}

// The back key acts on its press only; the release and any repeat of that press get the same
// answer, so one press is one step back and the platform sees a whole press or none of it.
bool scene_HomeV2::onKey(const KeyEvent& e) {
  if (e.keyName != "back" && e.keyName != "x") return false;
  if (e.phase == KeyPhase::Up) {
    bool handled = keyDown_ ? keyHandled_ : true;
    keyDown_ = keyHandled_ = false;
    return handled;
  }
  if (keyDown_) return keyHandled_;  // a repeat
  keyDown_ = true;
  Globals& g = globals();
  if (!g.isReady) return keyHandled_ = false;
  g.isReady = false;
  if (Scene* current = rt().scenes().currentScene()) current->close();
  return keyHandled_ = true;
}

// --- side menu ----------------------------------------------------------------------------

void scene_HomeV2::toggleMenu() {
  // A chosen entry is carried out once the menu has closed: nothing opens it again meanwhile.
  if (!menuOpen_ && !chosenTipo_.empty()) return;
  const Globals& g = globals();
  Tweens& tweens = rt().tweens();
  scroll_->scrollTo(0, 150);
  // A slide still running gives way to the new one; a close cut short never completes.
  tweens.cancelTarget(menu_.get());
  tweens.cancelTarget(overlay_.get());
  if (!menuOpen_) {
    if (auto row = chosenObj_.lock()) row->fill = win::menuRowRestPaint();
    chosenObj_.reset();
    chosenTipo_.clear();
    chosenRow_ = 0;
    overlayClosing_ = false;
    tweens.to(menu_, {.x = 0.0, .time = 300, .easing = Easing::OutCubic});
    menuOpen_ = true;
    overlay_->y = 0;
    overlay_->alpha = 0;
    tweens.to(overlay_, {.alpha = g.iBlockAlpha, .time = 300});
    return;
  }
  std::weak_ptr<bool> life = life_;
  tweens.to(
      menu_,
      {.x = -(g.wmenu + 10), .time = 250, .easing = Easing::OutQuad, .onComplete = [this, life] {
         if (!life.expired()) menuClosed();
       }});
  menuOpen_ = false;
  tweens.to(overlay_, {.alpha = 0.0, .time = 250});
  if (menu_->numChildren() > 0)
    if (auto scroll = win::menuScroll(static_cast<Group&>(*menu_->child(0))))
      scroll->scrollTo(0, 0);
}

void scene_HomeV2::menuClosed() {
  if (auto row = chosenObj_.lock()) row->fill = win::menuRowRestPaint();
  chosenObj_.reset();
  overlay_->y = 1.5 * rt().device().contentHeight;
  if (!chosenTipo_.empty()) {
    std::string tipo = std::exchange(chosenTipo_, "");
    int row = std::exchange(chosenRow_, 0);
    // The menu closes in any case; its choice is carried out only on the home screen on show.
    if (onShow(*this)) fclickMenuAction(tipo, row, links_);
  }
  overlayClosing_ = false;
}

bool scene_HomeV2::menuRowTap(TapEvent& e) {
  // The rows of a menu sliding out choose nothing more.
  if (!e.target || !menuOpen_) return true;
  chosenRow_ = indexOf(*e.target);
  chosenTipo_ = e.target->fieldText("tipo");
  chosenObj_ = e.target;
  e.target->fill = win::menuRowHighlight();
  toggleMenu();
  return true;
}

bool scene_HomeV2::overlayTap() {
  if (overlayClosing_) return true;
  overlayClosing_ = true;
  toggleMenu();
  return true;
}

bool scene_HomeV2::favouriteTap() {
  Globals& g = globals();
  scroll_->scrollTo(0, 150);
  go(g.star.empty() ? scene::Config : scene::Team, {.team = g.starNR});
  return true;
}

// --- the home click dispatch ----------------------------------------------------------------

bool scene_HomeV2::click(TapEvent& e) {
  if (!e.target) return true;
  const DisplayObject& target = *e.target;
  std::string tipo = target.fieldText("tipo");
  if (tipo == "H" || tipo == "N" || tipo == "Z") {
    openStory(target.fieldText("nr"), target.fieldText("url"));
  } else if (tipo == "S") {
    openSocial(links_, indexOf(target));
  } else if (tipo == "AD") {
    win::openWeb(win::text(document_, "aurl"));
  } else if (tipo == "E") {
    win::openWeb(target.fieldText("url"));
  } else if (tipo == "P" || tipo == "K" || tipo == "VOTE" || tipo == "VOTE2") {
    win::homePollTap(e, document_, scroll_->content());
  } else if (tipo == "V") {
    win::playWeb(target.fieldText("url"));
  } else if (tipo == "G") {
    gameClick(target);
  } else if (tipo == "F" || tipo == "SHARE2") {
    shareImage(target);
  } else if (tipo == "SHARE") {
    shareLink(target);
  }
  return true;
}

// A scored game opens its box score; a live one without score its link; any other the calendar.
void scene_HomeV2::gameClick(const DisplayObject& target) {
  Globals& g = globals();
  const Json& game = win::at(win::member(document_, "cal"), indexOf(target));
  bool scored = win::text(game, "hs") != "0" || win::text(game, "vs") != "0";
  g.url = "";
  g.title = "TITULO";
  if (scored) {
    openBox(target.fieldText("nr"), target.fieldText("s1") == "Y");
  } else if (target.fieldText("s1") == "Y") {
    std::string url = target.fieldText("url");
    if (url.empty()) return;
    if (g.ext == 0)
      win::openWeb(url);
    else
      win::openInSheet(url);
  } else {
    go(scene::Cal5);
  }
}

void scene_HomeV2::shareLink(const DisplayObject& target) {
  Globals& g = globals();
  g.surl = target.fieldText("url");
  std::string message =
      win::text(win::at(win::member(document_, "news"), indexOf(target)), "descrip");
  // Android's share sheet takes the text and the link; iOS's activity sheet the link and the text.
  rt().share(message, g.surl, "");
}

// The picture as the loader cached it in the temporary directory; nothing when it is not there.
void scene_HomeV2::shareImage(const DisplayObject& target) {
  std::string img = win::text(win::at(win::member(document_, "news"), indexOf(target)), "img");
  if (img.empty() || !loadsave::fileExists(img, BaseDir::Temporary)) return;
  std::string path = loadsave::pathFor(img, BaseDir::Temporary);
  rt().share(globals().isAndroid ? "KRV" : "", "", path);
}

}  // namespace korva::screens
