/*
 * Turns painter callbacks into image files and supplies the colour arithmetic, paths and fitted
 * lettering they draw with. ImageWriter paints at once on the calling thread and keeps each
 * surface in memory until finish() encodes them as PNGs on up to four threads. A painting failure
 * is remembered and comes out in the result of finish(), so that call must follow the last image
 * added; surfaces still queued at destruction are freed unwritten. writeSvg bypasses the queue and
 * writes its document immediately.
 */
#include "paint.h"

#include <cairo-svg.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace korva::assets {

namespace {

// Lettering is shaped at this size and scaled into its box, so every box size gets the
// same outlines and the @2x variant is an exact enlargement.
constexpr double kRefSize = 100;

// Returns -1 for any other character, which parseHex takes as a reason to fall back.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

double linear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The layout is shaped for an untransformed context; with hinting off its outlines scale
// exactly to whatever transformation they are later drawn under.
PangoLayout* makeLayout(cairo_t* cr, std::string_view text, const TextStyle& style) {
  // The caller owns the returned layout and must unref it. The identity matrix is in force only
  // while the layout is created.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_restore(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // The layout has to be told that its context changed, or it may keep using what it worked out
  // under the old options.
  pango_layout_context_changed(layout);

  PangoFontDescription* desc = pango_font_description_from_string(style.font);
  // An absolute size is in device units, not points, so the screen resolution has no say in it.
  pango_font_description_set_absolute_size(desc, kRefSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (style.spacing != 0) {
    // Ems become Pango units at the reference size: 0.04 x 100 x 1024 is 4096. The later scaling
    // shrinks the gaps along with the letters. The list takes over the attribute, and the layout
    // holds its own reference to the list.
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(
                                      static_cast<int>(style.spacing * kRefSize * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

}  // namespace

// One bad digit rejects the whole colour, and so does the three-digit short form. "80" gives 128 /
// 255, about 0.502.
Rgb parseHex(std::string_view text, Rgb fallback) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return fallback;
  double v[3];
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return fallback;
    v[i] = (hi * 16 + lo) / 255.0;
  }
  return {v[0], v[1], v[2]};
}

// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values outside that range run past them.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb shade(Rgb c, double amount) {
  return amount >= 0 ? mix(c, kWhite, amount) : mix(c, kBlack, -amount);
}

double luminance(Rgb c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The order of the arguments doesn't matter. The 0.05 keeps the divisor above zero: white on black
// gives 1.05 / 0.05 = 21.
double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Each byte after the first carries six bits. 0xF013 takes the three-byte branch and becomes EF 80
// 93.
std::string utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

double fitText(cairo_t* cr, std::string_view text, const TextStyle& style, double x, double y,
               double maxW, double maxH, double anchor) {
  // Returns 0 and draws nothing here, and again below when the text has no ink, such as a lone
  // space.
  if (text.empty() || maxW <= 0 || maxH <= 0) return 0;
  PangoLayout* layout = makeLayout(cr, text, style);
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  double ix = double(ink.x) / PANGO_SCALE, iy = double(ink.y) / PANGO_SCALE;
  double iw = double(ink.width) / PANGO_SCALE, ih = double(ink.height) / PANGO_SCALE;
  if (iw <= 0 || ih <= 0) {
    g_object_unref(layout);
    return 0;
  }
  // The tighter side decides: ink of 300 x 70 in a box of 110 x 35 is scaled by 0.367 and comes
  // out 110 x 25.7.
  double k = std::min(maxW / iw, maxH / ih);
  double left = x - anchor * iw * k;

  cairo_save(cr);
  cairo_new_path(cr);
  // Cancels the ink's own offset, so its left edge lands on `left` and its middle on y.
  cairo_translate(cr, left - ix * k, y - (iy + ih / 2) * k);
  cairo_scale(cr, k, k);
  pango_cairo_layout_path(cr, layout);
  // The path survives the restore but the scale does not, so outline and shadow sizes below are in
  // the caller's units whatever `k` is.
  cairo_restore(cr);
  g_object_unref(layout);

  // Filling and stroking consume the path, and it is needed up to three times. Replayed under the
  // shadow's translation, the copy moves with it.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_save(cr);
  if (style.shadow > 0) {
    cairo_save(cr);
    cairo_translate(cr, style.shadow * 0.4, style.shadow);
    cairo_append_path(cr, path);
    setColor(cr, kBlack, style.shadowAlpha * style.alpha);
    // An outlined text casts the shadow of its outline too.
    if (style.outline > 0) {
      cairo_set_line_width(cr, 2 * style.outline);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
  }
  if (style.outline > 0) {
    cairo_append_path(cr, path);
    setColor(cr, style.outlineColor, style.alpha);
    // A stroke straddles the contour and the fill then covers its inner half, so the width is
    // doubled: an outline of 3 needs a line of 6.
    cairo_set_line_width(cr, 2 * style.outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_append_path(cr, path);
  setColor(cr, style.color, style.alpha);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_path_destroy(path);
  // Outline and shadow are not counted, though they reach beyond this width.
  return iw * k;
}

// Only adds to the path; the caller fills, strokes or clips. The radius is held to half the
// shorter side, so the corner arcs can't overlap. Cairo draws the straight sides itself as it
// joins one arc to the next.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// Tips and notches alternate, starting straight up: five points make ten corners, 36 degrees
// apart.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    double a = -M_PI / 2 + i * M_PI / points;
    double r = i % 2 == 0 ? outer : inner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// After finish() the list is empty, so no surface is freed twice.
ImageWriter::~ImageWriter() {
  for (Job& job : jobs_) cairo_surface_destroy(job.surface);
}

void ImageWriter::add(const std::filesystem::path& stem, int w, int h, const Painter& paint) {
  for (int scale : {1, 2}) {
    std::string file = stem.string() + (scale == 1 ? ".png" : "@2x.png");
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cairo_t* cr = cairo_create(surface);
    // The painter sees the same w x h both times and only the matrix differs: a 22 x 24 image also
    // fills 44 x 48 pixels.
    cairo_scale(cr, scale, scale);
    paint(cr, w, h);
    // A cairo context keeps its first error and ignores later drawing, so one check after painting
    // is enough. It must come before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "korva-assets: %s: %s\n", file.c_str(), cairo_status_to_string(status));
      ok_ = false;
    }
    // Queued even after a failure, so that the surface still gets freed. A 256-pixel logo's @2x
    // copy holds 1 MiB until then.
    jobs_.push_back({std::move(file), surface});
  }
}

void ImageWriter::addExact(const std::filesystem::path& file, int w, int h, const Painter& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // With no scaling the painter receives the real pixel size and can choose its level of detail by
  // it.
  paint(cr, w, h);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "korva-assets: %s: %s\n", file.c_str(), cairo_status_to_string(status));
    ok_ = false;
  }
  jobs_.push_back({file.string(), surface});
}

bool writeSvg(const std::filesystem::path& file, int w, int h, const Painter& paint) {
  cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), w, h);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  paint(cr, w, h);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing flushes the rest of the document, so write errors show in the surface's status only
  // from here on.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "korva-assets: %s: %s\n", file.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

bool ImageWriter::finish() {
  std::atomic<size_t> next{0};
  // Starts from the painting result, and the threads only ever set it to false, so their order
  // doesn't matter.
  std::atomic<bool> ok{ok_};
  auto work = [&] {
    // The counter hands each index to exactly one thread, and the list doesn't change meanwhile,
    // so no lock is needed. A failed image doesn't stop the others.
    for (size_t i = next++; i < jobs_.size(); i = next++) {
      cairo_status_t status = cairo_surface_write_to_png(jobs_[i].surface, jobs_[i].file.c_str());
      if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "korva-assets: %s: %s\n", jobs_[i].file.c_str(),
                     cairo_status_to_string(status));
        ok = false;
      }
    }
  };
  // The core count may be reported as 0, hence the lower bound. The calling thread is one of the
  // number, so at most three are started.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Surfaces may go only once every thread has been joined.
  for (Job& job : jobs_) cairo_surface_destroy(job.surface);
  jobs_.clear();
  return ok_ = ok;
}

}  // namespace korva::assets
