// Text measurement and drawing with Pango. Layouts are made once at a fixed reference
// (no hinting of metrics or outlines), so a paragraph has the same size at every pixel scale.
// Measuring and drawing share one cache bounded by bytes in two tiers: the measured metrics of
// many paragraphs (a few hundred bytes each, enough for the texts of very long lists) and the
// layouts of the recent ones (a few kilobytes each), which drawing needs. A paragraph whose
// layout was let go measures without shaping; drawing it shapes it again.
// Every layout is shaped at one reference size and scaled to its own: with unhinted metrics a
// paragraph's geometry is linear in its size, and the font system resolves each face once
// instead of once for every size a screen uses (most of the cost of a cold build).
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace korva::render {

class PangoTextMeasurer : public TextMeasurer {
 public:
  struct Budget {
    std::size_t sizeBytes = 8u << 20;    // measured metrics: some 50,000 paragraphs
    std::size_t layoutBytes = 4u << 20;  // layouts: the texts of several screens
  };
  PangoTextMeasurer() : PangoTextMeasurer(Budget{}) {}
  explicit PangoTextMeasurer(Budget budget);
  ~PangoTextMeasurer() override;
  PangoTextMeasurer(const PangoTextMeasurer&) = delete;
  PangoTextMeasurer& operator=(const PangoTextMeasurer&) = delete;

  TextMetrics metrics(const std::string& text, const std::string& font, double fontSize,
                      double wrapWidth, TextAlign align, int maxLines) override;

  // Draws the paragraph with the top-left of its box at the user-space origin of `cr`, in the
  // current source of `cr`.
  void draw(cairo_t* cr, const std::string& text, const std::string& font, double fontSize,
            double wrapWidth, TextAlign align, int maxLines = 0);

  // The size that every layout is shaped at, and the factor from a layout's units to those of
  // a paragraph of `fontSize`.
  static constexpr double kReferenceSize = 64;
  static double layoutScale(double fontSize);

  // The cached layout of a paragraph (owned by the cache; valid until the next call), at the
  // reference size: scale it by layoutScale(fontSize) to measure or draw it.
  PangoLayout* layout(const std::string& text, const std::string& font, double fontSize,
                      double wrapWidth, TextAlign align, int maxLines = 0) {
    return layoutOf(lookup(text, font, fontSize, wrapWidth, align, maxLines));
  }

  // Resolves and loads the app's faces now (a few milliseconds, once a thread), so that the
  // first screens do not pay for it inside a frame.
  void warmUp();

  // The Pango font description string that a font name of the app maps to.
  static std::string fontDescription(const std::string& font);

  // Paragraphs whose metrics are known, and how many of them still have their layout.
  std::size_t size() const { return entries_.size(); }
  std::size_t layouts() const { return layouts_.size(); }
  std::size_t sizeBytes() const { return sizeBytes_; }
  std::size_t layoutBytes() const { return layoutBytes_; }
  const Budget& budget() const { return budget_; }
  // Lookups that found the paragraph, and paragraphs shaped (measured or drawn afresh).
  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }

 private:
  struct Key {
    std::string text, font;
    double fontSize, wrapWidth;
    TextAlign align;
    int maxLines;
  };
  // The index's key: views of the strings of an entry's key (or of a lookup's arguments).
  struct KeyView {
    std::string_view text, font;
    double fontSize, wrapWidth;
    TextAlign align;
    int maxLines;
  };
  static std::size_t hashOf(const KeyView& k);
  struct Entry;
  using List = std::list<Entry>;
  using LayoutList = std::list<Entry*>;
  struct Entry {
    Key key;
    std::size_t hash;
    TextMetrics metrics;
    bool used = false;              // asked for since it last passed the back of entries_
    PangoLayout* layout = nullptr;  // null once let go
    std::size_t layoutBytes = 0;
    LayoutList::iterator layoutPos;  // in layouts_, while it has one
  };
  // A slot of the index: open addressing with linear probing, so that a lookup reads one slot
  // and the entry it names (a long list's build asks for thousands of paragraphs a frame, and a
  // node-based map costs a cache miss a node).
  struct Slot {
    std::size_t hash = 0;
    Entry* entry = nullptr;  // null: free
  };

  PangoContext* context_;
  Budget budget_;
  // New entries first. Eviction takes the back, but an entry asked for since it was last there
  // goes to the front once more (a clock: a hit only sets a flag instead of moving list nodes).
  List entries_;
  LayoutList layouts_;       // the entries with a layout, most recently used first
  std::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t slotsUsed_ = 0;
  std::size_t sizeBytes_ = 0, layoutBytes_ = 0;
  std::size_t hits_ = 0, misses_ = 0;

  Entry& lookup(const std::string& text, const std::string& font, double fontSize, double wrapWidth,
                TextAlign align, int maxLines);
  // The entry's layout, shaped again when it was let go.
  PangoLayout* layoutOf(Entry& e);
  void dropLayout(Entry& e);
  void trim(const Entry* keep);
  Entry* find(const KeyView& k, std::size_t hash) const;
  void indexInsert(Entry& e);
  void indexErase(const Entry& e);
  PangoLayout* makeLayout(const Key& key) const;
};

}  // namespace korva::render
