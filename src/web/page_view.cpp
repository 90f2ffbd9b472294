#include "web/page_view.h"

#include <pango/pangocairo.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/dump_values.h"
#include "render/images.h"
#include "web/master_css.h"
#include "web/page_source.h"
#include "web/page_styles.h"
#include "web/page_tree.h"

namespace korva::web {

namespace {

constexpr double kClickSlop = 10;      // points a press may move and still be a tap
constexpr double kFriction = 0.972;    // momentum kept from one frame to the next
constexpr double kMinVelocity = 0.05;  // points per frame below which momentum stops

// With no '#', find gives npos and substr returns the whole address.
std::string withoutFragment(const std::string& url) {
  return url.substr(0, url.find('#'));
}

WebViewEvent loadError(const std::string& url, int code, const std::string& message) {
  WebViewEvent e;
  e.type = "urlRequest";
  e.url = url;
  e.navigation = "other";
  e.errorCode = code;
  e.errorMessage = message;
  return e;
}

// A short message for a failed answer: no connection, or a status that is not 2xx.
std::string failure(const HttpResponse& r) {
  if (r.status == 0) return "No connection";
  return "HTTP " + std::to_string(r.status);
}

using dumps::boundsJson;
using dumps::round2;

std::string hex(const Color& c) {
  return dumps::hexRgb(c);
}

// Text with its runs of white space made single spaces and its ends trimmed.
std::string collapsed(const std::string& s) {
  // A space is only remembered when seen and written before the next visible character, so leading
  // and trailing ones never reach the output: "  a \n b " gives "a b".
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Leaves out the tables nested inside more than kMaxTableNesting others (with what they hold);
// how many went.
int leaveOutDeepTables(litehtml::document& doc) {
  if (!doc.root()) return 0;
  int removed = 0;
  std::vector<std::pair<litehtml::element::ptr, int>> stack{{doc.root(), 0}};
  std::vector<litehtml::element::ptr> deep;
  while (!stack.empty()) {
    auto [el, tables] = stack.back();
    stack.pop_back();
    deep.clear();
    for (int i = 0, n = static_cast<int>(el->get_children_count()); i < n; ++i) {
      litehtml::element::ptr child = el->get_child(i);
      litehtml::style_display d = child->get_display();
      int nested = tables + (d == litehtml::display_table || d == litehtml::display_inline_table);
      if (nested > PageView::kMaxTableNesting)
        deep.push_back(child);
      else
        stack.emplace_back(child, nested);
    }
    for (const auto& child : deep) el->removeChild(child);
    removed += static_cast<int>(deep.size());
  }
  return removed;
}

}  // namespace

// The arguments give the top-left corner while the frame is placed by its centre: 100 x 50 at (10,
// 20) is centred on (60, 45).
PageView::PageView(std::shared_ptr<ViewWorkers> workers, double x, double y, double w, double h)
    : workers_(std::move(workers)),
      frame_(makeRect(x + w / 2, y + h / 2, w, h)),
      context_(std::make_shared<litehtml::context>()),
      fonts_(pango_cairo_font_map_new(), g_object_unref) {
  frame_->name = "webView";
  frame_->fill = Paint::none();
  context_->load_master_stylesheet(kMasterCss);
}

// --- loading ----------------------------------------------------------------------------------

void PageView::fetch(const std::string& url, std::function<void(const HttpResponse&)> done) {
  // Without a runtime the callback runs before fetch returns, with status 0 and the error flag
  // set.
  if (!hasRuntime()) return done({true, 0, "", "no network", ""});
  rt().httpGet(url, std::move(done));
}

// Starts a new load while the page on show stays in place. Raising load_ makes page and stylesheet
// answers for earlier loads fail their comparison, so the sheet counters can be reset here without
// an old answer lowering them.
void PageView::request(const std::string& url) {
  if (removed_) return;
  std::uint64_t load = ++load_;
  loading_ = url;
  sheets_.clear();
  sheetsAsked_.clear();
  sheetsPending_ = 0;
  state_ = State::Loading;
  // Reported from a timer, so the listener is not called from inside request.
  if (!isWebAddress(url)) return failLater(url, -1, "Unsupported address");
  // The callback holds the view weakly: an answer on its way does not keep it alive, and finds
  // nothing once it is gone.
  std::weak_ptr<PageView> self = weak_from_this();
  fetch(url, [self, load, url](const HttpResponse& r) {
    auto view = self.lock();
    if (view && !view->removed_ && load == view->load_) view->onPage(url, r);
  });
}

// Gives up a load at any point up to adoption, without telling the listener. The state falls back
// to Loaded when an earlier page is still there to show.
void PageView::stop() {
  if (state_ != State::Loading) return;
  ++load_;
  ++build_;  // a page being built does not show either
  loading_.clear();
  state_ = doc_ ? State::Loaded : State::Empty;
}

void PageView::onPage(const std::string& url, const HttpResponse& r) {
  if (r.isError) return fail(url, r.status != 0 ? r.status : -1, failure(r));
  if (r.response.size() > kMaxTextBytes) return fail(url, -1, "The page is too large");
  PreparedPage page = preparePage(r.response);
  pageText_ = std::move(page.html);
  pageLeftOut_ = {page.flattened, page.cut, 0};
  for (const auto& href : page.stylesheets) askStylesheet(href, url);
  if (sheetsPending_ == 0) build();
}

// A linked stylesheet of the page (http and https, a few per page), with the sheets it imports.
void PageView::askStylesheet(const std::string& href, const std::string& base) {
  std::string url = litehtml::resolve(litehtml::url(base), litehtml::url(href)).string();
  // The limit is tested before the insert, so a refused address is not recorded. Imported and
  // failed sheets count towards it too. The set also ends import circles: when A imports B and B
  // imports A, the second request for A stops here.
  if (!isWebAddress(url) || sheetsAsked_.size() >= kMaxStylesheets ||
      !sheetsAsked_.insert(url).second)
    return;
  ++sheetsPending_;
  std::weak_ptr<PageView> self = weak_from_this();
  std::uint64_t load = load_;
  fetch(url, [self, load, url](const HttpResponse& r) {
    auto view = self.lock();
    if (!view || view->removed_ || load != view->load_) return;
    if (!r.isError && r.response.size() <= kMaxTextBytes) {
      // Imports are asked for before this sheet is counted off, so the count cannot reach zero too
      // early: one sheet with two imports goes from 1 to 3, then to 2.
      for (const auto& imported : cssImports(r.response)) view->askStylesheet(imported, url);
      view->sheets_[url] = prepareStylesheet(r.response);
    }
    // A stylesheet that does not come leaves the page with the styles it has.
    if (--view->sheetsPending_ == 0) view->build();
  });
}

// The page is parsed and laid out on the layout thread, with a container of its own (fonts,
// widths and pictures of that page); the page shown until then stays.
void PageView::build() {
  std::string url = std::exchange(loading_, "");
  auto container = std::make_shared<HtmlContainer>(fonts_.get());
  container->setPage(url);
  container->setStylesheets(std::move(sheets_));
  sheets_.clear();
  double w = frame_->width(), h = frame_->height();
  container->setViewport(static_cast<int>(w), static_cast<int>(h));
  auto doc = std::make_shared<litehtml::document::ptr>();
  auto culls = std::make_shared<CullIndex>();
  auto leftOut = std::make_shared<LeftOut>(std::exchange(pageLeftOut_, {}));
  std::uint64_t build = ++build_;
  ++busy_;  // the new page shares the view's fonts with the one shown
  std::weak_ptr<PageView> self = weak_from_this();
  bool timed = !workers_->layouts.instant();
  workers_->layouts.submit(
      [doc, culls, leftOut, container, context = context_, text = std::exchange(pageText_, ""), w,
       timed] {
        auto layOut = [&](const std::string& html) {
          auto start = std::chrono::steady_clock::now();
          *doc = litehtml::document::createFromUTF8(html.c_str(), container.get(), context.get());
          if (!*doc) return 0.0;
          leftOut->tables = leaveOutDeepTables(**doc);
          mendStyles(**doc);
          (*doc)->render(std::max(1, static_cast<int>(w)));
          return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
        };
        double ms = layOut(text);
        // Over the time budget: the first half of the page's elements, then a quarter, ...
        for (int most = TreeLimits{}.maxElements / 2;
             timed && *doc && ms > kLayoutBudgetMs && most >= kFewestElements; most /= 2) {
          LimitedTree cut = limitTree(text, {.maxElements = most});
          if (cut.cutAt == 0) continue;  // fewer elements than that already
          container->restartImports();
          ms = layOut(cut.html);
          leftOut->end = leftOut->slow = true;
        }
        if (*doc) *culls = cullIndex(*doc);
      },
      [self, build, url, doc, culls, leftOut, container, w, h] {
        auto view = self.lock();
        if (!view) return;
        --view->busy_;
        if (!view->removed_ && build == view->build_)
          view->adopt(url, container, *doc, std::move(*culls), w, h, *leftOut);
      });
}

void PageView::adopt(const std::string& url, std::shared_ptr<HtmlContainer> container,
                     litehtml::document::ptr doc, CullIndex culls, double width, double height,
                     LeftOut leftOut) {
  ++page_;  // pictures and layouts of the page before count for nothing now
  arrived_.clear();
  leftOut_ = leftOut;
  if (leftOut.any() && hasRuntime())
    rt().log("note", {{"page cut", url},
                      {"flattened", leftOut.flattened},
                      {"end", leftOut.end},
                      {"tables", leftOut.tables},
                      {"slow", leftOut.slow}});
  doc_ = std::move(doc);
  container_ = std::move(container);
  shown_ = url;
  scrollX_ = scrollY_ = velocityX_ = velocityY_ = 0;
  press_ = {};
  state_ = State::Loaded;
  laidOut(std::move(culls), width, height);
  askPictures();
  WebViewEvent loaded;
  loaded.type = "loaded";
  loaded.url = url;
  emit(loaded);
}

void PageView::askPictures() {
  if (!container_) return;
  for (const auto& url : container_->takeAskedPictures()) askPicture(url);
}

// Tied to page_ and not load_: a new request leaves the shown page in place, and its pictures are
// still wanted until another page is adopted.
void PageView::askPicture(const std::string& url) {
  if (!isWebAddress(url)) return;
  std::weak_ptr<PageView> self = weak_from_this();
  std::uint64_t page = page_;
  fetch(url, [self, page, url](const HttpResponse& r) {
    auto view = self.lock();
    if (!view || view->page_ != page || r.isError || r.response.size() > kMaxPictureBytes) return;
    // A picture of more than 16 megapixels is left out before anything decodes it.
    int w = 0, h = 0, n = 0;
    auto* data = reinterpret_cast<const stbi_uc*>(r.response.data());
    // Only the header is read for the size. The product is taken in 64 bits because 50000 x 50000
    // would overflow an int.
    if (!stbi_info_from_memory(data, static_cast<int>(r.response.size()), &w, &h, &n) ||
        static_cast<long long>(w) * h > kMaxPicturePixels) {
      if (hasRuntime()) rt().log("note", {{"picture skipped", url}, {"width", w}, {"height", h}});
      return;
    }
    auto picture = std::make_shared<render::SurfaceRef>();
    view->workers_->pictures.submit(
        [picture, bytes = r.response] { *picture = render::decodePicture(bytes); },
        [self, page, url, picture] {
          auto v = self.lock();
          // Checked again because another page may have been adopted during decoding; a picture
          // that could not be decoded is null and is dropped.
          if (v && v->page_ == page && *picture) v->pictureArrived(url, std::move(*picture));
        });
  });
}

// The page is laid out once in this frame's step, however many pictures arrived; while it is
// being laid out, they wait.
void PageView::pictureArrived(const std::string& url, render::SurfaceRef picture) {
  // The layout thread is using the container now, so it must not be changed; laidOut hands the
  // waiting pictures back to this method.
  if (busy_ > 0) {
    arrived_.emplace_back(url, std::move(picture));
    return;
  }
  container_->setPicture(url, std::move(picture));
  relayout_ = true;
}

// The document is left alone, so a page shown before stays visible after a failed load.
void PageView::fail(const std::string& url, int code, const std::string& message) {
  loading_.clear();
  state_ = State::Failed;
  emit(loadError(url, code, message));
}

// --- layout and scrolling -----------------------------------------------------------------

// The page laid out again at the frame's size on the layout thread; what was drawn stays shown
// until it is done.
void PageView::layout() {
  // Returning while busy leaves relayout_ set, so step asks again in a later frame and the wish is
  // not lost.
  if (!doc_ || busy_ > 0) return;
  relayout_ = false;
  double w = frame_->width(), h = frame_->height();
  container_->setViewport(static_cast<int>(w), static_cast<int>(h));
  ++busy_;
  std::weak_ptr<PageView> self = weak_from_this();
  std::uint64_t page = page_;
  auto culls = std::make_shared<CullIndex>();
  // The worker holds the document and container itself, so both outlive a page change or the
  // view's end during layout.
  workers_->layouts.submit(
      [doc = doc_, container = container_, culls, w] {
        doc->render(std::max(1, static_cast<int>(w)));
        *culls = cullIndex(doc);
      },
      [self, page, culls, w, h] {
        auto view = self.lock();
        if (!view) return;
        --view->busy_;
        // If another page was adopted meanwhile, these measures belong to the old document and are
        // dropped.
        if (view->page_ == page) view->laidOut(std::move(*culls), w, h);
      });
}

// Takes over a finished layout. Width and height are the frame's size when the work was submitted,
// so a resize since then still differs in step and causes another layout. Links and tiles depend
// on the old positions and are dropped; the scroll is clamped after culls_ is set, since the page
// size is read from it.
void PageView::laidOut(CullIndex culls, double width, double height) {
  culls_ = std::move(culls);
  laidOutWidth_ = width;
  laidOutHeight_ = height;
  ++layouts_;
  links_.reset();
  tiles_.invalidate();
  clampScroll();
  if (busy_ == 0)
    for (auto& [url, picture] : std::exchange(arrived_, {}))
      pictureArrived(url, std::move(picture));
  askPictures();
}

// Waits until no layout is under way. The finishing callbacks run inside it and may adopt a new
// page and call the listener, so callers should read the document and its sizes afterwards.
void PageView::settle() const {
  while (busy_ > 0) workers_->layouts.collect(true);
}

double PageView::pageWidth() const {
  // Never narrower than the frame, so a narrow page cannot be scrolled sideways.
  return doc_ ? std::max<double>(culls_.width, frame_->width()) : 0;
}

double PageView::pageHeight() const {
  return doc_ ? culls_.height : 0;
}

// Keeps the scroll within the page: 2000 points in a frame of 600 allow 0 to 1400, and a page
// shorter than the frame is held at 0. Reaching an end stops the momentum on that axis only.
void PageView::clampScroll() {
  double maxX = std::max(0.0, pageWidth() - frame_->width());
  double maxY = std::max(0.0, pageHeight() - frame_->height());
  double x = std::clamp(scrollX_, 0.0, maxX), y = std::clamp(scrollY_, 0.0, maxY);
  if (x != scrollX_) velocityX_ = 0;
  if (y != scrollY_) velocityY_ = 0;
  scrollX_ = x;
  scrollY_ = y;
}

// The arguments are the finger's movement, which the content follows: a drag of 30 points upwards
// has dy = -30 and raises scrollY_ by 30.
void PageView::scrollBy(double dx, double dy) {
  scrollX_ -= dx;
  scrollY_ -= dy;
  clampScroll();
}

void PageView::step(Ticks) {
  // The exact comparison works because the laid-out size is a copy of the frame's own numbers.
  if (doc_ && (relayout_ || frame_->width() != laidOutWidth_ || frame_->height() != laidOutHeight_))
    layout();
  // A finger on the page holds it still, whatever speed the drag has gathered so far.
  if (press_.active || (velocityX_ == 0 && velocityY_ == 0)) return;
  scrollBy(velocityX_, velocityY_);
  // A speed of 10 points per frame falls below the minimum after 187 steps, having moved the page
  // about 355 points.
  velocityX_ *= kFriction;
  velocityY_ *= kFriction;
  if (std::fabs(velocityX_) < kMinVelocity) velocityX_ = 0;
  if (std::fabs(velocityY_) < kMinVelocity) velocityY_ = 0;
}

// --- the frame --------------------------------------------------------------------------------

void PageView::setBounds(double x, double y, double w, double h) {
  // Only the frame changes here; the next step sees the new size and lays the page out.
  frame_->x = x + w / 2;
  frame_->y = y + h / 2;
  frame_->setSize(w, h);
}

void PageView::setBackground(std::optional<Color> colour) {
  background_ = colour;
}

void PageView::remove() {
  // The page itself stays until the view goes: a link's listener may remove the view while
  // the page is still handling the click.
  stop();
  // Final: from here request returns at once, emit stays silent and finished builds are not
  // adopted.
  removed_ = true;
  listener_ = nullptr;
  tiles_.invalidate();
  frame_->remove();
}

Bounds PageView::frameBox() const {
  return frame_->worldBounds();
}

bool PageView::frameShows() const {
  if (removed_) return false;
  const DisplayObject& f = *frame_;
  if (!f.parent()) return !f.isRemoved() && f.visible && f.alpha > 0;
  // In a group: only while that group is on the stage.
  const DisplayObject* top = &f;
  while (top->parent()) top = top->parent();
  if (!hasRuntime() || top != rt().stageGroup().get()) return false;
  return f.effectivelyVisible() && f.effectiveAlpha() > 0;
}

std::optional<Bounds> PageView::shownBounds() const {
  if (!frameShows()) return std::nullopt;
  return frameBox();
}

// The colour under the whole view: the page's own background (litehtml gives the root the
// body's when the root has none), else the view's.
std::optional<Color> PageView::canvasColour() const {
  if (doc_ && doc_->root()) {
    // A colour with zero alpha counts as no background. A partly transparent one is used only when
    // the view has no background of its own.
    if (const litehtml::background* bg = doc_->root()->get_background(); bg && bg->m_color.alpha) {
      const auto& c = bg->m_color;
      Color colour{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
      if (colour.a >= 1 || !background_) return colour;
    }
  }
  return background_;
}

// --- drawing -----------------------------------------------------------------------------------

void PageView::draw(cairo_t* cr, double scale) {
  if (!frameShows()) return;
  Bounds box = frameBox();
  // Each edge is rounded on its own, so views that share an edge meet on the same pixel: 10.4 to
  // 20.6 at scale 1 covers 10 to 21.
  double left = std::round(box.xMin * scale), top = std::round(box.yMin * scale);
  double right = std::round(box.xMax * scale), bottom = std::round(box.yMax * scale);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  if (right <= left || bottom <= top || left >= x1 || top >= y1 || right <= x0 || bottom <= y0)
    return;
  double alpha = std::clamp(frame_->parent() ? frame_->effectiveAlpha() : frame_->alpha, 0.0, 1.0);
  cairo_save(cr);
  // Positions from here on are device pixels already, so the caller's transform must not apply to
  // them again.
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  // The canvas and tiles are faded as one picture. Faded one by one at alpha 0.5, two opaque
  // layers would together cover 75 percent.
  if (alpha < 1) cairo_push_group(cr);
  if (auto canvas = canvasColour()) {
    cairo_set_source_rgba(cr, canvas->r, canvas->g, canvas->b, canvas->a);
    cairo_paint(cr);
  }
  if (doc_) {
    tiles_.draw(cr, left, top, frame_->width(), frame_->height(), scrollX_, scrollY_, pageWidth(),
                pageHeight(), scale, [this](cairo_t* t, int px0, int py0, int px1, int py1) {
                  // Being laid out, the page is not drawn: the tiles made before still show.
                  if (busy_ > 0) return false;
                  // The tile's bounds are page points. The cairo context travels as litehtml's
                  // opaque drawing handle.
                  litehtml::position clip(px0, py0, px1 - px0, py1 - py0);
                  drawCulled(doc_, culls_, reinterpret_cast<litehtml::uint_ptr>(t), clip);
                  return true;
                });
  }
  if (alpha < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

// Draws the full page straight from the document, without tiles, scroll position, frame or alpha.
// It waits for a running layout because it cannot skip drawing as a tile can.
void PageView::drawWhole(cairo_t* cr, double scale) {
  settle();
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  if (auto canvas = canvasColour()) {
    cairo_set_source_rgba(cr, canvas->r, canvas->g, canvas->b, canvas->a);
    cairo_paint(cr);
  }
  if (doc_) {
    litehtml::position clip(0, 0, static_cast<int>(std::ceil(pageWidth())),
                            static_cast<int>(std::ceil(pageHeight())));
    doc_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
  }
  cairo_restore(cr);
}

// --- input -------------------------------------------------------------------------------------

void PageView::touch(TouchPhase phase, double x, double y, Ticks now) {
  switch (phase) {
    case TouchPhase::Began:
      press_ = {true, false, x, y, x, y, now};
      // Touching a page in motion stops it.
      velocityX_ = velocityY_ = 0;
      return;
    case TouchPhase::Moved: {
      if (!press_.active) return;
      // Once past the slop a press stays a drag, even if the finger comes back to its start.
      // Earlier small moves are not made up for: moves to 6 and then 12 points scroll the page by
      // 6.
      if (!press_.dragging && std::hypot(x - press_.x, y - press_.y) > kClickSlop)
        press_.dragging = true;
      if (press_.dragging) {
        double dx = x - press_.lastX, dy = y - press_.lastY;
        scrollBy(dx, dy);
        Ticks dt = now - press_.lastTime;
        if (dt > 0) {
          // Scales the movement to points per frame, then averages it with the speed so far: from
          // rest, 8 points over two frames' time count as 4 and give a speed of 2. Moves with no
          // time between them still scroll but leave the speed alone.
          double k = static_cast<double>(kTicksPerFrame) / static_cast<double>(dt);
          velocityX_ = 0.5 * velocityX_ + 0.5 * dx * k;
          velocityY_ = 0.5 * velocityY_ + 0.5 * dy * k;
        }
      }
      press_.lastX = x, press_.lastY = y, press_.lastTime = now;
      return;
    }
    case TouchPhase::Ended: {
      // The press is cleared before the click runs, so a listener called from it finds the view
      // with no finger down.
      Press press = std::exchange(press_, Press{});
      if (!press.active) return;
      if (!press.dragging) {
        velocityX_ = velocityY_ = 0;
        click(x, y);
      } else if (now - press.lastTime > 6 * kTicksPerFrame) {
        velocityX_ = velocityY_ = 0;  // a pause before the release leaves no momentum
      }
      return;
    }
    case TouchPhase::Cancelled:
      press_ = {};
      velocityX_ = velocityY_ = 0;
      return;
  }
}

void PageView::click(double x, double y) {
  settle();
  if (!doc_ || !container_) return;
  Bounds box = frameBox();
  int cx = static_cast<int>(x - box.xMin), cy = static_cast<int>(y - box.yMin);
  int px = cx + static_cast<int>(scrollX_), py = cy + static_cast<int>(scrollY_);
  litehtml::position::vector redraw;
  container_->takeLink();
  doc_->on_mouse_over(px, py, cx, cy, redraw);
  doc_->on_lbutton_down(px, py, cx, cy, redraw);
  doc_->on_lbutton_up(px, py, cx, cy, redraw);
  doc_->on_mouse_leave(redraw);
  if (!redraw.empty()) tiles_.invalidate();
  // The link is acted on once the page is done with the click: the listener may move, reload
  // or remove the view.
  auto link = container_->takeLink();
  if (!link) return;
  WebViewEvent e;
  e.type = "urlRequest";
  e.navigation = link->embed ? "embed" : "link";
  e.url = link->embed ? link->resolved : link->written;
  std::string target = link->resolved;
  bool embed = link->embed;
  emit(e);
  // A web link loads in the view; a jump inside the page does not reload it. Embeds, and any
  // address holding the app's scheme (an order to the app), are the listener's to carry out.
  if (!embed && !removed_ && isWebAddress(target) &&
      target.find("appcall://") == std::string::npos &&
      withoutFragment(target) != withoutFragment(shown_))
    request(target);
}

// --- what tests and dumps see ----------------------------------------------------------------

namespace {

// The page box of a link: a block's padding box; an inline link's first line, the union of the
// boxes of its words on that line.
litehtml::position linkBox(const litehtml::element::ptr& el) {
  if (el->get_display() != litehtml::display_inline) {
    // The placement is the content box alone, so the padding is added on each side.
    litehtml::position p = el->get_placement();
    return {p.x - el->padding_left(), p.y - el->padding_top(),
            p.width + el->padding_left() + el->padding_right(),
            p.height + el->padding_top() + el->padding_bottom()};
  }
  std::vector<litehtml::position> words;
  std::vector<litehtml::element::ptr> stack{el};
  while (!stack.empty()) {
    auto e = stack.back();
    stack.pop_back();
    std::size_t n = e->get_children_count();
    if (n == 0) {
      litehtml::position p = e->get_placement();
      if (p.width > 0 && p.height > 0) words.push_back(p);
    }
    // Children are pushed last to first and so come off the stack in document order, which makes
    // the front word the first of the link.
    for (std::size_t i = n; i-- > 0;) stack.push_back(e->get_child(static_cast<int>(i)));
  }
  if (words.empty()) return {};
  litehtml::position box = words.front();
  for (const auto& w : words) {
    if (w.y != words.front().y) continue;
    // Words at x 10 to 40 and 45 to 65 give one box from 10, 55 wide, with the gap between them
    // included.
    int x0 = std::min(box.x, w.x), x1 = std::max(box.right(), w.right());
    int y0 = std::min(box.y, w.y), y1 = std::max(box.bottom(), w.bottom());
    box = {x0, y0, x1 - x0, y1 - y0};
  }
  return box;
}

}  // namespace

// Collects the links once per layout, in page points; laidOut clears the list. It settles first
// because the elements must not be read while a worker lays them out.
const std::vector<PageView::Link>& PageView::pageLinks() const {
  settle();
  if (links_) return *links_;
  links_.emplace();
  if (!doc_ || !doc_->root()) return *links_;
  for (const auto& el : doc_->root()->select_all("a[href]")) {
    if (!el->is_visible()) continue;
    litehtml::position box = linkBox(el);
    if (box.width <= 0 || box.height <= 0) continue;
    std::string text;
    el->get_text(text);
    links_->push_back({collapsed(text), el->get_attr("href", ""), box});
  }
  return *links_;
}

std::vector<WebLink> PageView::links() const {
  std::vector<WebLink> out;
  auto shown = shownBounds();
  if (!shown) return out;
  for (const auto& l : pageLinks()) {
    // From page points to the frame's coordinates: a link at y 900 with the scroll at 700, in a
    // view whose top is at 50, lies at 250. Links scrolled fully out of view are left out.
    Bounds b{shown->xMin + l.box.x - scrollX_, shown->yMin + l.box.y - scrollY_, 0, 0};
    b.xMax = b.xMin + l.box.width;
    b.yMax = b.yMin + l.box.height;
    if (!b.intersects(*shown)) continue;
    out.push_back({l.text, l.href, b});
  }
  return out;
}

Json PageView::describe() const {
  static const char* const kStates[] = {"empty", "loading", "loaded", "error"};
  Json j = Json::object();
  j["frame"] = boundsJson(frameBox());
  j["alpha"] =
      std::round((frame_->parent() ? frame_->effectiveAlpha() : frame_->alpha) * 1000) / 1000 + 0.0;
  j["shown"] = frameShows();
  j["background"] = background_ ? Json(hex(*background_)) : Json(nullptr);
  j["state"] = kStates[static_cast<int>(state_)];
  j["url"] = shown_;
  if (state_ == State::Loading) j["loading"] = loading_;
  j["pageWidth"] = round2(pageWidth());
  j["pageHeight"] = round2(pageHeight());
  j["scroll"] = {round2(scrollX_), round2(scrollY_)};
  if (leftOut_.any())
    j["leftOut"] = {{"flattened", leftOut_.flattened},
                    {"end", leftOut_.end},
                    {"tables", leftOut_.tables},
                    {"slow", leftOut_.slow}};
  Json links = Json::array();
  for (const auto& l : this->links())
    links.push_back({{"text", l.text}, {"href", l.href}, {"bounds", boundsJson(l.bounds)}});
  j["links"] = std::move(links);
  return j;
}

// --- events ------------------------------------------------------------------------------------

void PageView::emit(const WebViewEvent& e) {
  if (removed_ || !listener_) return;
  // The copy also keeps the running function alive when the listener removes the view, which
  // empties listener_.
  auto listener = listener_;  // the listener may replace itself
  listener(e);
}

// Reports the failure on a timer of zero delay. A stop or another request before it fires raises
// load_, and the error is then dropped.
void PageView::failLater(const std::string& url, int code, const std::string& message) {
  if (!hasRuntime()) return;
  std::weak_ptr<PageView> self = weak_from_this();
  std::uint64_t load = load_;
  rt().timers().after(0, [self, load, url, code, message] {
    auto view = self.lock();
    if (view && load == view->load_) view->fail(url, code, message);
  });
}

}  // namespace korva::web
