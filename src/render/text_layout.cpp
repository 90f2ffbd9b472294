#include "render/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace korva::render {
namespace {

struct FontFace {
  const char* families;
  PangoWeight weight;
};

// Family lists fall back in order when the first family is not installed.
FontFace faceFor(const std::string& font) {
  if (font == fonts::kIcons) return {"FontAwesome", PANGO_WEIGHT_NORMAL};
  if (font == fonts::kBold) return {"Roboto,DejaVu Sans", PANGO_WEIGHT_BOLD};
  if (font == fonts::kScore) return {"DSEG7 Modern,DejaVu Sans Mono", PANGO_WEIGHT_BOLD};
  if (font == fonts::kDisplay) return {"Play,DejaVu Sans Condensed", PANGO_WEIGHT_BOLD};
  if (font == fonts::kRegular) return {"Roboto,DejaVu Sans", PANGO_WEIGHT_NORMAL};
  std::string lower(font);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.find("fontawesome") != std::string::npos) return {"FontAwesome", PANGO_WEIGHT_NORMAL};
  if (lower.find("bold") != std::string::npos) return {"Roboto,DejaVu Sans", PANGO_WEIGHT_BOLD};
  return {"Roboto,DejaVu Sans", PANGO_WEIGHT_NORMAL};
}

PangoAlignment pangoAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Center:
      return PANGO_ALIGN_CENTER;
    case TextAlign::Right:
      return PANGO_ALIGN_RIGHT;
    case TextAlign::Left:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

constexpr const char* kEllipsis = "\u2026";
constexpr const char* kLineSeparator = "\u2028";

// A text whose lines are counted as one paragraph: Pango limits the lines of each paragraph,
// so the line breaks become line separators (U+2028) that break without ending the paragraph.
std::string oneParagraph(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r')
      out += kLineSeparator;
    else if (text.compare(i, 3, "\u2029") == 0)
      out += kLineSeparator, i += 2;
    else
      out += c;
  }
  return out;
}

// The first `maxLines` lines of an unwrapped text, the last ending in an ellipsis when lines
// were left out.
std::string firstLines(const std::string& text, int maxLines) {
  std::size_t at = 0;
  for (int line = 0; line < maxLines; ++line) {
    at = text.find_first_of("\r\n", at);
    if (at == std::string::npos) return text;
    if (line + 1 < maxLines) at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return text.substr(0, at) + kEllipsis;
}

// The line breaks of a text ("\r\n" counts once).
int lineBreaks(const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++n;
  return n;
}

}  // namespace

std::size_t PangoTextMeasurer::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>{}(k.text);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(k.font));
  mix(std::hash<double>{}(k.fontSize));
  mix(std::hash<double>{}(k.wrapWidth));
  mix(static_cast<std::size_t>(k.align));
  mix(static_cast<std::size_t>(k.maxLines));
  return h;
}

PangoTextMeasurer::PangoTextMeasurer(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)) {
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // Unhinted metrics and outlines: the layout is the same at every device scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context_, 72);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

PangoTextMeasurer::~PangoTextMeasurer() {
  for (auto& e : entries_) g_object_unref(e.layout);
  g_object_unref(context_);
}

std::string PangoTextMeasurer::fontDescription(const std::string& font) {
  FontFace face = faceFor(font);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face.families);
  pango_font_description_set_weight(desc, face.weight);
  char* s = pango_font_description_to_string(desc);
  std::string out(s);
  g_free(s);
  pango_font_description_free(desc);
  return out;
}

PangoLayout* PangoTextMeasurer::makeLayout(const Key& key) const {
  PangoLayout* layout = pango_layout_new(context_);
  FontFace face = faceFor(key.font);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family_static(desc, face.families);
  pango_font_description_set_weight(desc, face.weight);
  double size = std::clamp(key.fontSize, 0.5, 2000.0);
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (key.wrapWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(std::min(key.wrapWidth, 1e6) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, pangoAlign(key.align));
  // Pango rejects invalid UTF-8; such bytes show as replacement characters instead.
  std::string text;
  if (g_utf8_validate(key.text.data(), static_cast<gssize>(key.text.size()), nullptr)) {
    text = key.text;
  } else {
    gchar* valid = g_utf8_make_valid(key.text.data(), static_cast<gssize>(key.text.size()));
    text = valid;
    g_free(valid);
  }
  if (key.maxLines > 0 && key.wrapWidth > 0) {
    // At most maxLines lines, the last shortened with an ellipsis.
    text = oneParagraph(text);
    pango_layout_set_height(layout, -key.maxLines);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  } else if (key.maxLines > 0) {
    text = firstLines(text, key.maxLines);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

PangoTextMeasurer::Entry& PangoTextMeasurer::lookup(const std::string& text,
                                                    const std::string& font, double fontSize,
                                                    double wrapWidth, TextAlign align,
                                                    int maxLines) {
  // Sizes from bad data still make one well-formed key.
  if (!std::isfinite(fontSize)) fontSize = 14;
  if (!std::isfinite(wrapWidth) || wrapWidth < 0) wrapWidth = 0;
  Key key{text, font, fontSize, wrapWidth, align, std::max(0, maxLines)};
  auto found = index_.find(key);
  if (found != index_.end()) {
    ++hits_;
    entries_.splice(entries_.begin(), entries_, found->second);
    return entries_.front();
  }
  ++misses_;
  PangoLayout* layout = makeLayout(key);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  auto points = [](int units) { return static_cast<double>(units) / PANGO_SCALE; };
  TextMetrics metrics;
  metrics.size = {key.wrapWidth > 0 ? key.wrapWidth : points(logical.width),
                  points(logical.height)};
  metrics.lines = {points(logical.x), points(logical.y), points(logical.x + logical.width),
                   points(logical.y + logical.height)};
  metrics.ellipsized =
      pango_layout_is_ellipsized(layout) ||
      (key.maxLines > 0 && key.wrapWidth <= 0 && lineBreaks(key.text) >= key.maxLines);
  entries_.push_front(Entry{key, layout, metrics});
  index_.emplace(std::move(key), entries_.begin());
  while (entries_.size() > capacity_) {
    Entry& last = entries_.back();
    index_.erase(last.key);
    g_object_unref(last.layout);
    entries_.pop_back();
  }
  return entries_.front();
}

TextMetrics PangoTextMeasurer::metrics(const std::string& text, const std::string& font,
                                       double fontSize, double wrapWidth, TextAlign align,
                                       int maxLines) {
  return lookup(text, font, fontSize, wrapWidth, align, maxLines).metrics;
}

void PangoTextMeasurer::draw(cairo_t* cr, const std::string& text, const std::string& font,
                             double fontSize, double wrapWidth, TextAlign align, int maxLines) {
  Entry& e = lookup(text, font, fontSize, wrapWidth, align, maxLines);
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout(cr, e.layout);
  cairo_new_path(cr);
}

}  // namespace korva::render
