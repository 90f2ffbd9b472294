// The window's web views: each page is a WebKitWebView, the system's web engine in processes of
// its own (sandboxed), laid in the window's overlay over the drawing area. Every frame a view
// takes the place, size and opacity that its frame object has in the scene (so it slides and
// fades with its screen and is clipped to the phone); the engine scrolls it itself. A navigation
// policy handler reports links to the view's listener as the stand-in view does: "appcall://"
// orders are left to the listener (the page stays), http and https links load in the view,
// other schemes are reported only. What a dump shows of a page (its height, scroll and links)
// is asked of the engine with JavaScript and kept until asked again.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/desktop/window_geometry.h"
#include "platform/services.h"

namespace korva::desktop {

// What the views of a window share: the overlay they lie in, the layer they stay under, the
// engine's network session.
struct WebEngine;

class WebKitPage;

class WebKitViews : public WebViewFactory {
 public:
  // `dataDir`: where the engine keeps its cookies and caches.
  explicit WebKitViews(std::string dataDir);
  ~WebKitViews() override;

  // The overlay the pages are laid in, under `above` (a layer of it). Before any view is made.
  void attach(GtkOverlay* overlay, GtkWidget* above);

  std::shared_ptr<WebView> create(double x, double y, double w, double h) override;
  std::vector<std::shared_ptr<WebView>> views() override;
  void step(Ticks now) override;
  // Touches and wheels that reach the platform over a page come from scripts (the window's own
  // pointer over a page goes to the engine): a tap clicks what lies under it, a drag scrolls.
  bool touch(TouchPhase phase, double x, double y, Ticks now) override;
  bool wheel(double x, double y, double dx, double dy) override;

  // After each frame of the runtime: every view takes its frame's place and opacity.
  void place(const PhoneGeometry& geometry);
  // The screen boxes (points) of the pages that show.
  std::vector<Bounds> shownBoxes();
  // Asks every page what a dump shows of it; `done` tells whether all have answered.
  void refresh();
  bool answered();
  // The allocation of a page's widget in the overlay, for the overlay's layout.
  bool allocationOf(GtkWidget* widget, GdkRectangle& out);
  // The engine's widget of a view made here (none when the engine could not start).
  GtkWidget* widgetOf(const WebView& view);
  // Writes a whole-page picture of the front shown page as PNG (waiting for the engine up to
  // `timeoutMs`); false with the reason when it cannot.
  bool snapshot(const std::string& file, int timeoutMs, std::string& error);

 private:
  std::shared_ptr<WebEngine> engine_;
  std::vector<std::weak_ptr<WebKitPage>> views_;
  struct Press {
    std::weak_ptr<WebKitPage> page;
    bool dragging = false;
    double x = 0, y = 0, lastX = 0, lastY = 0;
  } press_;

  std::vector<std::shared_ptr<WebKitPage>> pages();
  std::shared_ptr<WebKitPage> at(double x, double y);
};

}  // namespace korva::desktop
