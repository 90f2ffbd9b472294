/*
 * Draws the status bar, spinner, alert and toast over a finished frame, and tells which alert
 * button lies under a point. drawChrome scales the context once, so the painters work in screen
 * points, and their order is the stacking order: the toast comes last and covers an open alert.
 * layoutAlert alone decides the alert's geometry; drawing and hit testing both call it with the
 * same measurer, so a press lands on the button that is seen. The toast is kept here between
 * frames and checked against the platform clock whenever it is drawn or asked for.
 */
#include "render/platform_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korva::render {
namespace {

// Font Awesome 4 glyphs of the status bar, UTF-8.
const char* const kSignal = "\xEF\x80\x92";   // U+F012 signal
const char* const kWifi = "\xEF\x87\xAB";     // U+F1EB wifi
const char* const kBattery = "\xEF\x89\x80";  // U+F240 battery-full

constexpr double kAlertWidth = 270, kAlertPad = 16, kAlertTop = 20, kButtonHeight = 44;
constexpr double kTitleSize = 17, kMessageSize = 13, kButtonSize = 17;
constexpr double kToastSize = 14, kToastFadeMs = 250;

struct Toast {
  std::string text;
  double untilMs = -1;
};
// One toast for the whole process, made on first use. An expired one stays stored until it is
// replaced or cleared, so readers must compare untilMs with the clock.
Toast& toast() {
  static Toast t;
  return t;
}

// Prefers the installed measurer and builds the fallback only when there is none. drawAlert and
// alertButtonAt must both use this one: other text heights would shift the buttons between drawing
// and hit testing.
TextMeasurer& alertMeasurer() {
  if (TextMeasurer* m = textMeasurer()) return *m;
  static PangoTextMeasurer fallback;
  return fallback;
}

void roundedRect(cairo_t* cr, const Bounds& b, double r) {
  // No radius exceeds half the shorter side, or the corner arcs would overlap: a box 100 x 16 with
  // r 10 gets 8.
  r = std::min({r, b.width() / 2, b.height() / 2});
  constexpr double q = std::numbers::pi / 2;
  // Without a new sub-path cairo would join an earlier current point to the first arc by a line.
  // The straight sides come from cairo joining each arc to the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.xMax - r, b.yMin + r, r, -q, 0);
  cairo_arc(cr, b.xMax - r, b.yMax - r, r, 0, q);
  cairo_arc(cr, b.xMin + r, b.yMax - r, r, q, 2 * q);
  cairo_arc(cr, b.xMin + r, b.yMin + r, r, 2 * q, 3 * q);
  cairo_close_path(cr);
}

// Draws one paragraph with the top-left of its box at (x, y).
void textAt(cairo_t* cr, PangoTextMeasurer& text, const std::string& s, const std::string& font,
            double size, double wrap, TextAlign align, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  text.draw(cr, s, font, size, wrap, align);
  cairo_restore(cr);
}

// One line centred in a box.
void textCentred(cairo_t* cr, PangoTextMeasurer& text, const std::string& s,
                 const std::string& font, double size, const Bounds& box) {
  Size m = text.measure(s, font, size, 0, TextAlign::Center);
  textAt(cr, text, s, font, size, 0, TextAlign::Center, (box.xMin + box.xMax - m.width) / 2,
         (box.yMin + box.yMax - m.height) / 2);
}

void drawStatusBar(cairo_t* cr, Runtime& rt, PangoTextMeasurer& text) {
  const StatusBar& bar = rt.statusBar();
  double h = rt.statusBarHeight();
  if (!bar.shown || h <= 0) return;
  double w = rt.device().contentWidth;
  if (bar.style == "dark")
    cairo_set_source_rgb(cr, 0, 0, 0);
  else
    cairo_set_source_rgb(cr, 1, 1, 1);
  // A tall bar (a notched phone) keeps its items in the lower 20 points.
  double band = std::min(h, 20.0);
  // A bar 44 high gives a row from 24 to 44; one 16 high is used whole, and text and icons shrink
  // with it.
  Bounds row{0, h - band, w, h};
  double size = band * 0.6;
  textCentred(cr, text, "9:41", fonts::kBold, size, row);
  double glyph = band * 0.55;
  Size signal = text.measure(kSignal, fonts::kIcons, glyph, 0, TextAlign::Left);
  double gy = row.yMin + (band - signal.height) / 2;
  textAt(cr, text, kSignal, fonts::kIcons, glyph, 0, TextAlign::Left, 6, gy);
  textAt(cr, text, kWifi, fonts::kIcons, glyph, 0, TextAlign::Left, 6 + signal.width + 4, gy);
  Size battery = text.measure(kBattery, fonts::kIcons, band * 0.65, 0, TextAlign::Left);
  textAt(cr, text, kBattery, fonts::kIcons, band * 0.65, 0, TextAlign::Left, w - 6 - battery.width,
         row.yMin + (band - battery.height) / 2);
}

void drawIndicator(cairo_t* cr, Runtime& rt) {
  if (!rt.activityIndicator()) return;
  const DeviceInfo& d = rt.device();
  double cx = d.contentWidth / 2, cy = d.contentHeight / 2;
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  roundedRect(cr, {cx - 40, cy - 40, cx + 40, cy + 40}, 10);
  cairo_fill(cr);
  // Twelve spokes; the bright one moves a step every twelfth of a second.
  constexpr int kSpokes = 12;
  // The lead spoke follows from the clock alone, with no state between frames: 250 ms gives step
  // 3. The double modulo below keeps the index in 0 to 11 even for a negative step.
  long step = static_cast<long>(std::floor(rt.nowMs() * kSpokes / 1000.0));
  int lead = static_cast<int>(((step % kSpokes) + kSpokes) % kSpokes);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < kSpokes; ++i) {
    // The quarter turn taken off puts spoke 0 at the top; y grows downwards, so the spokes run
    // clockwise.
    double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
    // Steps since this spoke was the lead, wrapping round: lead 2 and spoke 11 give 3, so opacity
    // 0.79. The faintest spoke, 11 behind, keeps 0.23.
    int behind = ((lead - i) % kSpokes + kSpokes) % kSpokes;
    cairo_set_source_rgba(cr, 1, 1, 1, 1.0 - 0.07 * behind);
    cairo_move_to(cr, cx + 9 * std::cos(angle), cy + 9 * std::sin(angle));
    cairo_line_to(cr, cx + 18 * std::cos(angle), cy + 18 * std::sin(angle));
    cairo_stroke(cr);
  }
  // The painters share one graphics state, so round caps left set here would also end the alert's
  // separator lines.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void drawAlert(cairo_t* cr, Runtime& rt, PangoTextMeasurer& text) {
  const Alert* alert = rt.openAlert();
  if (!alert) return;
  const DeviceInfo& d = rt.device();
  AlertLayout l = layoutAlert(*alert, d, alertMeasurer());
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_rectangle(cr, 0, 0, d.contentWidth, d.contentHeight);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 1);  // opaque: nothing behind shows through
  roundedRect(cr, l.dialog, 13);
  cairo_fill(cr);
  // Title and message boxes are equally wide, and this is the wrap width layoutAlert measured
  // with, so lines break where their heights were counted.
  double wrap = l.title.width();
  cairo_set_source_rgb(cr, 0, 0, 0);
  textAt(cr, text, alert->title, fonts::kBold, kTitleSize, wrap, TextAlign::Center, l.title.xMin,
         l.title.yMin);
  // The layout may give the message less height than its text needs; without the clip the rest
  // would run over the buttons.
  cairo_save(cr);
  cairo_rectangle(cr, l.message.xMin, l.message.yMin, l.message.width(), l.message.height());
  cairo_clip(cr);
  textAt(cr, text, alert->message, fonts::kRegular, kMessageSize, wrap, TextAlign::Center,
         l.message.xMin, l.message.yMin);
  cairo_restore(cr);
  cairo_set_line_width(cr, 0.5);
  for (std::size_t i = 0; i < l.buttons.size(); ++i) {
    const Bounds& b = l.buttons[i];
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_move_to(cr, b.xMin, b.yMin);
    cairo_line_to(cr, b.xMax, b.yMin);
    // Side by side, each button after the first also gets a line on its left edge; stacked ones
    // are parted by their top lines alone.
    if (!l.stacked && i > 0) {
      cairo_move_to(cr, b.xMin, b.yMin);
      cairo_line_to(cr, b.xMin, b.yMax);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0.478, 1);
    textCentred(cr, text, alert->buttons[i], fonts::kRegular, kButtonSize, b);
  }
}

void drawToast(cairo_t* cr, Runtime& rt, PangoTextMeasurer& text) {
  const Toast& t = toast();
  double now = rt.nowMs();
  if (t.text.empty() || now >= t.untilMs) return;
  const DeviceInfo& d = rt.device();
  // Leaves 40 points on each side within limits of 40 and 300: a screen 320 wide allows 240, one
  // 390 wide allows 300.
  double maxWidth = std::max(40.0, std::min(d.contentWidth - 80, 300.0));
  Size one = text.measure(t.text, fonts::kRegular, kToastSize, 0, TextAlign::Center);
  // Wrapping is used only for a text wider than the limit, so a short toast keeps a pill of its
  // own width.
  double wrap = one.width > maxWidth ? maxWidth : 0;
  Size s =
      wrap > 0 ? text.measure(t.text, fonts::kRegular, kToastSize, wrap, TextAlign::Center) : one;
  double cx = d.contentWidth / 2, bottom = d.contentHeight - d.safeArea.bottom - 80;
  // Padding of 14 at the sides and 8 above and below; the text offsets further down must match it.
  Bounds pill{cx - s.width / 2 - 14, bottom - s.height - 16, cx + s.width / 2 + 14, bottom};
  // Full opacity until the last 250 ms, then a linear fade: 125 ms left gives 0.5. The early
  // return keeps this above zero.
  double alpha = std::min(1.0, (t.untilMs - now) / kToastFadeMs);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.85 * alpha);
  roundedRect(cr, pill, 10);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  textAt(cr, text, t.text, fonts::kRegular, kToastSize, wrap, TextAlign::Center, pill.xMin + 14,
         pill.yMin + 8);
}

}  // namespace

void showToast(const std::string& text, double untilMs) {
  toast() = Toast{text, untilMs};
}

void clearToast() {
  toast() = Toast{};
}

std::string toastText(double nowMs) {
  const Toast& t = toast();
  return nowMs < t.untilMs ? t.text : std::string();
}

AlertLayout layoutAlert(const Alert& alert, const DeviceInfo& device, TextMeasurer& text) {
  AlertLayout l;
  double w = std::max(120.0, std::min(kAlertWidth, device.contentWidth - 40));
  double wrap = w - 2 * kAlertPad;
  // An empty title or message counts as no height without being measured, which also drops the gap
  // between them.
  double titleH =
      alert.title.empty()
          ? 0
          : text.measure(alert.title, fonts::kBold, kTitleSize, wrap, TextAlign::Center).height;
  double messageH = alert.message.empty() ? 0
                                          : text.measure(alert.message, fonts::kRegular,
                                                         kMessageSize, wrap, TextAlign::Center)
                                                .height;
  std::size_t n = alert.buttons.size();
  bool fits = true;
  for (const std::string& b : alert.buttons)
    fits = fits && text.measure(b, fonts::kRegular, kButtonSize, 0, TextAlign::Center).width <=
                       w / 2 - 2 * 8;
  // At width 270 each of two buttons gets 135, so labels up to 119 stay side by side. Three or
  // more always stack, a single one never does.
  l.stacked = n > 2 || (n == 2 && !fits);
  double buttonsH = n == 0 ? 0 : (l.stacked ? static_cast<double>(n) : 1.0) * kButtonHeight;
  double gap = titleH > 0 && messageH > 0 ? 4 : 0;
  // A message too long for the screen is cut at the dialog's largest height.
  double maxMessage =
      std::max(0.0, device.contentHeight - 40 - 2 * kAlertTop - titleH - gap - buttonsH);
  // With height 568, a title of 22, a gap of 4 and one button row, the message gets at most 418;
  // the dialog is then 528 high, 20 points clear of both screen edges.
  messageH = std::min(messageH, maxMessage);
  double h = kAlertTop + titleH + gap + messageH + kAlertTop + buttonsH;
  double x = (device.contentWidth - w) / 2, y = (device.contentHeight - h) / 2;
  l.dialog = {x, y, x + w, y + h};
  l.title = {x + kAlertPad, y + kAlertTop, x + w - kAlertPad, y + kAlertTop + titleH};
  l.message = {x + kAlertPad, l.title.yMax + gap, x + w - kAlertPad, l.title.yMax + gap + messageH};
  double top = y + h - buttonsH;
  for (std::size_t i = 0; i < n; ++i) {
    if (l.stacked) {
      double by = top + static_cast<double>(i) * kButtonHeight;
      l.buttons.push_back({x, by, x + w, by + kButtonHeight});
    } else {
      double bw = w / static_cast<double>(n);
      double bx = x + static_cast<double>(i) * bw;
      l.buttons.push_back({bx, top, bx + bw, top + kButtonHeight});
    }
  }
  return l;
}

int alertButtonAt(const Runtime& rt, double x, double y) {
  const Alert* alert = rt.openAlert();
  if (!alert) return 0;
  // Laid out afresh on each call, so the result follows the current alert and device size without
  // a stored layout to keep in step.
  AlertLayout l = layoutAlert(*alert, rt.device(), alertMeasurer());
  for (std::size_t i = 0; i < l.buttons.size(); ++i)
    if (l.buttons[i].contains(x, y)) return static_cast<int>(i) + 1;
  return 0;
}

void drawChrome(cairo_t* cr, Runtime& rt, Renderer& renderer, bool withAlert) {
  PangoTextMeasurer& text = renderer.text();
  cairo_save(cr);
  cairo_scale(cr, renderer.pixelScale(), renderer.pixelScale());
  drawStatusBar(cr, rt, text);
  drawIndicator(cr, rt);
  if (withAlert) drawAlert(cr, rt, text);
  drawToast(cr, rt, text);
  cairo_restore(cr);
}

}  // namespace korva::render
