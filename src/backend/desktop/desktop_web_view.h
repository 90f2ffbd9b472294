// The desktop's web view: it keeps the address it was asked for and draws nothing. A request
// of an http or https address reports "loaded" in the next frame (so that screens waiting for
// the page go on); any other address reports an error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace korva::desktop {

class DesktopWebView : public WebView, public std::enable_shared_from_this<DesktopWebView> {
 public:
  DesktopWebView(double x, double y, double w, double h) : bounds_{x, y, x + w, y + h} {}

  void request(const std::string& url) override;
  void setListener(std::function<void(const WebViewEvent&)> listener) override {
    listener_ = std::move(listener);
  }
  void setBounds(double x, double y, double w, double h) override { bounds_ = {x, y, x + w, y + h}; }
  void remove() override;

  const std::vector<std::string>& requests() const { return requests_; }
  const Bounds& bounds() const { return bounds_; }
  bool removed() const { return removed_; }

 private:
  Bounds bounds_;
  std::vector<std::string> requests_;
  std::function<void(const WebViewEvent&)> listener_;
  bool removed_ = false;
};

class DesktopWebViews : public WebViewFactory {
 public:
  std::shared_ptr<WebView> create(double x, double y, double w, double h) override {
    return std::make_shared<DesktopWebView>(x, y, w, h);
  }
};

}  // namespace korva::desktop
