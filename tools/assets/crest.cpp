/*
 * Draws a team's badge, or a grey one without lettering, at a given size. The team's index picks
 * an outline and a pattern; paintBadge then fills and decorates the field under a clip, strokes
 * the rim over its edge and sets the text last. All of this happens in a unit square scaled to the
 * size, so the measures below are fractions of the side. At 32 and under the rim gets thicker and
 * fine detail is dropped. The grey badge goes through the same outline, pattern and relief steps.
 */
#include "crest.h"

#include <glib.h>

#include <array>
#include <cmath>
#include <utility>

namespace korva::assets {

namespace {

enum class Outline { Circle, Shield, Hexagon, Rounded };
enum class Pattern { Sash, Chevrons, Band, Split, Seams };

// The order here and in kPatterns decides which crest an index gets; moving or adding an entry
// changes the look of existing teams.
constexpr std::array kOutlines{Outline::Circle, Outline::Shield, Outline::Hexagon,
                               Outline::Rounded};
// Only measured against when the rim colour is chosen; never painted.
constexpr Rgb kRowGrey{30 / 255.0, 30 / 255.0, 30 / 255.0};

constexpr std::array kPatterns{Pattern::Sash, Pattern::Chevrons, Pattern::Band, Pattern::Split,
                               Pattern::Seams};

// Where the lettering goes inside an outline, in units of the logo's side.
struct Placement {
  // codeY is the middle of the box: on the circle, 0.475 with height 0.25 spans 0.35 to 0.6.
  double codeY, codeW, codeH;  // the code's box, centred across
  // A nameH of 0 means there is no nickname.
  double nameY, nameW, nameH;  // the nickname's box
};

Placement placementFor(Outline o, bool small) {
  if (small) {
    switch (o) {
      case Outline::Shield:
        return {0.46, 0.66, 0.34, 0, 0, 0};
      case Outline::Hexagon:
        return {0.5, 0.72, 0.34, 0, 0, 0};
      default:
        return {0.5, 0.74, 0.38, 0, 0, 0};
    }
  }
  switch (o) {
    case Outline::Circle:
      return {0.475, 0.58, 0.25, 0.7, 0.38, 0.056};
    // The shield narrows towards its point, so its nickname goes above the code; the other
    // outlines have it below.
    case Outline::Shield:
      return {0.48, 0.56, 0.24, 0.25, 0.42, 0.052};
    case Outline::Hexagon:
      return {0.475, 0.58, 0.24, 0.675, 0.36, 0.05};
    case Outline::Rounded:
      return {0.465, 0.62, 0.27, 0.72, 0.44, 0.056};
  }
  return {0.5, 0.6, 0.3, 0.72, 0.4, 0.06};
}

// The field's outline; the rim is stroked centred on it, `m` from the box's edge.
void outlinePath(cairo_t* cr, Outline o, double m) {
  cairo_new_path(cr);
  switch (o) {
    case Outline::Circle:
      cairo_arc(cr, 0.5, 0.5, 0.5 - m, 0, 2 * M_PI);
      break;
    case Outline::Shield: {
      // With m = 0.057 the shield spans x 0.107 to 0.893 and y 0.067 to 0.943. The sides are
      // straight down to 0.56, then curve in to meet at the bottom centre.
      double xl = m + 0.05, xr = 1 - m - 0.05, top = m + 0.01, bottom = 1 - m, side = 0.56;
      double rc = 0.07;
      cairo_move_to(cr, xl, top + rc);
      cairo_curve_to(cr, xl, top + rc * 0.45, xl + rc * 0.45, top, xl + rc, top);
      cairo_line_to(cr, xr - rc, top);
      cairo_curve_to(cr, xr - rc * 0.45, top, xr, top + rc * 0.45, xr, top + rc);
      cairo_line_to(cr, xr, side);
      cairo_curve_to(cr, xr, side + 0.2, 0.68, bottom - 0.08, 0.5, bottom);
      cairo_curve_to(cr, 0.32, bottom - 0.08, xl, side + 0.2, xl, side);
      cairo_close_path(cr);
      break;
    }
    case Outline::Hexagon: {
      double r = 0.5 - m;
      // The first corner is at angle 0, so the hexagon points left and right and is flat on top.
      // On an empty path the first line_to acts as a move_to.
      for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        cairo_line_to(cr, 0.5 + r * std::cos(a), 0.5 + r * std::sin(a) * 1.0);
      }
      cairo_close_path(cr);
      break;
    }
    case Outline::Rounded:
      roundedRect(cr, m, m, 1 - 2 * m, 1 - 2 * m, 0.2);
      break;
  }
}

// Expects the field's clip to be set: the shapes run past the outline on purpose and rely on it to
// trim their ends.
void paintPattern(cairo_t* cr, Pattern p, const Team& t, const Placement& at, bool small) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  switch (p) {
    case Pattern::Sash:
      cairo_move_to(cr, -0.1, 0.86);
      cairo_line_to(cr, 0.86, -0.1);
      cairo_set_line_width(cr, small ? 0.2 : 0.22);
      setColor(cr, t.color2);
      cairo_stroke(cr);
      break;
    case Pattern::Chevrons:
      for (int i = 0; i < (small ? 1 : 2); ++i) {
        // Each V points down, the second 0.12 below the first and in the other colour. A small
        // badge has room for one only.
        double y = 0.66 + i * 0.12;
        cairo_move_to(cr, -0.05, y - 0.2);
        cairo_line_to(cr, 0.5, y + 0.08);
        cairo_line_to(cr, 1.05, y - 0.2);
        cairo_set_line_width(cr, small ? 0.1 : 0.075);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        setColor(cr, i == 0 ? t.color2 : t.color1);
        cairo_stroke(cr);
      }
      break;
    case Pattern::Band: {
      // The band follows the code's box: on a large circle it is 0.25 + 0.12 = 0.37 high, from
      // 0.29 to 0.66.
      double h = at.codeH + (small ? 0.08 : 0.12);
      cairo_rectangle(cr, 0, at.codeY - h / 2, 1, h);
      setColor(cr, shade(t.color, -0.45));
      cairo_fill(cr);
      for (double y : {at.codeY - h / 2, at.codeY + h / 2}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 1, y);
        cairo_set_line_width(cr, small ? 0.05 : 0.03);
        setColor(cr, t.color2);
        cairo_stroke(cr);
      }
      break;
    }
    case Pattern::Split:
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 1, 0);
      cairo_line_to(cr, 1, 1);
      cairo_close_path(cr);
      setColor(cr, shade(t.color, -0.3));
      cairo_fill(cr);
      break;
    case Pattern::Seams:
      cairo_set_line_width(cr, small ? 0.045 : 0.028);
      setColor(cr, t.color2, 0.85);
      cairo_move_to(cr, 0.5, 0);
      cairo_line_to(cr, 0.5, 1);
      cairo_move_to(cr, 0, 0.5);
      cairo_line_to(cr, 1, 0.5);
      cairo_stroke(cr);
      cairo_arc(cr, -0.12, 0.5, 0.5, -M_PI / 2, M_PI / 2);
      cairo_stroke(cr);
      // Drawn the other way round to get the left half of the circle, which reaches in to x = 0.62
      // and mirrors the arc at 0.38. A plain cairo_arc with these angles would give the right
      // half, off the badge.
      cairo_arc_negative(cr, 1.12, 0.5, 0.5, -M_PI / 2, M_PI / 2);
      cairo_stroke(cr);
      break;
  }
  cairo_restore(cr);
}

// Soft light from above and shade below, so the flat field reads as a badge.
void paintRelief(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.16);
  // Two stops share 0.5 so that white turns to black where both are fully clear, and no edge
  // shows. The paint fills whatever the clip allows.
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.15);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// The lettering colour: whichever team colour stands out most on the field.
Rgb letterColor(const Team& t) {
  // The first colour has the advantage: another must beat the best so far by more than 1.0. With
  // contrasts of 4.0, 4.8 and 5.5 for color1, color2 and white, color2 fails and white wins.
  Rgb best = t.color1;
  for (Rgb c : {t.color2, kWhite})
    if (contrast(c, t.color) > contrast(best, t.color) + 1.0) best = c;
  return best;
}

void paintBadge(cairo_t* cr, Outline o, Pattern p, const Team& team, double size) {
  // The rim draws the logo's edge on the app's dark rows; a secondary colour too dark for that
  // trades places with the accent.
  Team t = team;
  // The swap needs both conditions, as it is pointless when the other colour is darker still: 1.3
  // against 1.1 stays as it is. It is done on a copy, so the caller's team keeps its colours.
  if (contrast(t.color1, kRowGrey) < 2 &&
      contrast(t.color2, kRowGrey) > contrast(t.color1, kRowGrey))
    std::swap(t.color1, t.color2);
  bool small = size <= 32;
  double rim = small ? 0.06 : 0.042, line = small ? 0 : 0.026;
  // The rim is stroked 2 * rim wide about this path, so its outer edge stays 0.015 from the box.
  // On a large badge m is 0.057 and the rim covers 0.015 to 0.099.
  double m = 0.015 + rim;
  Placement at = placementFor(o, small);

  cairo_save(cr);
  cairo_scale(cr, size, size);
  outlinePath(cr, o, m);
  // Clipping uses up the path, and the field's edge is needed again for the inner line and the
  // rim. The copy is freed after the rim.
  cairo_path_t* field = cairo_copy_path(cr);

  cairo_save(cr);
  cairo_clip(cr);
  setColor(cr, t.color);
  cairo_paint(cr);
  paintPattern(cr, p, t, at, small);
  paintRelief(cr);
  if (line > 0) {
    cairo_append_path(cr, field);
    cairo_set_line_width(cr, 2 * (rim + line));
    setColor(cr, t.color2);
    cairo_stroke(cr);
  }
  // The clip must go before the rim is drawn, or its outer half would be cut off.
  cairo_restore(cr);

  cairo_new_path(cr);
  cairo_append_path(cr, field);
  cairo_set_line_width(cr, 2 * rim);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, t.color1);
  cairo_stroke(cr);
  cairo_path_destroy(field);

  Rgb ink = letterColor(t);
  // Light ink gets its outline from one shade of the field and dark ink from the opposite one, so
  // the letters keep an edge where they cross the pattern.
  bool lightInk = luminance(ink) > 0.35;
  TextStyle code{"Roboto Condensed, Bold", ink};
  code.outline = small ? 0.022 : 0.018;
  code.outlineColor = lightInk ? shade(t.color, -0.6) : shade(t.color, 0.6);
  code.shadow = small ? 0 : 0.016;
  fitText(cr, t.ioc, code, 0.5, at.codeY, at.codeW, at.codeH);

  if (size >= 128 && at.nameH > 0) {
    // Upper-cases by Unicode character, so accented letters change too. GLib allocates the result,
    // which has to be freed once the text is drawn.
    gchar* upper = g_utf8_strup(t.shortName.c_str(), -1);
    TextStyle name{"Roboto Bold", ink};
    name.spacing = 0.12;
    name.outline = 0.01;
    name.outlineColor = code.outlineColor;
    fitText(cr, upper, name, 0.5, at.nameY, at.nameW, at.nameH);
    g_free(upper);
  }
  cairo_restore(cr);
}

}  // namespace

void paintCrest(cairo_t* cr, const Team& team, int index, double size) {
  // The lists have 4 and 5 entries, so the pairs repeat only after 20 teams. Index 6 gives 6 % 4 =
  // 2, the hexagon, and 6 % 5 = 1, the chevrons.
  Outline o = kOutlines[index % kOutlines.size()];
  Pattern p = kPatterns[index % kPatterns.size()];
  paintBadge(cr, o, p, team, size);
}

void paintNeutralCrest(cairo_t* cr, double size) {
  bool small = size <= 32;
  double rim = small ? 0.07 : 0.055;
  cairo_save(cr);
  cairo_scale(cr, size, size);
  // The same 0.015 margin as on the team badges, so both kinds come out equally large side by
  // side.
  outlinePath(cr, Outline::Circle, 0.015 + rim);
  cairo_path_t* field = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  setColor(cr, {0.22, 0.235, 0.25});
  cairo_paint(cr);
  Team grey{"", "", "", "", {0.22, 0.235, 0.25}, {0.6, 0.62, 0.64}, {0.42, 0.44, 0.46}};
  paintPattern(cr, Pattern::Seams, grey, placementFor(Outline::Circle, small), small);
  paintRelief(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, field);
  cairo_set_line_width(cr, 2 * rim);
  setColor(cr, grey.color1);
  cairo_stroke(cr);
  cairo_path_destroy(field);
  cairo_restore(cr);
}

}  // namespace korva::assets
