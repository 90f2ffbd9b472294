#include "render/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <utility>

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
  // Figures: Play's digits are all one advance (0.58 em), so scores and columns of figures keep
  // their places and a "1" leaves no gap.
  if (font == fonts::kScore) return {"Play,DejaVu Sans Mono", PANGO_WEIGHT_BOLD};
  if (font == fonts::kFigure) return {"Play,DejaVu Sans Mono", PANGO_WEIGHT_NORMAL};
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

// What an entry costs besides its layout: its strings, the list and index nodes.
std::size_t entryCost(const std::string& text, const std::string& font) {
  constexpr std::size_t kNodes = 200;
  auto heap = [](const std::string& s) { return s.size() > 15 ? s.capacity() + 1 : 0; };
  return kNodes + heap(text) + heap(font);
}

// What a shaped layout holds on the heap, as measured: about 800 bytes and 44 a character.
std::size_t layoutCost(const std::string& text) {
  return 800 + 44 * text.size();
}

}  // namespace

std::size_t PangoTextMeasurer::hashOf(const KeyView& k) {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string_view>{}(k.font));
  mix(std::hash<double>{}(k.fontSize));
  mix(std::hash<double>{}(k.wrapWidth));
  mix(static_cast<std::size_t>(k.align));
  mix(static_cast<std::size_t>(k.maxLines));
  return h;
}

PangoTextMeasurer::PangoTextMeasurer(Budget budget) : budget_(budget) {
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
  for (auto& e : entries_)
    if (e.layout) g_object_unref(e.layout);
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

double PangoTextMeasurer::layoutScale(double fontSize) {
  return std::clamp(fontSize, 0.5, 2000.0) / kReferenceSize;
}

void PangoTextMeasurer::warmUp() {
  // Each face with text it has glyphs for: a sample it lacks would load only the fallbacks.
  const std::pair<const std::string*, const char*> samples[] = {
      {&fonts::kRegular, "Liga 0123 \u00f1"},
      {&fonts::kBold, "Liga 0123 \u00f1"},
      {&fonts::kDisplay, "Liga 0123 \u00f1"},
      {&fonts::kScore, "Liga 0123 \u00f1"},
      {&fonts::kIcons, "\uf0c9 \uf00c"}};
  // Drawn once too, small, so that the renderer and the glyph cache of the drawing exist.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
  cairo_t* cr = cairo_create(scratch);
  cairo_scale(cr, 0.25, 0.25);
  for (const auto& [font, sample] : samples) {
    PangoLayout* layout = makeLayout(Key{sample, *font, kReferenceSize, 0, TextAlign::Left, 0});
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

PangoLayout* PangoTextMeasurer::makeLayout(const Key& key) const {
  PangoLayout* layout = pango_layout_new(context_);
  FontFace face = faceFor(key.font);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family_static(desc, face.families);
  pango_font_description_set_weight(desc, face.weight);
  pango_font_description_set_absolute_size(desc, kReferenceSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (key.wrapWidth > 0) {
    // The wrap width in the reference size's units.
    double width = std::min(key.wrapWidth / layoutScale(key.fontSize), 1e6);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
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
  maxLines = std::max(0, maxLines);
  const KeyView view{text, font, fontSize, wrapWidth, align, maxLines};
  const std::size_t hash = hashOf(view);
  if (Entry* found = find(view, hash)) {
    ++hits_;
    found->used = true;
    return *found;
  }
  ++misses_;
  entries_.push_front(Entry{Key{text, font, fontSize, wrapWidth, align, maxLines}, hash, {}});
  Entry& e = entries_.front();
  const Key& key = e.key;
  PangoLayout* layout = makeLayout(key);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double scale = layoutScale(key.fontSize);
  auto points = [scale](int units) { return static_cast<double>(units) / PANGO_SCALE * scale; };
  TextMetrics& metrics = e.metrics;
  metrics.size = {key.wrapWidth > 0 ? key.wrapWidth : points(logical.width),
                  points(logical.height)};
  metrics.lines = {points(logical.x), points(logical.y), points(logical.x + logical.width),
                   points(logical.y + logical.height)};
  metrics.ellipsized =
      pango_layout_is_ellipsized(layout) ||
      (key.maxLines > 0 && key.wrapWidth <= 0 && lineBreaks(key.text) >= key.maxLines);
  // Kept: a paragraph measured now is usually drawn soon.
  e.layout = layout;
  e.layoutBytes = layoutCost(key.text);
  layouts_.push_front(&e);
  e.layoutPos = layouts_.begin();
  layoutBytes_ += e.layoutBytes;
  sizeBytes_ += entryCost(key.text, key.font);
  indexInsert(e);
  trim(&e);
  return e;
}

PangoLayout* PangoTextMeasurer::layoutOf(Entry& e) {
  if (e.layout) {
    layouts_.splice(layouts_.begin(), layouts_, e.layoutPos);
    return e.layout;
  }
  ++misses_;
  e.layout = makeLayout(e.key);
  e.layoutBytes = layoutCost(e.key.text);
  layouts_.push_front(&e);
  e.layoutPos = layouts_.begin();
  layoutBytes_ += e.layoutBytes;
  // The entry asked for stays: it is the most recent of both lists.
  trim(&e);
  return e.layout;
}

void PangoTextMeasurer::dropLayout(Entry& e) {
  if (!e.layout) return;
  g_object_unref(e.layout);
  e.layout = nullptr;
  layoutBytes_ -= e.layoutBytes;
  e.layoutBytes = 0;
  layouts_.erase(e.layoutPos);
}

void PangoTextMeasurer::trim(const Entry* keep) {
  while (layoutBytes_ > budget_.layoutBytes && layouts_.size() > 1) dropLayout(*layouts_.back());
  // `keep` (the entry just asked for) never goes.
  while (sizeBytes_ > budget_.sizeBytes && entries_.size() > 1) {
    Entry& last = entries_.back();
    if (last.used || &last == keep) {
      last.used = false;
      entries_.splice(entries_.begin(), entries_, std::prev(entries_.end()));
      continue;
    }
    dropLayout(last);
    sizeBytes_ -= entryCost(last.key.text, last.key.font);
    indexErase(last);
    entries_.pop_back();
  }
}

PangoTextMeasurer::Entry* PangoTextMeasurer::find(const KeyView& k, std::size_t hash) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.entry) return nullptr;
    if (s.hash != hash) continue;
    const Key& e = s.entry->key;
    if (e.fontSize == k.fontSize && e.wrapWidth == k.wrapWidth && e.align == k.align &&
        e.maxLines == k.maxLines && e.text == k.text && e.font == k.font)
      return s.entry;
  }
}

void PangoTextMeasurer::indexInsert(Entry& e) {
  if ((slotsUsed_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old)
      if (s.entry) {
        std::size_t i = s.hash & mask;
        while (slots_[i].entry) i = (i + 1) & mask;
        slots_[i] = s;
      }
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = e.hash & mask;
  while (slots_[i].entry) i = (i + 1) & mask;
  slots_[i] = Slot{e.hash, &e};
  ++slotsUsed_;
}

void PangoTextMeasurer::indexErase(const Entry& e) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = e.hash & mask;
  while (slots_[i].entry != &e) i = (i + 1) & mask;
  // Backward-shift deletion: later slots of the same probe run move up into the hole, so that
  // no lookup stops early at it.
  for (std::size_t j = (i + 1) & mask; slots_[j].entry; j = (j + 1) & mask) {
    const std::size_t home = slots_[j].hash & mask;
    // Whether `home` lies cyclically in (i, j]: then slot j's entry cannot move to i.
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = Slot{};
  --slotsUsed_;
}

TextMetrics PangoTextMeasurer::metrics(const std::string& text, const std::string& font,
                                       double fontSize, double wrapWidth, TextAlign align,
                                       int maxLines) {
  return lookup(text, font, fontSize, wrapWidth, align, maxLines).metrics;
}

void PangoTextMeasurer::draw(cairo_t* cr, const std::string& text, const std::string& font,
                             double fontSize, double wrapWidth, TextAlign align, int maxLines) {
  PangoLayout* layout = this->layout(text, font, fontSize, wrapWidth, align, maxLines);
  cairo_save(cr);
  const double scale = layoutScale(fontSize);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout(cr, layout);
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace korva::render
