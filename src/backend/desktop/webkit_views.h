// The window's web views: story pages in WebKitGTK (see page_layer.h), behind a factory that
// loads the engine's module with the first page. Before that, and where the module cannot load,
// there are no pages (the web page screen then shows its bar alone; the reason is said once).
#pragma once

#include <memory>
#include <string>

#include "backend/desktop/page_layer.h"

namespace korva::desktop {

class WebKitViews : public PageLayer {
 public:
  // `dataDir`: where the engine keeps its cookies; `module`: the engine's module ("" = the one
  // built beside this program, or installed beside it).
  explicit WebKitViews(std::string dataDir, std::string module = "");
  ~WebKitViews() override;

  void attach(GtkOverlay* overlay, GtkWidget* above) override;
  std::shared_ptr<WebView> create(double x, double y, double w, double h) override;
  std::vector<std::shared_ptr<WebView>> views() override;
  void step(Ticks now) override;
  bool touch(TouchPhase phase, double x, double y, Ticks now) override;
  bool wheel(double x, double y, double dx, double dy) override;
  void place(const PhoneGeometry& geometry) override;
  std::vector<Bounds> shownBoxes() override;
  void refresh() override;
  bool answered() override;
  bool allocationOf(GtkWidget* widget, GdkRectangle& out) override;
  void paintShown(cairo_t* cr, double scale, int timeoutMs) override;
  GtkWidget* widgetOf(const WebView& view) override;
  bool snapshot(const std::string& file, int timeoutMs, std::string& error) override;

  // Whether the engine's module is loaded (a page was asked for).
  bool loaded() const { return static_cast<bool>(engine_); }

 private:
  std::string dataDir_, module_;
  GtkOverlay* overlay_ = nullptr;
  GtkWidget* above_ = nullptr;
  std::unique_ptr<PageLayer> engine_;
  bool tried_ = false;

  PageLayer* engine();
};

}  // namespace korva::desktop
