// The window's web views: each page is a WebKitWebView, the system's web engine in processes of
// its own (sandboxed), laid in the window's overlay over the drawing area. Every frame a view
// takes the place, size and opacity that its frame object has in the scene (so it slides and
// fades with its screen and is clipped to the phone); the engine scrolls it itself. A navigation
// policy handler reports links to the view's listener as the stand-in view does: "appcall://"
// orders are left to the listener (the page stays), http and https links load in the view,
// other schemes are reported only. What a dump shows of a page (its height, scroll and links)
// is asked of the engine with JavaScript and kept until asked again.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/desktop/window_geometry.h"
#include "platform/services.h"

namespace korva::desktop {

// What the window needs of its page engine beyond the platform's factory; the engine lives in a
// module of its own (libkorva_webkit.so), loaded with the first page, so that a window that
// shows no story neither maps nor relocates the engine's libraries.
class PageLayer : public WebViewFactory {
 public:
  // The overlay the pages are laid in, under `above` (a layer of it). Before any view is made.
  virtual void attach(GtkOverlay* overlay, GtkWidget* above) = 0;
  // After each frame of the runtime: every view takes its frame's place and opacity.
  virtual void place(const PhoneGeometry& geometry) = 0;
  // The screen boxes (points) of the pages that show.
  virtual std::vector<Bounds> shownBoxes() = 0;
  // Asks every page what a dump shows of it; `answered` tells whether all have answered.
  virtual void refresh() = 0;
  virtual bool answered() = 0;
  // The allocation of a page's widget in the overlay, for the overlay's layout.
  virtual bool allocationOf(GtkWidget* widget, GdkRectangle& out) = 0;
  // Paints what shows of every shown page at its place and opacity, as the engine draws it
  // (waiting for each picture up to `timeoutMs`); `cr` maps device pixels at `scale`.
  virtual void paintShown(cairo_t* cr, double scale, int timeoutMs) = 0;
  // The engine's widget of a view made here (none when the engine could not start).
  virtual GtkWidget* widgetOf(const WebView& view) = 0;
  // Writes a whole-page picture of the front shown page as PNG (waiting for the engine up to
  // `timeoutMs`); false with the reason when it cannot.
  virtual bool snapshot(const std::string& file, int timeoutMs, std::string& error) = 0;
};

// The module's entry: a page layer keeping the engine's cookies below `dataDir`.
using MakePageLayer = PageLayer* (*)(const char* dataDir);
inline constexpr const char* kMakePageLayer = "korva_make_webkit_layer";

}  // namespace korva::desktop
