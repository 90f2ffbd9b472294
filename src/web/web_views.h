// The web views of a backend: made for the platform, stepped once a frame, drawn over the
// scenes, and given the input that lands on a shown page. Headless runs decode pictures and lay
// pages out without taking virtual time (`instant`); the window does both beside the frames.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/services.h"
#include "web/page_view.h"

namespace korva::web {

class WebViews : public WebViewFactory {
 public:
  explicit WebViews(bool instant);

  std::shared_ptr<WebView> create(double x, double y, double w, double h) override;
  std::vector<std::shared_ptr<WebView>> views() override;
  void step(Ticks now) override;
  bool touch(TouchPhase phase, double x, double y, Ticks now) override;
  bool wheel(double x, double y, double dx, double dy) override;

  // The live views, oldest first.
  std::vector<std::shared_ptr<PageView>> pages();
  // The front view that shows under a screen point, if any.
  std::shared_ptr<PageView> at(double x, double y);
  // Draws every shown view, oldest first; `cr` maps device pixels.
  void draw(cairo_t* cr, double scale);

 private:
  std::shared_ptr<ViewWorkers> workers_;
  std::vector<std::weak_ptr<PageView>> views_;
  std::weak_ptr<PageView> touched_;  // the page the touch under way belongs to
};

}  // namespace korva::web
