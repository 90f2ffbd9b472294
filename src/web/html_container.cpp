/*
 * Measures and paints a page for litehtml through Pango and Cairo. Layout asks for fonts, word
 * widths and picture sizes; painting then draws from the same cached Pango layouts, so what was
 * measured is what is drawn. Pictures and stylesheets are looked up by resolved address:
 * load_image notes an address as wanted, setPicture fills it in later, and until then the picture
 * measures as zero and is not painted. Painting methods save the Cairo state, narrow it to the
 * clip stack and restore it at the end. The caches carry no lock, so calls must not overlap.
 */
#include "web/html_container.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "web/page_source.h"

namespace korva::web {

namespace {
// litehtml passes the drawing target through as an opaque integer; here it is the cairo_t pointer
// itself.
cairo_t* asCairo(litehtml::uint_ptr hdc) {
  return reinterpret_cast<cairo_t*>(hdc);
}

void setColour(cairo_t* cr, const litehtml::web_color& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void rect(cairo_t* cr, const litehtml::position& p) {
  cairo_rectangle(cr, p.x, p.y, p.width, p.height);
}

// The family list of a CSS font-family value for Pango (no quotes), the generic sans serif
// face being Roboto.
std::string families(const char* faceName) {
  // Names are cut at commas and lose their quotes and outer spaces, so "'Open Sans', sans-serif"
  // becomes "Open Sans,Roboto,sans-serif". Empty entries are dropped, and a null or blank value
  // falls back to the default pair.
  std::string out, family;
  auto flush = [&] {
    std::size_t a = family.find_first_not_of(' '), b = family.find_last_not_of(' ');
    std::string f = a == std::string::npos ? "" : family.substr(a, b - a + 1);
    if (!f.empty()) {
      if (!out.empty()) out += ",";
      out += f == "sans-serif" ? "Roboto,sans-serif" : f;
    }
    family.clear();
  };
  for (const char* p = faceName; p && *p; ++p) {
    if (*p == ',')
      flush();
    else if (*p != '"' && *p != '\'')
      family += *p;
  }
  // The last name has no comma after it to trigger the flush.
  flush();
  return out.empty() ? "Roboto,sans-serif" : out;
}

// Expects the output of families(), where quotes and spaces around commas are gone. A list counts
// as monospace when that generic name comes first, not when it is a fallback as in
// "Courier,monospace".
bool isMonospace(const std::string& families) {
  return families == "monospace" || families.rfind("monospace,", 0) == 0;
}
}  // namespace

// The container takes its own reference to the font map and releases it in the destructor.
// fontMap_ is declared before context_, so it is already set when the context is created from it.
HtmlContainer::HtmlContainer(PangoFontMap* fontMap)
    : fontMap_(PANGO_FONT_MAP(g_object_ref(fontMap))),
      context_(pango_font_map_create_context(fontMap_)) {
  // Unhinted metrics, so that a page lays out the same at every pixel scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
}

HtmlContainer::~HtmlContainer() {
  dropLayouts();
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

// A non-empty `base` wins over the page's own address, as for pictures named inside a stylesheet.
// With neither known, the address comes back as written. Pictures and sheets are stored under this
// result, so lookups must resolve in the same way.
std::string HtmlContainer::resolve(const std::string& href, const std::string& base) const {
  const std::string& from = base.empty() ? base_ : base;
  if (from.empty()) return href;
  return litehtml::resolve(litehtml::url(from), litehtml::url(href)).string();
}

litehtml::uint_ptr HtmlContainer::create_font(const char* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
  // The font handle returned is the address of a heap Font that owns its description; delete_font
  // frees both. Ascent and descent are rounded up separately and then added, so that the line
  // height matches whole-pixel baselines: 14.8 and 3.9 give 15, 4 and a height of 19.
  std::string family = families(faceName);
  if (isMonospace(family) && size == kDefaultFontSize) size = kMonospaceDefaultSize;
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family.c_str());
  // The absolute size is in Pango units, PANGO_SCALE to a pixel. The clamp keeps a size of zero or
  // less at 1 and bounds the size of the glyph masks.
  pango_font_description_set_absolute_size(desc, std::clamp(size, 1, kMaxFontSize) * PANGO_SCALE);
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
  pango_font_description_set_style(
      desc, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  PangoFontMetrics* m = pango_context_get_metrics(context_, desc, nullptr);
  int ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
  int descent =
      static_cast<int>(std::ceil(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
  pango_font_metrics_unref(m);
  if (fm) {
    fm->ascent = ascent;
    fm->descent = descent;
    fm->height = ascent + descent;
    fm->x_height = std::max(1, ascent / 2);
    // Spaces in decorated text must be drawn too, or an underline would break between words.
    fm->draw_spaces = decoration != litehtml::font_decoration_none;
  }
  return reinterpret_cast<litehtml::uint_ptr>(new Font{desc, ascent, decoration, ascent + descent});
}

void HtmlContainer::delete_font(litehtml::uint_ptr font) {
  auto* f = reinterpret_cast<Font*>(font);
  if (!f) return;
  // Layouts are keyed by the font's address, which a new font may reuse.
  dropLayouts();
  pango_font_description_free(f->desc);
  delete f;
}

void HtmlContainer::dropLayouts() {
  for (auto& [key, l] : layouts_) g_object_unref(l);
  layouts_.clear();
}

// The layout returned belongs to the cache: callers must not unref it, nor keep it across another
// call, which may empty the cache. `font` must be a live handle, since its description is read on
// a miss.
PangoLayout* HtmlContainer::layout(const char* text, litehtml::uint_ptr font) {
  std::string key = std::to_string(font) + "|" + text;
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  // A full cache is emptied whole instead of tracking which entries are old; words still in use
  // are shaped again when next asked for.
  if (layouts_.size() >= kMaxLayouts) dropLayouts();
  PangoLayout* l = pango_layout_new(context_);
  pango_layout_set_font_description(l, reinterpret_cast<Font*>(font)->desc);
  pango_layout_set_text(l, text, -1);
  return layouts_[key] = l;
}

// Rounded up, so that a word's box is not narrower than its text: 10.2 pixels count as 11.
int HtmlContainer::text_width(const char* text, litehtml::uint_ptr font) {
  if (!font || !text || !*text) return 0;
  PangoRectangle logical;
  pango_layout_get_extents(layout(text, font), nullptr, &logical);
  return static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE)));
}

// Cairo intersects each clip with those before it, so nested boxes narrow the area. A clip cannot
// be widened again except by restoring, so callers must have saved the state first.
void HtmlContainer::applyClips(cairo_t* cr) const {
  for (const auto& c : clips_) {
    rect(cr, c);
    cairo_clip(cr);
  }
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                              litehtml::web_color color, const litehtml::position& pos) {
  auto* f = reinterpret_cast<Font*>(font);
  cairo_t* cr = asCairo(hdc);
  if (!f || !cr || !text || !*text) return;
  cairo_save(cr);
  applyClips(cr);
  setColour(cr, color);
  PangoLayout* l = layout(text, font);
  // The layout's first baseline sits on the box's baseline. A box taller than the font is a
  // list item's number, given its item's whole line: its text stands in the middle of that line,
  // as the line's own text does, so that both share one baseline.
  double baseline = pango_layout_get_baseline(l) / double(PANGO_SCALE);
  // For a box at y 100 and 24 high with a font 19 high, the text starts at 102.5; with an ascent
  // of 15 its baseline falls at 117.5.
  double top = pos.y + (pos.height > f->height ? (pos.height - f->height) / 2.0 : 0);
  cairo_move_to(cr, pos.x, top + f->ascent - baseline);
  pango_cairo_show_layout(cr, l);
  double lineY = 0;
  if (f->decoration & litehtml::font_decoration_underline) lineY = top + f->ascent + 1.5;
  if (f->decoration & litehtml::font_decoration_linethrough) lineY = top + f->ascent * 0.65;
  if (lineY != 0) {
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, pos.x, lineY);
    cairo_line_to(cr, pos.x + pos.width, lineY);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  cairo_t* cr = asCairo(hdc);
  const litehtml::position& p = marker.pos;
  cairo_save(cr);
  applyClips(cr);
  setColour(cr, marker.color);
  double cx = p.x + p.width / 2.0, cy = p.y + p.height / 2.0, r = std::min(p.width, p.height) / 2.0;
  switch (marker.marker_type) {
    case litehtml::list_style_type_none:
      break;
    case litehtml::list_style_type_circle:
      cairo_set_line_width(cr, 1);
      // The radius is cut by half the line width so that the stroke stays inside the marker's box:
      // in a 6 by 6 box it is 2.5, and the outer edge reaches 3.
      cairo_arc(cr, cx, cy, std::max(0.5, r - 0.5), 0, 2 * G_PI);
      cairo_stroke(cr);
      break;
    case litehtml::list_style_type_square:
      rect(cr, p);
      cairo_fill(cr);
      break;
    case litehtml::list_style_type_disc:
      cairo_arc(cr, cx, cy, r, 0, 2 * G_PI);
      cairo_fill(cr);
      break;
    default:
      // Numbered lists: the number, right-aligned before the item.
      if (marker.font) {
        std::string n = std::to_string(marker.index) + ".";
        int w = text_width(n.c_str(), marker.font);
        PangoLayout* l = layout(n.c_str(), marker.font);
        double baseline = pango_layout_get_baseline(l) / double(PANGO_SCALE);
        // The number ends at the right edge of the marker's box and its baseline rests on the
        // bottom edge; Pango draws from the layout's top left corner, hence the subtraction of the
        // baseline.
        cairo_move_to(cr, p.x + p.width - w, p.y + p.height - baseline);
        pango_cairo_show_layout(cr, l);
      }
      break;
  }
  cairo_restore(cr);
}

void HtmlContainer::load_image(const char* src, const char* baseurl, bool) {
  if (!src || !*src) return;
  std::string url = resolve(src, baseurl ? baseurl : "");
  if (pictures_.count(url)) return;
  pictures_[url];  // asked for once
  asked_.push_back(url);
}

// Fills only addresses that load_image has entered. An unknown address or an empty picture is
// ignored, so a failed picture stays as one not yet arrived.
void HtmlContainer::setPicture(const std::string& url, render::SurfaceRef picture) {
  auto it = pictures_.find(url);
  if (it == pictures_.end() || !picture) return;
  it->second = std::move(picture);
}

// A size of 0 by 0 tells layout that the picture is not there yet, which is why the page needs
// laying out again after setPicture.
void HtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
  sz = {};
  if (!src) return;
  auto it = pictures_.find(resolve(src, baseurl ? baseurl : ""));
  if (it == pictures_.end() || !it->second) return;
  sz.width = it->second.width();
  sz.height = it->second.height();
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  cairo_t* cr = asCairo(hdc);
  cairo_save(cr);
  applyClips(cr);
  // Both the colour and the picture are confined to this box, so the paint calls below can cover
  // the whole clip.
  rect(cr, bg.clip_box);
  cairo_clip(cr);
  if (bg.color.alpha > 0) {
    setColour(cr, bg.color);
    cairo_paint(cr);
  }
  if (!bg.image.empty()) {
    // Drawn in device pixels from a copy scaled once to the drawn size.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The scale factors of the matrix turn page pixels into device pixels: a width of 100 at scale
    // 2 asks for a copy 200 wide.
    int w = static_cast<int>(std::lround(bg.image_size.width * m.xx));
    int h = static_cast<int>(std::lround(bg.image_size.height * m.yy));
    render::SurfaceRef s = scaledPicture(resolve(bg.image, bg.baseurl), w, h);
    if (s) {
      double x = bg.position_x, y = bg.position_y;
      cairo_user_to_device(cr, &x, &y);
      // On whole device pixels the copy is painted one to one, without being resampled and
      // blurred. The clips set earlier still hold after the switch to the identity matrix, as
      // Cairo keeps them in device space.
      x = std::round(x), y = std::round(y);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, s.get(), x, y);
      if (bg.repeat != litehtml::background_repeat_no_repeat)
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
      else
        cairo_rectangle(cr, x, y, w, h), cairo_clip(cr);
      cairo_paint(cr);
    }
  }
  cairo_restore(cr);
}

render::SurfaceRef HtmlContainer::scaledPicture(const std::string& url, int w, int h) {
  constexpr int kMaxSide = 8192;
  // The drawn size comes from the page, so it is bounded before a surface is allocated: 8192 by
  // 8192 at 4 bytes a pixel is already 256 MB. Beyond that the picture is left out and the
  // background colour stays.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return {};
  auto it = pictures_.find(url);
  if (it == pictures_.end() || !it->second) return {};
  // The size is part of the key, so one picture drawn at two sizes has two copies.
  std::string key = std::to_string(w) + "x" + std::to_string(h) + " " + url;
  if (render::SurfaceRef cached = scaled_.find(key)) return cached;
  const render::SurfaceRef& picture = it->second;
  auto copy = render::SurfaceRef::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  cairo_t* c = cairo_create(copy.get());
  double sx = w / double(picture.width()), sy = h / double(picture.height());
  cairo_scale(c, sx, sy);
  cairo_set_source_surface(c, picture.get(), 0, 0);
  // Bilinear is enough down to half the size and several times faster; smaller copies average.
  cairo_pattern_set_filter(cairo_get_source(c),
                           std::min(sx, sy) >= 0.5 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD);
  // Padding repeats the border pixels outwards, so that filtering at the edges does not blend in
  // transparency and leave a faint seam, which would show between tiles.
  cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD);
  cairo_paint(c);
  cairo_destroy(c);
  scaled_.store(key, copy);
  return copy;
}

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b,
                                 const litehtml::position& p, bool) {
  cairo_t* cr = asCairo(hdc);
  cairo_save(cr);
  applyClips(cr);
  auto side = [&](const litehtml::border& border, double x, double y, double w, double h) {
    if (border.width <= 0 || border.style == litehtml::border_style_none ||
        border.style == litehtml::border_style_hidden)
      return;
    setColour(cr, border.color);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  };
  // The left and right sides are painted after the top and bottom and over the full height, so
  // their colours win in the corners.
  side(b.top, p.x, p.y, p.width, b.top.width);
  side(b.bottom, p.x, p.y + p.height - b.bottom.width, p.width, b.bottom.width);
  side(b.left, p.x, p.y, b.left.width, p.height);
  side(b.right, p.x + p.width - b.right.width, p.y, b.right.width, p.height);
  cairo_restore(cr);
}

void HtmlContainer::set_base_url(const char* base_url) {
  // Resolved against the address held so far, so a relative base works when setPage was called
  // first; an empty one changes nothing.
  if (base_url && *base_url) base_ = resolve(base_url);
}

void HtmlContainer::on_anchor_click(const char* url, const litehtml::element::ptr& el) {
  if (!url) return;
  bool embed = el && el->get_attr(kEmbedAttribute) != nullptr;
  // A later click replaces a link that takeLink has not yet collected.
  link_ = Link{url, resolve(url), embed};
}

void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                               litehtml::tstring& baseurl) {
  std::string resolved = resolve(url, baseurl);
  auto it = sheets_.find(resolved);
  // A sheet imported before, or one importing itself while it is read, is not read again: the
  // layout library would read it without end.
  if (it == sheets_.end() || !imported_.insert(resolved).second) return;
  text = it->second;
  baseurl = resolved;  // addresses inside the sheet are relative to the sheet
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  gchar* out = nullptr;
  // GLib returns a new string, since changing case can change the length in bytes, and it must be
  // freed with g_free. Other transforms leave the text alone.
  if (tt == litehtml::text_transform_uppercase) out = g_utf8_strup(text.c_str(), -1);
  if (tt == litehtml::text_transform_lowercase) out = g_utf8_strdown(text.c_str(), -1);
  if (!out) return;
  text = out;
  g_free(out);
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  // Media queries see the viewport as the screen too. It is 0 by 0 until setViewport is called, so
  // that must come before the page's queries are evaluated.
  media.width = media.device_width = viewW_;
  media.height = media.device_height = viewH_;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

}  // namespace korva::web
