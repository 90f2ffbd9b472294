// What the platform shows over the app, drawn the same in the window and in headless shots:
// the status bar, the activity indicator, the open alert and a short toast.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "render/renderer.h"

namespace korva::render {

// Draws the chrome over a frame that `renderer` has drawn into `cr` (device pixels). A window
// that shows alerts as dialogs of its own passes `withAlert` false.
void drawChrome(cairo_t* cr, Runtime& rt, Renderer& renderer, bool withAlert = true);

// Shows `text` in a toast until the platform clock reaches `untilMs`; a new toast replaces
// the old one.
void showToast(const std::string& text, double untilMs);
void clearToast();
// The toast's text while it shows at `nowMs`, else "".
std::string toastText(double nowMs);

// Where the parts of an alert dialog stand, in screen points.
struct AlertLayout {
  Bounds dialog, title, message;
  std::vector<Bounds> buttons;  // in the order of the alert's buttons
  bool stacked = false;         // buttons one under another instead of side by side
};
AlertLayout layoutAlert(const Alert& alert, const DeviceInfo& device, TextMeasurer& text);

// The button of the open alert under a screen point (index from 1), 0 when none.
int alertButtonAt(const Runtime& rt, double x, double y);

}  // namespace korva::render
