#include "screens/screen_parts.h"

#include <algorithm>

#include "app/fa.h"
#include "app/globals.h"
#include "app/kept_answers.h"
#include "app/loadsave.h"
#include "kit/common/bar.h"
#include "kit/common/loading.h"
#include "platform/json_read.h"

namespace korva::screens {

bool onShow(const Scene& scene) {
  return rt().scenes().isOnShow(scene.serial());
}

TapListener whileShown(const Scene& scene, TapListener handler) {
  if (!handler) return handler;
  return [serial = scene.serial(), handler = std::move(handler)](TapEvent& e) {
    return rt().scenes().isOnShow(serial) ? handler(e) : true;
  };
}

std::function<void()> whileShown(const Scene& scene, std::function<void()> handler) {
  if (!handler) return handler;
  return [serial = scene.serial(), handler = std::move(handler)] {
    if (rt().scenes().isOnShow(serial)) handler();
  };
}

std::string arrive(const ArrivalOptions& o) {
  if (o.stage) rt().setStageBackground(*o.stage);
  if (o.statusBar) rt().setStatusBar(*o.statusBar, "light");
  globals().isReady = false;
  return rt().scenes().current();
}

// --- chrome -----------------------------------------------------------------------------------

Text* barTitle(const Group* bar) {
  return bar ? win::barTitle(*bar) : nullptr;
}

Text* Chrome::title() const {
  return barTitle(bar.get());
}

Chrome buildChrome(Scene& scene, const ChromeOptions& o) {
  const DeviceInfo& d = rt().device();
  double top = o.scrollTop.value_or(44 + globals().soffset);
  ScrollViewOptions s;
  s.left = 0;
  s.top = top;
  s.width = d.contentWidth;
  s.height = d.contentHeight - top;
  s.scrollWidth = d.contentWidth;
  s.friction = 0.978;
  s.scrollHeight = o.scrollHeight;
  s.horizontalScrollDisabled = true;
  s.background = o.scrollBackground;

  Chrome c;
  c.scroll = makeScrollView(s);
  c.scroll->name = "scrollView";
  c.root = makeGroup();
  c.root->name = "root";
  c.root->insert(c.scroll);
  if (o.bar) {
    c.bar = win::bar(o.title, fa::back, whileShown(scene, o.onBack));
    c.root->insert(c.bar);
  }
  scene.view().insert(c.root);
  c.scene = &scene;
  c.listTop = o.listTop.value_or(top);
  c.pullIndicatorY = o.pullIndicatorY;
  if (!c.pullIndicatorY) {
    // In the gap the pull opens, its rim clear of the list's top once the gap is wide enough.
    double listTop = c.listTop;
    c.pullIndicatorY = [listTop](double offset) {
      return listTop + std::max(offset / 2, offset - 30);
    };
  }
  return c;
}

// --- the guarded fetch --------------------------------------------------------------------------

DocumentFetch::~DocumentFetch() {
  if (building_) building_->cancel();
  if (pending_ && indicator_ && hasRuntime()) globals().fload(false, this);
}

void DocumentFetch::start(const std::string& url, Shape shape, OnDocument done, OnFailure failed) {
  request_ = {url, nullptr, std::move(shape), std::move(done), std::move(failed)};
  send();
}

void DocumentFetch::start(Address address, Shape shape, OnDocument done, OnFailure failed) {
  request_ = {"", std::move(address), std::move(shape), std::move(done), std::move(failed)};
  send();
}

void DocumentFetch::retry() {
  if (!request_.url.empty()) send();
}

bool DocumentFetch::refresh() {
  if (request_.url.empty() || pending_) return false;
  send();
  return true;
}

bool DocumentFetch::refreshQuietly() {
  if (request_.url.empty() || pending_) return false;
  send(true);
  return pending_;
}

void DocumentFetch::drop() {
  token_.reset();
  if (building_ && building_->running()) {
    // Left before the screen was built: it is built afresh when it shows again.
    building_->cancel();
    interrupted_ = true;
  }
  building_.reset();
  if (pending_) {
    pending_ = false;
    interrupted_ = true;
    if (indicator_) globals().fload(false, this);
    indicator_ = false;
  }
}

void DocumentFetch::send(bool quiet) {
  if (request_.address) request_.url = request_.address();
  token_ = std::make_shared<int>(0);  // an earlier answer still on its way now counts for nothing
  interrupted_ = false;
  pending_ = true;
  indicator_ = !quiet;
  if (indicator_) globals().fload(true, this);
  std::weak_ptr<int> token = token_;
  auto answered = [this, token, quiet](const HttpResponse& event) {
    if (token.expired()) return;  // dropped, superseded or destroyed: the indicator is already off
    pending_ = false;
    if (indicator_) globals().fload(false, this);
    indicator_ = false;
    Request r = request_;  // a handler may start the next request
    quietAnswer_ = quiet;
    if (event.isError) {
      // No answer at all: the service could not be reached.
      if (event.status == 0 && !quiet && fromKept(r, Failure::Error)) return;
      return failedWith(Failure::Error, r);
    }
    auto handle = [this](const Request& r, const HttpResponse& event) {
      Json doc = responseJson(event);
      if (doc.is_discarded() || (r.shape && !r.shape(doc)))
        return failedWith(Failure::NotTheDocument, r);
      // Only a whole answer that the screen accepts is kept.
      kept::store().keep(r.url, event.response);
      clearNotice();
      makeRoomForBand(false);
      band_.network();
      r.done(std::move(doc));
    };
    if (!spread_) return handle(r, event);
    // Decoding and building a long document can take longer than a frame: window runs spread
    // it over frames (a build still going is replaced by the newer answer).
    if (building_) building_->cancel();
    building_ = rt().slicedWork().start([handle, r = std::move(r), event] { handle(r, event); });
  };
  auto offline = [this, token, quiet] {
    if (token.expired()) return;
    // loadJSON has shown the alert (a quiet request shows nothing and tells nobody); this
    // fetch's hold on the indicator goes.
    if (indicator_) globals().fload(false, this);
    pending_ = indicator_ = false;
    if (!quiet && !fromKept(request_, Failure::Offline)) failedWith(Failure::Offline, request_);
  };
  // A request dropped or superseded while its probe runs asks nothing and shows no alert.
  loadsave::loadJSON(
      request_.url, answered,
      {.quiet = quiet, .offline = offline, .wanted = [token] { return !token.expired(); }});
}

bool DocumentFetch::fromKept(const Request& r, Failure why) {
  kept::Store& store = kept::store();
  if (!store.has(r.url)) return false;
  pending_ = true;
  std::weak_ptr<int> token = token_;
  store.read(r.url, [this, token, r, why](std::optional<kept::Answer> answer) {
    if (token.expired()) return;
    pending_ = false;
    quietAnswer_ = false;
    if (!answer || (r.shape && !r.shape(answer->document))) return failedWith(why, r);
    accept(r, std::move(answer->document), answer->keptAtMs);
  });
  return true;
}

// While the band shows, the list starts below it: the scroll view moves down by the band's
// height and can scroll that much further, so that nothing of the list is under the band.
void DocumentFetch::makeRoomForBand(bool room) {
  auto scroll = scroll_.lock();
  if (!scroll) return;
  if (room) {
    if (!roomForBand_) scroll->y = scroll->y + kOfflineBandHeight;
    // The build has just set the list's height.
    scroll->setScrollHeight(scroll->scrollHeight() + kOfflineBandHeight);
  } else if (roomForBand_) {
    scroll->y = scroll->y - kOfflineBandHeight;
  }
  roomForBand_ = room;
}

void DocumentFetch::accept(const Request& r, Json doc, std::optional<double> keptAtMs) {
  auto hand = [this, r, keptAtMs](Json doc) {
    clearNotice();
    if (keptAtMs) {
      // Under the layers over the list (the bar, panels), over the list and its pull indicator.
      std::size_t at = 0;
      if (auto root = root_.lock()) {
        const auto& layers = root->children();
        auto it = std::find(layers.begin(), layers.end(), pullIndicator_);
        at = it == layers.end() ? 1 : static_cast<std::size_t>(it - layers.begin()) + 1;
      }
      band_.kept(*keptAtMs, at);
      r.done(std::move(doc));
      makeRoomForBand(true);
    } else {
      makeRoomForBand(false);
      band_.network();
      r.done(std::move(doc));
    }
  };
  if (!spread_) return hand(std::move(doc));
  if (building_) building_->cancel();
  auto shared = std::make_shared<Json>(std::move(doc));
  building_ = rt().slicedWork().start([hand, shared] { hand(std::move(*shared)); });
}

void DocumentFetch::failedWith(Failure why, const Request& r) {
  showNotice(why);
  if (r.failed) r.failed(why);
}

// --- shown in a chrome: the pull and the notice -------------------------------------------------

void DocumentFetch::showIn(const Chrome& chrome) {
  if (!chrome.scroll || !chrome.root) return;
  scroll_ = chrome.scroll;
  root_ = chrome.root;
  listTop_ = chrome.listTop;
  band_.place(chrome.root, chrome.listTop, chrome.scene);
  // Above the scroll view, under the bar and every layer over the list.
  pullIndicator_ = win::pullIndicator();
  pullIndicator_->x = rt().device().contentWidth / 2;
  const auto& layers = chrome.root->children();
  auto at = std::find(layers.begin(), layers.end(), chrome.scroll);
  chrome.root->insert(at == layers.end() ? 0 : static_cast<std::size_t>(at - layers.begin()) + 1,
                      pullIndicator_);
  std::weak_ptr<int> life = life_;
  std::weak_ptr<Group> indicator = pullIndicator_;
  chrome.scroll->setPull(
      {.threshold = kPullToRefresh,
       .onMove =
           [indicator, y = chrome.pullIndicatorY](double offset, PullPhase phase) {
             auto g = indicator.lock();
             if (!g) return;
             win::showPull(*g, offset, phase, kPullToRefresh);
             if (y) g->y = y(offset);
           },
       .onRelease =
           [this, life] {
             if (!life.expired()) refresh();
           }});
}

namespace {

// Whether a list shows nothing: no rows, or only groups emptied of theirs.
bool showsNothing(const Group& content) {
  return std::all_of(content.children().begin(), content.children().end(), [](const auto& c) {
    return c->kind() == ObjectKind::Group && static_cast<const Group&>(*c).numChildren() == 0;
  });
}

}  // namespace

void DocumentFetch::showNotice(Failure why) {
  auto scroll = scroll_.lock();
  if (!scroll) return;
  clearNotice();
  // Only over an empty list: rows already shown stay as they are.
  if (!showsNothing(scroll->content())) return;
  std::weak_ptr<int> life = life_;
  notice_ =
      win::loadNotice(why == Failure::Offline ? win::NoticeKind::Offline : win::NoticeKind::Failed,
                      [this, life](TapEvent&) {
                        if (!life.expired()) refresh();
                        return true;
                      });
  // Centred in the part of the list that shows under its top, in content coordinates.
  double top = listTop_ - scroll->y;
  notice_->x = scroll->viewWidth() / 2;
  notice_->y = top + (scroll->viewHeight() - top) / 2 - scroll->contentY();
  scroll->insertContent(notice_);
}

void DocumentFetch::clearNotice() {
  if (!notice_) return;
  notice_->remove();
  notice_.reset();
}

bool isObject(const Json& document) {
  return document.is_object();
}
bool isList(const Json& document) {
  return document.is_array();
}

DocumentFetch::Shape objectWithList(const char* key) {
  return [key](const Json& doc) {
    if (!doc.is_object()) return false;
    auto it = doc.find(key);
    return it != doc.end() && it->is_array();
  };
}

bool isRecordList(const Json& list) {
  return list.is_array() &&
         (list.empty() ||
          std::any_of(list.begin(), list.end(), [](const Json& row) { return row.is_object(); }));
}

DocumentFetch::Shape objectWithRecords(const char* key) {
  return [key](const Json& doc) {
    if (!doc.is_object()) return false;
    auto it = doc.find(key);
    return it != doc.end() && isRecordList(*it);
  };
}

// --- show and back ----------------------------------------------------------------------------

void shown(const ShownRules& rules) {
  globals().isReady = true;
  SceneManager& scenes = rt().scenes();
  std::string before = scenes.previous();
  if (std::any_of(rules.removes.begin(), rules.removes.end(),
                  [&](SceneName n) { return n == before; }))
    scenes.remove(before);
  if (rules.statusBar) rt().setStatusBar(*rules.statusBar, "light");
}

bool goBack(const std::string& to, const BackOptions& o) {
  if (o.cancelTweens) rt().tweens().cancelAll();
  rt().scenes().moveTo(to, o.effect, o.ms);
  return true;
}

}  // namespace korva::screens
