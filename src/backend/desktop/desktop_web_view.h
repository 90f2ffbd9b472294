// The desktop's web view: a page fetched over the platform's HTTP client, laid out by litehtml
// and drawn over the app at the view's bounds. It reports "loaded" once the page is laid out,
// a load error as a "urlRequest" event with an error code, and each followed link as a
// "urlRequest" with navigation "link" (http and https links then load in the view; other
// schemes, the app's "appcall://" among them, are left to the listener). No scripts, forms or
// linked stylesheets.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/desktop/html_container.h"
#include "platform/services.h"

namespace korva::desktop {

class DesktopWebView : public WebView, public std::enable_shared_from_this<DesktopWebView> {
 public:
  DesktopWebView(double x, double y, double w, double h);
  ~DesktopWebView() override;

  void request(const std::string& url) override;
  void setListener(std::function<void(const WebViewEvent&)> listener) override {
    listener_ = std::move(listener);
  }
  void setBounds(double x, double y, double w, double h) override;
  void remove() override;

  const std::vector<std::string>& requests() const { return requests_; }
  const Bounds& bounds() const { return bounds_; }
  bool removed() const { return removed_; }
  bool hasPage() const { return doc_ && !removed_; }
  double pageHeight() const;
  double scrollY() const { return scrollY_; }

  // Draws the page at the view's bounds; `cr` maps device pixels, `scale` pixels per point.
  void draw(cairo_t* cr, double scale);
  // Input in screen points: a click follows the link under it; scrolling moves the page
  // (positive dy shows what is above).
  void click(double x, double y);
  void scrollBy(double dy);

 private:
  Bounds bounds_;
  std::vector<std::string> requests_;
  std::function<void(const WebViewEvent&)> listener_;
  bool removed_ = false;
  std::uint64_t load_ = 0;  // the current load; older completions are dropped
  litehtml::context context_;
  std::unique_ptr<HtmlContainer> container_;
  litehtml::document::ptr doc_;
  std::string page_;      // the address of the page shown
  std::string followed_;  // the link a click followed
  double scrollY_ = 0;
  cairo_surface_t* cache_ = nullptr;  // the visible part of the page, as last drawn
  double cacheScale_ = 0, cacheScroll_ = -1;
  bool dirty_ = true;

  void show(const std::string& url, const std::string& html);
  void layout();
  void emit(const WebViewEvent& e);
  void emitLater(WebViewEvent e);
  void dropCache();
};

// Makes the views and keeps track of the live ones, front (newest) last, for drawing and input.
class DesktopWebViews : public WebViewFactory {
 public:
  std::shared_ptr<WebView> create(double x, double y, double w, double h) override;
  // The live views, oldest first.
  std::vector<std::shared_ptr<DesktopWebView>> live();
  // The front view with a page under a screen point, if any.
  std::shared_ptr<DesktopWebView> at(double x, double y);

 private:
  std::vector<std::weak_ptr<DesktopWebView>> views_;
};

}  // namespace korva::desktop
