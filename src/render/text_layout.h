// Text measurement and drawing with Pango. Layouts are made once at a fixed reference
// (no hinting of metrics or outlines), so a paragraph has the same size at every pixel scale;
// measuring and drawing share one LRU-bounded cache of layouts.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/services.h"

namespace korva::render {

class PangoTextMeasurer : public TextMeasurer {
 public:
  // A layout takes about 2.5 KB: a thousand cover the texts of a few screens.
  explicit PangoTextMeasurer(std::size_t capacity = 1024);
  ~PangoTextMeasurer() override;
  PangoTextMeasurer(const PangoTextMeasurer&) = delete;
  PangoTextMeasurer& operator=(const PangoTextMeasurer&) = delete;

  TextMetrics metrics(const std::string& text, const std::string& font, double fontSize,
                      double wrapWidth, TextAlign align, int maxLines) override;

  // Draws the paragraph with the top-left of its box at the user-space origin of `cr`, in the
  // current source of `cr`.
  void draw(cairo_t* cr, const std::string& text, const std::string& font, double fontSize,
            double wrapWidth, TextAlign align, int maxLines = 0);

  // The cached layout of a paragraph (owned by the cache; valid until the next call).
  PangoLayout* layout(const std::string& text, const std::string& font, double fontSize,
                      double wrapWidth, TextAlign align, int maxLines = 0) {
    return lookup(text, font, fontSize, wrapWidth, align, maxLines).layout;
  }

  // The Pango font description string that a font name of the app maps to.
  static std::string fontDescription(const std::string& font);

  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return capacity_; }
  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }

 private:
  struct Key {
    std::string text, font;
    double fontSize, wrapWidth;
    TextAlign align;
    int maxLines;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    PangoLayout* layout;
    TextMetrics metrics;
  };
  using List = std::list<Entry>;

  PangoContext* context_;
  std::size_t capacity_;
  List entries_;  // most recently used first
  std::unordered_map<Key, List::iterator, KeyHash> index_;
  std::size_t hits_ = 0, misses_ = 0;

  Entry& lookup(const std::string& text, const std::string& font, double fontSize, double wrapWidth,
                TextAlign align, int maxLines);
  PangoLayout* makeLayout(const Key& key) const;
};

}  // namespace korva::render
