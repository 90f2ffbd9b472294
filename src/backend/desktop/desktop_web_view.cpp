#include "backend/desktop/desktop_web_view.h"

#include "backend/desktop/launcher.h"
#include "platform/runtime.h"

namespace korva::desktop {

void DesktopWebView::request(const std::string& url) {
  if (removed_) return;
  requests_.push_back(url);
  if (!hasRuntime()) return;
  WebViewEvent e;
  e.url = url;
  if (isWebAddress(url)) {
    e.type = "loaded";
  } else {
    e.type = "urlRequest";
    e.navigation = "other";
    e.errorCode = -1;
    e.errorMessage = "unsupported URL";
  }
  // Reported from a later frame, as a page load would be; a removed view reports nothing.
  std::weak_ptr<DesktopWebView> self = weak_from_this();
  rt().timers().performWithDelay(0, [self, e] {
    auto view = self.lock();
    if (!view || view->removed_ || !view->listener_) return;
    auto listener = view->listener_;  // the listener may replace itself
    listener(e);
  });
}

void DesktopWebView::remove() {
  removed_ = true;
  listener_ = nullptr;
}

}  // namespace korva::desktop
