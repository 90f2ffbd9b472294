// Marks with lettering or glyphs: the league logo, badges, broadcaster logos, the buy
// button, the settings hints and the social icons.
#include <algorithm>
#include <cmath>

#include "images.h"
#include "paint.h"

namespace korva::assets {

namespace {

// Set on the pills, the live badge and the buy button. TextStyle stores only the pointer, which a
// string literal keeps valid for the whole run.
constexpr const char* kHeavy = "Roboto Black";
constexpr Rgb kLiveRed{0.9, 0.1, 0.12};

// Only sets the source, so the caller builds a path and then fills it; the current path is left
// alone. The context takes its own reference to the pattern, which is why it can be released here.
// Beyond y0 and y1 the end colours simply continue.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// A basketball: orange disc with dark seams.
void paintBasketball(cairo_t* cr, double cx, double cy, double r) {
  // An arc is joined by a line to any current point, so callers must arrive with an empty path.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // The small highlight circle sits up and to the left, about 0.53 r from the centre. With its own
  // 0.1 r it stays inside the outer circle, so the gradient covers the whole disc.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 0.35 * r, cy - 0.4 * r, 0.1 * r, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.62, 0.32);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.86, 0.35, 0.07);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  // The seams overshoot the ball and the clip trims them to its edge. Only the restore at the end
  // lifts the clip again.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.07 * r);
  setColor(cr, {0.16, 0.08, 0.03});
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx, cy + r);
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx + r, cy);
  cairo_stroke(cr);
  // The side seam is part of a circle centred outside the ball: it crosses the middle line at
  // -1.25 r + 0.95 r, which is 0.3 r left of centre.
  cairo_arc(cr, cx - 1.25 * r, cy, 0.95 * r, -M_PI / 2, M_PI / 2);
  cairo_stroke(cr);
  // The negative direction takes the left half of the circle. A plain arc between the same angles
  // would take the right half, which lies wholly outside the ball and would be clipped away.
  cairo_arc_negative(cr, cx + 1.25 * r, cy, 0.95 * r, -M_PI / 2, M_PI / 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A two-part pill: "tv" on white, `word` on the channel's colour.
void paintChannel(cairo_t* cr, double w, double h, Rgb colour, const char* word) {
  // At 256 x 128 the pill runs from x = 7.68 for 240.64, and the colours meet at about 99.
  double x = 0.03 * w, y = 0.12 * h, pw = w - 2 * x, ph = h - 2 * y, r = 0.2 * ph;
  double split = x + 0.38 * pw;
  cairo_save(cr);
  roundedRect(cr, x, y, pw, ph, r);
  cairo_clip(cr);
  setColor(cr, kWhite);
  cairo_paint(cr);
  // The rectangle runs past the pill on purpose; the clip gives it the rounded right end.
  cairo_rectangle(cr, split, 0, w, h);
  verticalGradient(cr, y, y + ph, shade(colour, 0.12), shade(colour, -0.12));
  cairo_fill(cr);
  cairo_restore(cr);
  TextStyle tv{kHeavy, {0.1, 0.1, 0.11}};
  // Each text is centred in its own part and narrower than it: 0.3 of the pill's width within 0.38
  // here, 0.5 within 0.62 for the word.
  fitText(cr, "tv", tv, (x + split) / 2, h / 2, 0.3 * pw, 0.46 * ph);
  TextStyle one{kHeavy, kWhite};
  fitText(cr, word, one, (split + x + pw) / 2, h / 2, 0.5 * pw, 0.4 * ph);
}

// Hint label on the settings screen's first-visit overlay, with an arrow that bends down to
// the control it explains. `arrowLeft` puts the arrow at the image's left end.
void paintHint(cairo_t* cr, double w, double h, const char* text, bool arrowLeft) {
  // `dir` mirrors the drawing. `ax` is the arrow's column and `tx` the text edge next to it, which
  // stays put however wide the text turns out.
  double ax = arrowLeft ? 0.07 * w : 0.95 * w;
  double tx = arrowLeft ? 0.16 * w : 0.86 * w;
  double dir = arrowLeft ? 1 : -1;
  cairo_move_to(cr, tx - dir * 0.035 * w, 0.3 * h);
  // The first control point is level with the start and the second is straight above the end, so
  // the line leaves the text horizontally and arrives pointing down.
  cairo_curve_to(cr, ax + dir * 0.02 * w, 0.3 * h, ax, 0.4 * h, ax, 0.8 * h);
  // The head is sized by the height, so it keeps its shape in a wide image. Shaft and head share
  // one stroke.
  cairo_move_to(cr, ax - 0.2 * h, 0.58 * h);
  cairo_line_to(cr, ax, 0.84 * h);
  cairo_line_to(cr, ax + 0.2 * h, 0.58 * h);
  cairo_set_line_width(cr, 0.08 * h);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kWhite);
  cairo_stroke(cr);
  TextStyle label{"Roboto Bold", kWhite};
  label.spacing = 0.06;
  fitText(cr, text, label, tx, 0.3 * h, 0.8 * w, 0.42 * h, arrowLeft ? 0 : 1);
}

// `fill` is the share of the box allowed on both axes; the glyph keeps its proportions and touches
// the limit on one of them.
void paintGlyph(cairo_t* cr, double w, double h, char32_t glyph, double fill) {
  TextStyle style{"FontAwesome", kWhite};
  fitText(cr, utf8(glyph), style, w / 2, h / 2, fill * w, fill * h);
}

}  // namespace

// The ball comes first because the word overlaps it: the ball reaches down to 0.69 h, while the
// word's box starts at 0.53 h. The dark outline keeps the two apart.
void paintLeagueLogo(cairo_t* cr, double w, double h) {
  paintBasketball(cr, w / 2, 0.36 * h, 0.33 * h);
  TextStyle word{"Roboto Black Italic", kWhite};
  word.outline = 0.03 * h;
  word.outlineColor = {0.07, 0.07, 0.08};
  word.spacing = 0.02;
  fitText(cr, "KORVA", word, w / 2, 0.7 * h, 0.86 * w, 0.34 * h);
  TextStyle tag{"Roboto Bold", kAccent};
  tag.spacing = 0.3;
  fitText(cr, "LIGA DE BALONCESTO", tag, w / 2, 0.94 * h, 0.62 * w, 0.07 * h);
}

// The app's icon: the ball on a dark rounded square, with the word under it where there is room
// for it to be read (from 48 pixels on).
void paintAppIcon(cairo_t* cr, double w, double h) {
  // Everything is measured from the shorter side, starting at the top left corner.
  const double s = std::min(w, h), m = 0.04 * s;
  roundedRect(cr, m, m, s - 2 * m, s - 2 * m, 0.2 * s);
  verticalGradient(cr, m, s - m, {0.16, 0.16, 0.18}, {0.04, 0.04, 0.05});
  cairo_fill(cr);
  // Sizes arrive here unscaled, so units are pixels: 16, 24 and 32 get the larger ball alone. At
  // 48 the word is at most 8.16 pixels tall.
  if (s < 48) {
    paintBasketball(cr, s / 2, s / 2, 0.34 * s);
    return;
  }
  paintBasketball(cr, s / 2, 0.4 * s, 0.26 * s);
  TextStyle word{"Roboto Black Italic", kWhite};
  word.spacing = 0.02;
  fitText(cr, "KORVA", word, s / 2, 0.8 * s, 0.74 * s, 0.17 * s);
}

// The league's mark in one faint tone, for the tiles that stand in pictures still loading: the
// ball's outline and seams over the word.
void paintMark(cairo_t* cr, double w, double h) {
  // Drawn whole, then laid down at one opacity, so that crossing strokes keep the same tone.
  cairo_push_group(cr);
  double cx = w / 2, cy = 0.38 * h, r = 0.27 * h;
  cairo_set_line_width(cr, 0.035 * h);
  setColor(cr, kWhite);
  // The rim is stroked before the clip is set, which would otherwise cut off the outer half of its
  // line.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.025 * h);
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx, cy + r);
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx + r, cy);
  cairo_stroke(cr);
  cairo_arc(cr, cx - 1.25 * r, cy, 0.95 * r, -M_PI / 2, M_PI / 2);
  cairo_stroke(cr);
  cairo_arc_negative(cr, cx + 1.25 * r, cy, 0.95 * r, -M_PI / 2, M_PI / 2);
  cairo_stroke(cr);
  cairo_restore(cr);
  TextStyle word{"Roboto Black Italic", kWhite};
  word.spacing = 0.04;
  fitText(cr, "KORVA", word, cx, 0.83 * h, 0.8 * w, 0.17 * h);
  // Popping the group also brings back the state from before the push. Strokes laid down one by
  // one at 0.17 would reach about 0.31 where they cross.
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.17);
}

void paintLive(cairo_t* cr, double w, double h) {
  double cx = w / 2, cy = h / 2, r = 0.47 * w;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  verticalGradient(cr, cy - r, cy + r, {1.0, 0.27, 0.25}, {0.78, 0.04, 0.09});
  cairo_fill(cr);
  // The rim covers 0.425 w to 0.445 w, just inside the disc's 0.47 w.
  cairo_arc(cr, cx, cy, r - 0.035 * w, 0, 2 * M_PI);
  cairo_set_line_width(cr, 0.02 * w);
  setColor(cr, kWhite, 0.35);
  cairo_stroke(cr);

  // Broadcast mark: a dot and two waves on each side.
  double my = 0.38 * h;
  cairo_arc(cr, cx, my, 0.06 * w, 0, 2 * M_PI);
  setColor(cr, kWhite);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.045 * w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double rr : {0.13 * w, 0.21 * w}) {
    // Without a new sub-path, a line would join each wave to the one before. The angles reach 0.75
    // radians, about 43 degrees, above and below the horizontal.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, my, rr, -0.75, 0.75);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, my, rr, M_PI - 0.75, M_PI + 0.75);
  }
  cairo_stroke(cr);
  TextStyle label{kHeavy, kWhite};
  label.spacing = 0.04;
  fitText(cr, "EN VIVO", label, cx, 0.68 * h, 0.66 * w, 0.13 * h);
}

void paintGear(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, 0.455 * w, 0, 2 * M_PI);
  cairo_set_line_width(cr, 0.05 * w);
  setColor(cr, kWhite);
  cairo_stroke(cr);
  paintGlyph(cr, w, h, 0xF013, 0.56);
}

void paintBroadcaster(cairo_t* cr, double w, double h) {
  paintChannel(cr, w, h, {0.86, 0.05, 0.08}, "ONE");
}
void paintBroadcasterPlus(cairo_t* cr, double w, double h) {
  paintChannel(cr, w, h, {0.05, 0.4, 0.95}, "ONE+");
}

void paintBuy(cairo_t* cr, double w, double h) {
  // At 73 x 40 the pill is 32 tall with ends of radius 16. The one-unit side margin leaves room
  // for the outer half of the border.
  double y = 0.1 * h, ph = h - 2 * y;
  roundedRect(cr, 1, y, w - 2, ph, ph / 2);
  verticalGradient(cr, y, y + ph, {1.0, 0.55, 0.24}, shade(kAccent, -0.1));
  // The path is kept so that the border follows the same shape.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  setColor(cr, shade(kAccent, -0.35), 0.6);
  cairo_stroke(cr);
  TextStyle label{kHeavy, kWhite};
  label.spacing = 0.04;
  label.shadow = 0.025 * h;
  label.shadowAlpha = 0.25;
  fitText(cr, "COMPRAR", label, w / 2, h / 2, 0.76 * w, 0.26 * h);
}

void paintHintFavourite(cairo_t* cr, double w, double h) {
  paintHint(cr, w, h, "EQUIPO FAVORITO", true);
}
void paintHintNotify(cairo_t* cr, double w, double h) {
  paintHint(cr, w, h, "NOTIFICACIONES", false);
}

// The social icons are a white glyph on a transparent ground; 0.82 of a 34-pixel image gives a box
// of about 28.
void paintTwitter(cairo_t* cr, double w, double h) {
  paintGlyph(cr, w, h, 0xF099, 0.82);
}
void paintFacebook(cairo_t* cr, double w, double h) {
  paintGlyph(cr, w, h, 0xF09A, 0.82);
}
void paintInstagram(cairo_t* cr, double w, double h) {
  paintGlyph(cr, w, h, 0xF16D, 0.82);
}
void paintYoutube(cairo_t* cr, double w, double h) {
  paintGlyph(cr, w, h, 0xF16A, 0.86);
}

}  // namespace korva::assets
