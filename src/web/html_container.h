// What litehtml needs to lay out and draw a page: Pango fonts and text, Cairo boxes, borders
// and list markers, the page's pictures and linked stylesheets as the view hands them in.
// Page pixels are screen points; the Cairo context passed as `hdc` maps them to the device.
// The containers of one view share a Pango font map of their own, apart from the app's, so that
// the view's page may be laid out on another thread than the one drawing the app (one thread
// at a time uses a view's pages).
#pragma once

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <litehtml/url.h>
#include <pango/pango.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "render/surface_lru.h"

namespace korva::web {

class HtmlContainer : public litehtml::document_container {
 public:
  // A followed link: the address as the page writes it, resolved against the page, and
  // whether it is the placeholder of an embedded video or frame.
  struct Link {
    std::string written, resolved;
    bool embed = false;
  };

  // `fontMap`: the view's (a reference is kept).
  explicit HtmlContainer(PangoFontMap* fontMap);
  ~HtmlContainer();
  HtmlContainer(const HtmlContainer&) = delete;
  HtmlContainer& operator=(const HtmlContainer&) = delete;

  void setViewport(int width, int height) { viewW_ = width, viewH_ = height; }
  void setPage(const std::string& url) { base_ = url; }
  // Stylesheets by resolved address, for the page's <link> and @import (already fetched).
  void setStylesheets(std::map<std::string, std::string> sheets) { sheets_ = std::move(sheets); }
  // The page is parsed anew (cut shorter): its sheets may be imported again.
  void restartImports() { imported_.clear(); }
  // A picture has arrived (decoded); the page needs laying out again.
  void setPicture(const std::string& url, render::SurfaceRef picture);
  // The picture addresses the page named since the last call (resolved, each once).
  std::vector<std::string> takeAskedPictures() { return std::exchange(asked_, {}); }
  // An address of the page (relative or absolute) against the page's base address.
  std::string resolve(const std::string& href, const std::string& base = "") const;
  // The link a click followed, taken (empty when none was).
  std::optional<Link> takeLink() { return std::exchange(link_, std::nullopt); }

  litehtml::uint_ptr create_font(const char* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const char* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override { return saturatingCast<int>(pt * 4.0 / 3); }
  int get_default_font_size() const override { return kDefaultFontSize; }
  const char* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                    const litehtml::position& draw_pos, bool root) override;
  void set_caption(const char*) override {}
  void set_base_url(const char* base_url) override;
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
  void set_cursor(const char*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool,
                bool) override {
    clips_.push_back(pos);
  }
  void del_clip() override {
    if (!clips_.empty()) clips_.pop_back();
  }
  void get_client_rect(litehtml::position& client) const override {
    client = {0, 0, viewW_, viewH_};
  }
  std::shared_ptr<litehtml::element> create_element(
      const char*, const litehtml::string_map&,
      const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "es", culture = "ES";
  }

 private:
  static constexpr int kDefaultFontSize = 16;
  // Fonts are drawn at most this large (pixels): glyphs of a larger one would be masks of
  // gigabytes.
  static constexpr int kMaxFontSize = 1000;
  // The monospace face at the default size is drawn at 13, as browsers do.
  static constexpr int kMonospaceDefaultSize = 13;
  static constexpr std::size_t kMaxLayouts = 8192;
  static constexpr std::size_t kScaledBudget = std::size_t{12} << 20;

  struct Font {
    PangoFontDescription* desc;
    int ascent;
    unsigned decoration;
    int height = 0;  // ascent and descent
  };
  PangoFontMap* fontMap_;
  PangoContext* context_;
  std::vector<std::string> asked_;
  std::string base_;
  int viewW_ = 0, viewH_ = 0;
  std::vector<litehtml::position> clips_;
  std::map<std::string, std::string> sheets_;
  std::set<std::string> imported_;  // each sheet is imported once per page
  std::unordered_map<std::string, render::SurfaceRef> pictures_;  // empty while on its way
  // Pictures at the sizes drawn, most recent kept: the tiles hold what was drawn already.
  render::SurfaceLru scaled_{kScaledBudget};
  // Shaped words by "<font>|<text>", for measuring and drawing; bounded by kMaxLayouts.
  std::unordered_map<std::string, PangoLayout*> layouts_;
  std::optional<Link> link_;

  PangoLayout* layout(const char* text, litehtml::uint_ptr font);
  void dropLayouts();
  void applyClips(cairo_t* cr) const;
  // The picture of `url` scaled to w x h device pixels; empty while it has not arrived.
  render::SurfaceRef scaledPicture(const std::string& url, int w, int h);
};

}  // namespace korva::web
