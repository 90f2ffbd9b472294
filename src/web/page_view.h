// The web view of both backends: a page fetched over the platform's HTTP client (http and https
// only, with its linked stylesheets and pictures), laid out by litehtml with Pango text and
// drawn with Cairo over the scenes at its frame. It reports "loaded" once the page is laid
// out, a load error as a "urlRequest" event with an error code, and each tapped link as a
// "urlRequest" with navigation "link" (the address as written; http and https links then load
// in the view, other schemes are left to the listener). No scripts or forms.
#pragma once

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <pango/pango.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/services.h"
#include "web/background_work.h"
#include "web/html_container.h"
#include "web/page_culling.h"
#include "web/page_tiles.h"

namespace korva::web {

// The threads that the views of a backend share: pictures are decoded on one, pages parsed and
// laid out on the other, so that a long page's work never lengthens a frame. `instant` runs both
// at once on the event thread (headless runs).
struct ViewWorkers {
  explicit ViewWorkers(bool instant) : pictures(instant), layouts(instant) {}
  BackgroundWork pictures, layouts;
};

class PageView : public WebView, public std::enable_shared_from_this<PageView> {
 public:
  // Limits on what a page may bring.
  static constexpr std::size_t kMaxTextBytes = 4u << 20;      // a page or a stylesheet
  static constexpr std::size_t kMaxPictureBytes = 16u << 20;  // a picture file
  static constexpr long long kMaxPicturePixels = 16LL * 1000 * 1000;
  static constexpr std::size_t kMaxStylesheets = 8;  // fetched per page
  // Tables inside more tables than this are left out: the layout library lays each table's
  // cells out several times, so that every level of nesting doubles the work.
  static constexpr int kMaxTableNesting = 8;
  // A page whose first layout on the layout thread takes longer than this is laid out again
  // with half its elements, and again, until it fits (the window only: headless runs, laid out
  // at once, must not depend on the host's speed).
  static constexpr double kLayoutBudgetMs = 1000;
  static constexpr int kFewestElements = 500;

  // What a page over the layout's budget left out (page_tree.h): elements too deep flattened
  // into their ancestor, the end of a page of too many elements, tables nested too deep.
  struct LeftOut {
    int flattened = 0;
    bool end = false;
    int tables = 0;
    bool slow = false;  // cut to fit the layout's time budget
    bool any() const { return flattened > 0 || end || tables > 0 || slow; }
  };

  enum class State { Empty, Loading, Loaded, Failed };

  PageView(std::shared_ptr<ViewWorkers> workers, double x, double y, double w, double h);

  // --- WebView ---
  void request(const std::string& url) override;
  void stop() override;
  void setListener(std::function<void(const WebViewEvent&)> listener) override {
    listener_ = std::move(listener);
  }
  const std::shared_ptr<DisplayObject>& frame() const override { return frame_; }
  void setBounds(double x, double y, double w, double h) override;
  void setBackground(std::optional<Color> colour) override;
  void remove() override;
  std::optional<Bounds> shownBounds() const override;
  std::vector<WebLink> links() const override;
  Json describe() const override;

  // --- what the factory drives ---
  bool removed() const { return removed_; }
  // Lays the page out again when pictures arrived or the frame was resized; steps momentum.
  void step(Ticks now);
  // Draws the view where its frame shows; `cr` maps device pixels, `scale` pixels per point.
  void draw(cairo_t* cr, double scale);
  // Draws the whole laid-out page (not only what shows) with its top-left corner at the origin
  // of `cr`, which maps device pixels: for comparisons of the view with other renderers.
  void drawWhole(cairo_t* cr, double scale);
  // A touch in screen points: a tap follows the link under it, a drag scrolls the page and
  // leaves it the momentum of the last moves.
  void touch(TouchPhase phase, double x, double y, Ticks now);
  // Scrolls by a distance in points (dy > 0 shows what is above, dx > 0 what is to the left).
  void scrollBy(double dx, double dy);

  State state() const { return state_; }
  const std::string& address() const { return shown_; }
  bool hasPage() const { return static_cast<bool>(doc_); }
  double pageWidth() const;
  double pageHeight() const;
  double scrollX() const { return scrollX_; }
  double scrollY() const { return scrollY_; }
  std::size_t layouts() const { return layouts_; }
  const LeftOut& leftOut() const { return leftOut_; }
  const PageTiles& tiles() const { return tiles_; }

 private:
  struct Press {
    bool active = false, dragging = false;
    double x = 0, y = 0, lastX = 0, lastY = 0;
    Ticks lastTime = 0;
  };
  struct Link {
    std::string text, href;
    litehtml::position box;  // page points
  };

  std::shared_ptr<ViewWorkers> workers_;
  std::shared_ptr<DisplayObject> frame_;
  std::function<void(const WebViewEvent&)> listener_;
  std::optional<Color> background_ = Color{1, 1, 1, 1};
  bool removed_ = false;
  State state_ = State::Empty;

  // The load under way: its number (older completions are dropped), address, stylesheets.
  std::uint64_t load_ = 0;
  std::string loading_;
  std::string pageText_;
  LeftOut pageLeftOut_;  // of the page being loaded
  std::map<std::string, std::string> sheets_;
  std::set<std::string> sheetsAsked_;
  int sheetsPending_ = 0;

  // The page shown. While `busy_`, the layout thread builds a page or lays this one out: no
  // page of the view is touched here then (the tiles drawn before still show).
  std::shared_ptr<litehtml::context> context_;
  std::shared_ptr<PangoFontMap> fonts_;  // the view's, shared by its pages
  std::shared_ptr<HtmlContainer> container_;
  litehtml::document::ptr doc_;
  std::uint64_t page_ = 0;   // which page the pictures and layouts on their way belong to
  std::uint64_t build_ = 0;  // which page being built will show
  int busy_ = 0;             // jobs of the view's pages on the layout thread
  CullIndex culls_;          // the blocks of the laid-out page, for drawing what shows
  std::vector<std::pair<std::string, render::SurfaceRef>> arrived_;  // while busy
  std::string shown_;
  LeftOut leftOut_;  // of the page shown
  double laidOutWidth_ = 0, laidOutHeight_ = 0;
  bool relayout_ = false;
  std::size_t layouts_ = 0;
  mutable std::optional<std::vector<Link>> links_;  // after each layout, when asked
  PageTiles tiles_;

  double scrollX_ = 0, scrollY_ = 0;
  double velocityX_ = 0, velocityY_ = 0;  // points per frame
  Press press_;

  void fetch(const std::string& url, std::function<void(const HttpResponse&)> done);
  void onPage(const std::string& url, const HttpResponse& r);
  void askStylesheet(const std::string& href, const std::string& base);
  void build();
  void adopt(const std::string& url, std::shared_ptr<HtmlContainer> container,
             litehtml::document::ptr doc, CullIndex culls, double width, double height,
             LeftOut leftOut);
  void askPictures();
  void askPicture(const std::string& url);
  void pictureArrived(const std::string& url, render::SurfaceRef picture);
  void layout();
  void laidOut(CullIndex culls, double width, double height);
  // Waits until no work of this view's page runs on the layout thread.
  void settle() const;
  void clampScroll();
  void click(double x, double y);
  Bounds frameBox() const;
  bool frameShows() const;
  std::optional<Color> canvasColour() const;
  const std::vector<Link>& pageLinks() const;
  void fail(const std::string& url, int code, const std::string& message);
  void emit(const WebViewEvent& e);
  // fail() from the next frame, unless another load began.
  void failLater(const std::string& url, int code, const std::string& message);
};

}  // namespace korva::web
