// Plain chrome: masks, fades, discs and the small controls. White where the app tints.
#include <cmath>

#include "images.h"
#include "paint.h"

namespace korva::assets {

namespace {

// Black that deepens from clear at the top to `strength` at the bottom along t^curve, with
// enough stops that the ramp shows no kink.
void paintFade(cairo_t* cr, double w, double h, double strength, double curve) {
  // Cairo interpolates linearly between stops, so 17 of them approximate the curve. With strength
  // 0.92 and curve 1.6 the middle stop, t = 0.5, gets alpha 0.92 * 0.33 = 0.30, where a straight
  // ramp would have 0.46.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  for (int i = 0; i <= 16; ++i) {
    double t = i / 16.0;
    cairo_pattern_add_color_stop_rgba(g, t, 0, 0, 0, strength * std::pow(t, curve));
  }
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Strokes the path the caller has built and leaves it empty, so the next shape starts fresh. Line
// width, cap, join and colour stay set on the context afterwards.
void roundStroke(cairo_t* cr, double width, Rgb c, double alpha = 1) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, c, alpha);
  cairo_stroke(cr);
}

// Track first, then the knob's shadow, then the knob, each covering the one before. The track is
// inset by 1 on every side, which leaves room for the off state's outline: it is 1 wide and
// centred on the edge, so half of it falls outside.
void paintSwitch(cairo_t* cr, double w, double h, bool on) {
  double r = (h - 2) / 2;
  roundedRect(cr, 1, 1, w - 2, h - 2, r);
  if (on) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 1, 0, h - 1);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.56, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, kAccent.r, kAccent.g, kAccent.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  } else {
    setColor(cr, {0.23, 0.23, 0.25});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    setColor(cr, {0.36, 0.36, 0.39});
    cairo_stroke(cr);
  }
  // The knob shares its centre with the track's rounded end and is 2 smaller in radius, so an even
  // rim shows round it. For 51 x 31: r = 14.5, knob 12.5, centre x 35.5 when on and 15.5 when off.
  double knob = r - 2, cx = on ? w - 1 - r : 1 + r, cy = h / 2;
  cairo_arc(cr, cx, cy + 0.8, knob, 0, 2 * M_PI);
  setColor(cr, kBlack, 0.28);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, knob, 0, 2 * M_PI);
  setColor(cr, on ? kWhite : Rgb{0.82, 0.82, 0.84});
  cairo_fill(cr);
}

}  // namespace

// Opaque white outside a circle, clear inside: tinted to the background colour, it makes the
// picture under it look round. The hole stays inside the picture's edges.
void paintMask(cairo_t* cr, double w, double h) {
  setColor(cr, kWhite);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, w / 2, h / 2, 0.47 * std::min(w, h), 0, 2 * M_PI);
  cairo_fill(cr);
  // The operator persists on the context: left at CLEAR, whatever is drawn next would erase
  // instead of paint.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Ends darker than the short fade but starts more gently: halfway down its alpha is about 0.30,
// against 0.35 there.
void paintFadeLong(cairo_t* cr, double w, double h) {
  paintFade(cr, w, h, 0.92, 1.6);
}
void paintFadeShort(cairo_t* cr, double w, double h) {
  paintFade(cr, w, h, 0.85, 1.3);
}

void paintBall(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
  setColor(cr, kWhite);
  cairo_fill(cr);
}

// A neutral head and shoulders on a dark disc, in the place of a player's missing photo.
void paintSilhouette(cairo_t* cr, double w, double h) {
  double r = std::min(w, h) / 2;
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.23, 0.23, 0.23);
  // The circle is kept after the fill to become the clip, which cuts off the shoulders where they
  // run past the disc.
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
  cairo_arc(cr, w / 2, 0.40 * h, 0.19 * w, 0, 2 * M_PI);
  cairo_fill(cr);
  // The shoulders are a unit circle stretched into an ellipse, its top at 0.68 h and its lower
  // part below the picture. Restoring drops the scale but not the path, whose points were already
  // transformed when added.
  cairo_save(cr);
  cairo_translate(cr, w / 2, 0.98 * h);
  cairo_scale(cr, 0.36 * w, 0.30 * h);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_reset_clip(cr);
}

void paintPlay(cairo_t* cr, double w, double h) {
  double cx = w / 2, cy = h / 2, r = 0.46 * w;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setColor(cr, kBlack, 0.38);
  cairo_fill_preserve(cr);
  roundStroke(cr, 0.045 * w, kWhite, 0.95);
  // The corners lie at cx - s/3 twice and cx + 2s/3 once, which average to cx. For w = 100, s is
  // 36 and the triangle runs from x = 38 to 74.
  double s = 0.36 * w;  // triangle height; its centroid sits on the disc's centre
  cairo_move_to(cr, cx - s / 3, cy - s * 0.58);
  cairo_line_to(cr, cx + s * 2 / 3, cy);
  cairo_line_to(cr, cx - s / 3, cy + s * 0.58);
  cairo_close_path(cr);
  setColor(cr, kWhite);
  cairo_fill_preserve(cr);
  // Stroking the filled triangle in its own colour rounds the corners and grows it by 0.025 w all
  // round.
  roundStroke(cr, 0.05 * w, kWhite);
}

void paintShare(cairo_t* cr, double w, double h) {
  double x = w / 2, lw = 0.085 * w;
  // Tray open at the top, the arrow rising out of it.
  cairo_move_to(cr, x - 0.16 * w, 0.4 * h);
  cairo_line_to(cr, 0.14 * w, 0.4 * h);
  cairo_line_to(cr, 0.14 * w, 0.92 * h);
  cairo_line_to(cr, 0.86 * w, 0.92 * h);
  cairo_line_to(cr, 0.86 * w, 0.4 * h);
  cairo_line_to(cr, x + 0.16 * w, 0.4 * h);
  roundStroke(cr, lw, kWhite);
  cairo_move_to(cr, x, 0.08 * h);
  cairo_line_to(cr, x, 0.62 * h);
  // Both offsets of the arrowhead use w, which keeps its arms at 45 degrees when the picture is
  // not square.
  cairo_move_to(cr, x - 0.2 * w, 0.08 * h + 0.2 * w);
  cairo_line_to(cr, x, 0.08 * h);
  cairo_line_to(cr, x + 0.2 * w, 0.08 * h + 0.2 * w);
  roundStroke(cr, lw, kWhite);
}

void paintSwitchOn(cairo_t* cr, double w, double h) {
  paintSwitch(cr, w, h, true);
}
void paintSwitchOff(cairo_t* cr, double w, double h) {
  paintSwitch(cr, w, h, false);
}

void paintStarOn(cairo_t* cr, double w, double h) {
  starPath(cr, w / 2, h * 0.53, 0.44 * w, 0.19 * w, 5);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.86, 0.36);
  cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.66, 0.0);
  cairo_set_source(cr, g);
  // The path is kept so that the same gradient also strokes it, widening the star by 0.03 w and
  // rounding its points.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.06 * w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_pattern_destroy(g);
}

void paintStarOff(cairo_t* cr, double w, double h) {
  starPath(cr, w / 2, h * 0.53, 0.41 * w, 0.18 * w, 5);
  roundStroke(cr, 0.075 * w, kWhite);
}

void paintVoteOn(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, 0.46 * w, 0, 2 * M_PI);
  setColor(cr, kAccent);
  cairo_fill(cr);
  cairo_move_to(cr, 0.28 * w, 0.52 * h);
  cairo_line_to(cr, 0.44 * w, 0.67 * h);
  cairo_line_to(cr, 0.72 * w, 0.36 * h);
  roundStroke(cr, 0.11 * w, kWhite);
}

// The ring's outer edge is at 0.41 w + 0.045 w = 0.455 w, nearly the 0.46 w of the filled disc, so
// both states look the same size.
void paintVoteOff(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, 0.41 * w, 0, 2 * M_PI);
  roundStroke(cr, 0.09 * w, kWhite);
}

void paintCancel(cairo_t* cr, double w, double h) {
  // The round caps reach 0.08 w past the line ends, which leaves about 0.07 w clear at the edges.
  double m = 0.15 * w;
  cairo_move_to(cr, m, m);
  cairo_line_to(cr, w - m, h - m);
  cairo_move_to(cr, w - m, m);
  cairo_line_to(cr, m, h - m);
  roundStroke(cr, 0.16 * w, kWhite);
}

void paintArrow(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, 0.32 * w, 0, 2 * M_PI);
  setColor(cr, kBlack, 0.3);
  cairo_fill(cr);
  double cx = w / 2 - 0.03 * w, s = 0.15 * w;
  cairo_move_to(cr, cx + s * 0.55, h / 2 - s);
  cairo_line_to(cr, cx - s * 0.45, h / 2);
  cairo_line_to(cr, cx + s * 0.55, h / 2 + s);
  roundStroke(cr, 0.06 * w, kWhite);
}

}  // namespace korva::assets
