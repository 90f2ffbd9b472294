// The web page screen: one page inside the app (a story of the content service, or a page a
// notification names) under a bar with a back arrow, the title as the opening screen gave it and
// a share button for the page's public link. Made once and kept for the whole run: every visit
// loads `url` of globals into the same web view, which stays parked off-screen until the page has
// loaded, so a visit never shows the page of the one before.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime.h"
#include "platform/scene.h"

namespace korva::screens {

class sceneWeb : public Scene {
 public:
  // Loading: isReady false; the stage keeps its colour.
  sceneWeb();
  ~sceneWeb() override;

  // The bar (a placeholder title), the share button and the web view, parked at x = 2 W.
  void create() override;
  // "will": the title and the share button from globals, the listener attached and, online, the
  // indicator on and the page asked; "did": isReady true.
  void show(Phase phase) override;
  // "will": a load still under way stops and the indicator goes off; "did": the view is parked
  // again and its listener detached.
  void hide(Phase phase) override;
  // Back to the screen shown before this one (asked now), sliding right in 400 ms.
  void close() override { back(); }

  WebView* webView() const { return view_.get(); }
  Group* shareButton() const { return share_.get(); }
  Text* title() const;

 private:
  std::shared_ptr<Group> root_, bar_, share_;
  std::shared_ptr<WebView> view_;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
  std::shared_ptr<int> visit_;  // this visit's probe holds a weak handle

  void onEvent(const WebViewEvent& e);
  void park();
  bool shareTap();
  bool back();
};

}  // namespace korva::screens
