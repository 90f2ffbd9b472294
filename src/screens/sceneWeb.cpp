#include "screens/sceneWeb.h"

#include "app/fa.h"
#include "app/globals.h"
#include "kit/common/bar.h"
#include "kit/common/bar_share.h"
#include "screens/routes.h"
#include "screens/screen_parts.h"

namespace korva::screens {

namespace {
constexpr double kFadeIn = 500;  // ms, iOS
constexpr double kBackMs = 400;
}  // namespace

sceneWeb::sceneWeb() {
  arrive({.stage = std::nullopt});
}

sceneWeb::~sceneWeb() {
  if (view_) view_->remove();
}

void sceneWeb::create() {
  const DeviceInfo& d = rt().device();
  double top = 44 + globals().soffset;
  root_ = makeGroup();
  root_->name = "root";
  view_ = rt().newWebView(0, top, d.contentWidth - 4, d.contentHeight - top);
  if (view_) {
    // iOS's web view has no background of its own: the page's shows, or what lies behind.
    if (globals().isiOS) view_->setBackground(std::nullopt);
    root_->insert(view_->frame());
    park();
  }
  bar_ = win::bar("KORVA", fa::back, whileShown(*this, [this](TapEvent&) { return back(); }));
  share_ = win::barShare(whileShown(*this, [this](TapEvent&) { return shareTap(); }));
  bar_->insert(share_);
  root_->insert(bar_);
  view().insert(root_);
}

Text* sceneWeb::title() const {
  return barTitle(bar_.get());
}

// Off-screen, two screen widths to the right: nothing of the page shows until it has loaded.
void sceneWeb::park() {
  if (view_) view_->frame()->x = 2 * rt().device().contentWidth;
}

void sceneWeb::show(Phase phase) {
  Globals& g = globals();
  if (phase == Phase::Did) {
    shown({});
    return;
  }
  if (!view_) return;
  if (g.isiOS) view_->frame()->alpha = 0;
  std::weak_ptr<bool> life = life_;
  // A page left behind (its slide away still running) orders nothing more.
  view_->setListener([this, life](const WebViewEvent& e) {
    if (!life.expired() && onShow(*this)) onEvent(e);
  });
  // Title and share button follow this visit's target, online or not, so that neither the last
  // visit's title nor its link stays; only the page waits for a connection.
  if (Text* t = title()) t->setText(g.title);
  share_->visible = !g.surl.empty();
  // The probe answers in a later frame in a window; a visit left by then asks nothing.
  visit_ = std::make_shared<int>(0);
  g.isOnlineThen([this, visit = std::weak_ptr<int>(visit_), url = g.url](bool online) {
    if (!online || visit.expired() || !view_) return;
    globals().fload(true, this);
    view_->request(url);
  });
}

void sceneWeb::hide(Phase phase) {
  if (!view_) return;
  if (phase == Phase::Will) {
    visit_.reset();
    // The next screen must not inherit a spinning indicator nor this page's late events.
    view_->stop();
    globals().fload(false, this);
    return;
  }
  park();
  view_->setListener(nullptr);
}

void sceneWeb::onEvent(const WebViewEvent& e) {
  Globals& g = globals();
  // The app's own links, and embedded videos: played or opened outside, the page stays.
  if (!openAppCall(e.url) && e.navigation == "embed") openAppTarget(e.url);
  if (e.type == "loaded") {
    g.fload(false, this);
    auto frame = view_->frame();
    frame->x = rt().device().contentWidth / 2;
    if (g.isiOS) {
      frame->alpha = 0;
      rt().tweens().to(frame, {.alpha = 1.0, .time = kFadeIn});
    }
  }
  if (e.errorCode != 0) {
    g.fload(false, this);
    rt().showAlert("Error!", e.errorMessage, {"OK"});
  }
}

bool sceneWeb::shareTap() {
  const std::string& surl = globals().surl;
  if (!surl.empty()) rt().share("", surl, "");
  return true;
}

bool sceneWeb::back() {
  return goBack(rt().scenes().previous(), {.ms = kBackMs, .cancelTweens = false});
}

}  // namespace korva::screens
