#include "screens/screen_parts.h"

#include <algorithm>

#include "app/fa.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "kit/bars.h"
#include "platform/json_read.h"

namespace korva::screens {

std::string arrive(const ArrivalOptions& o) {
  if (o.stage) rt().setStageBackground(*o.stage);
  if (o.statusBar) rt().setStatusBar(*o.statusBar, "light");
  globals().isReady = false;
  return rt().scenes().current();
}

// --- chrome -----------------------------------------------------------------------------------

Text* Chrome::title() const {
  if (!bar || bar->numChildren() < 3) return nullptr;
  auto* t = bar->child(2).get();
  return t->kind() == ObjectKind::Text ? static_cast<Text*>(t) : nullptr;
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
    c.bar = win::bar(o.title, fa::back, o.onBack);
    c.root->insert(c.bar);
  }
  scene.view().insert(c.root);
  return c;
}

// --- the guarded fetch --------------------------------------------------------------------------

DocumentFetch::~DocumentFetch() {
  if (pending_ && hasRuntime()) globals().fload(false);
}

void DocumentFetch::start(const std::string& url, Shape shape, OnDocument done, OnFailure failed) {
  request_ = {url, std::move(shape), std::move(done), std::move(failed)};
  send();
}

void DocumentFetch::retry() {
  if (!request_.url.empty()) send();
}

void DocumentFetch::drop() {
  token_.reset();
  if (pending_) {
    pending_ = false;
    interrupted_ = true;
    globals().fload(false);
  }
}

void DocumentFetch::send() {
  token_ = std::make_shared<int>(0);  // an earlier answer still on its way now counts for nothing
  interrupted_ = false;
  pending_ = true;
  globals().fload(true);
  std::weak_ptr<int> token = token_;
  bool asked = loadsave::loadJSON(request_.url, [this, token](const HttpResponse& event) {
    if (token.expired()) return;  // dropped, superseded or destroyed: the indicator is already off
    pending_ = false;
    globals().fload(false);
    Request r = request_;  // a handler may start the next request
    if (event.isError) {
      if (r.failed) r.failed(Failure::Error);
      return;
    }
    Json doc = responseJson(event);
    if (doc.is_discarded() || (r.shape && !r.shape(doc))) {
      if (r.failed) r.failed(Failure::NotTheDocument);
      return;
    }
    r.done(std::move(doc));
  });
  if (!asked) {
    // Offline: loadJSON has shown the alert and turned the indicator off.
    pending_ = false;
    if (request_.failed) request_.failed(Failure::Offline);
  }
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
