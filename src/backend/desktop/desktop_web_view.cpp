/*
 * Shows a fetched page inside the app: request fetches it, show builds a litehtml document from
 * the answer, layout measures it, and draw paints the visible part into a cached bitmap that is
 * copied to the screen. The load number ties each completion to its request, so a late answer
 * cannot replace a newer page. Callbacks hold weak pointers, so a view has to be owned by a
 * shared_ptr, as the factory arranges, or their lock fails and the result is dropped. The factory
 * itself keeps only weak references: whoever asked for a view decides how long it lives.
 */
#include "backend/desktop/desktop_web_view.h"

#include <algorithm>
#include <cmath>

#include "backend/desktop/launcher.h"
#include "platform/runtime.h"

namespace korva::desktop {

namespace {
// Without a "#", find returns npos and substr keeps the whole address.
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
}  // namespace

DesktopWebView::DesktopWebView(double x, double y, double w, double h)
    : bounds_{x, y, x + w, y + h} {
  context_.load_master_stylesheet(kHtmlMasterCss);
}

DesktopWebView::~DesktopWebView() {
  doc_.reset();
  dropCache();
}

void DesktopWebView::dropCache() {
  if (cache_) cairo_surface_destroy(cache_);
  cache_ = nullptr;
}

void DesktopWebView::request(const std::string& url) {
  if (removed_) return;
  requests_.push_back(url);
  // Each request outdates the one before: if a second page is asked for while load 1 is running,
  // load_ becomes 2 and the first answer is dropped on arrival.
  std::uint64_t load = ++load_;
  if (!isWebAddress(url)) return emitLater(loadError(url, -1, "unsupported URL"));
  HttpClient* http = hasRuntime() ? rt().services().http.get() : nullptr;
  if (!http) return emitLater(loadError(url, -1, "no network"));
  std::weak_ptr<DesktopWebView> self = weak_from_this();
  http->get(url, [self, load, url](const HttpResponse& r) {
    auto view = self.lock();
    if (!view || view->removed_ || load != view->load_) return;
    if (r.isError) {
      // A 404 is reported with code 404, while a transport failure, which has status 0, becomes -1
      // like the errors found before sending.
      std::string message = !r.errorText.empty() ? r.errorText : "HTTP " + std::to_string(r.status);
      return view->emit(loadError(url, r.status != 0 ? r.status : -1, message));
    }
    // The page is laid out before "loaded" goes out, so a listener can already read its height.
    view->show(url, r.response);
    WebViewEvent loaded;
    loaded.type = "loaded";
    loaded.url = url;
    view->emit(loaded);
  });
}

void DesktopWebView::show(const std::string& url, const std::string& html) {
  // The document was given a raw pointer to the container, so it has to go before the container is
  // replaced.
  doc_.reset();
  // Each page starts with a container of its own: fonts, widths and pictures of that page.
  container_ = std::make_unique<HtmlContainer>([this] { layout(); });
  container_->setPage(url);
  page_ = url;
  container_->onLink = [this](const std::string& target) { followed_ = target; };
  container_->setViewport(static_cast<int>(bounds_.width()), static_cast<int>(bounds_.height()));
  doc_ = litehtml::document::createFromUTF8(html.c_str(), container_.get(), &context_);
  scrollY_ = 0;
  layout();
}

void DesktopWebView::layout() {
  // The container also gets this method as its callback; while show is still building the
  // document, doc_ is empty and there is nothing to lay out.
  if (!doc_) return;
  doc_->render(std::max(1, static_cast<int>(bounds_.width())));
  // The new height may be smaller than the old one; a scroll by zero pulls the offset back into
  // range.
  scrollBy(0);
  dirty_ = true;
}

double DesktopWebView::pageHeight() const {
  return doc_ ? doc_->height() : 0;
}

void DesktopWebView::setBounds(double x, double y, double w, double h) {
  bool resized = w != bounds_.width() || h != bounds_.height();
  bounds_ = {x, y, x + w, y + h};
  // A plain move keeps the layout and the cached bitmap, because neither depends on where the view
  // stands.
  if (!resized) return;
  if (container_) container_->setViewport(static_cast<int>(w), static_cast<int>(h));
  layout();
}

void DesktopWebView::remove() {
  // The page itself stays until the view goes: a link's listener may remove the view while
  // the page is still handling the click.
  removed_ = true;
  listener_ = nullptr;
  dropCache();
}

void DesktopWebView::scrollBy(double dy) {
  // A page 1000 high in a view 400 high scrolls to 600 at most: from 580, a dy of -50 gives 630,
  // which is cut to 600. A page shorter than the view stays at 0.
  double most = std::max(0.0, pageHeight() - bounds_.height());
  scrollY_ = std::round(std::clamp(scrollY_ - dy, 0.0, most));
}

void DesktopWebView::click(double x, double y) {
  if (!hasPage()) return;
  // litehtml wants both the position in the page and the one in the view. With the view's top at
  // 100 and the page scrolled by 200, a click at y 150 gives cy 50 and py 250.
  int cx = static_cast<int>(x - bounds_.xMin), cy = static_cast<int>(y - bounds_.yMin);
  int py = cy + static_cast<int>(scrollY_);
  litehtml::position::vector redraw;
  // Emptied first, so that after the mouse calls it holds a link only if this click followed one
  // through onLink.
  followed_.clear();
  doc_->on_mouse_over(cx, py, cx, cy, redraw);
  doc_->on_lbutton_down(cx, py, cx, cy, redraw);
  doc_->on_lbutton_up(cx, py, cx, cy, redraw);
  dirty_ = true;
  // The link is acted on once the page is done with the click: the listener may move,
  // reload or remove the view.
  if (followed_.empty()) return;
  std::string target = std::move(followed_);
  WebViewEvent e;
  e.type = "urlRequest";
  e.url = target;
  e.navigation = "link";
  // The listener hears of the link first and may remove the view, hence the check of removed_
  // afterwards. Going from "/a#x" to "/a#y" on one host leaves the fragment-free addresses equal,
  // so nothing is fetched.
  emit(e);
  // A web link loads in the view; a jump inside the page does not reload it.
  if (!removed_ && isWebAddress(target) && withoutFragment(target) != withoutFragment(page_))
    request(target);
}

void DesktopWebView::draw(cairo_t* cr, double scale) {
  if (!hasPage()) return;
  int w = static_cast<int>(std::ceil(bounds_.width() * scale));
  int h = static_cast<int>(std::ceil(bounds_.height() * scale));
  // Rounded to whole device pixels, so the bitmap is copied without being smeared between
  // neighbouring pixels.
  double left = std::round(bounds_.xMin * scale), top = std::round(bounds_.yMin * scale);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  if (w <= 0 || h <= 0 || left >= x1 || top >= y1 || left + w <= x0 || top + h <= y0) return;
  if (!cache_ || cairo_image_surface_get_width(cache_) != w ||
      cairo_image_surface_get_height(cache_) != h || cacheScale_ != scale) {
    dropCache();
    cache_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cacheScale_ = scale;
    // A new bitmap is blank, so it must be painted even if page and scroll offset are unchanged.
    dirty_ = true;
  }
  if (dirty_ || cacheScroll_ != scrollY_) {
    // Only what shows is drawn: litehtml skips the boxes outside the clip.
    cairo_t* c = cairo_create(cache_);
    // The bitmap still holds the previous picture; the white fill covers it and gives pages
    // without a background one.
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_paint(c);
    cairo_scale(c, scale, scale);
    litehtml::position clip(0, 0, static_cast<int>(std::ceil(bounds_.width())),
                            static_cast<int>(std::ceil(bounds_.height())));
    // The negative offset moves the page up: scrolled by 200, its point at 250 lands at 50 in the
    // bitmap. Offset and clip are in points, since the context is already scaled.
    doc_->draw(reinterpret_cast<litehtml::uint_ptr>(c), 0, -static_cast<int>(scrollY_), &clip);
    cairo_destroy(c);
    cairo_surface_flush(cache_);
    dirty_ = false;
    cacheScroll_ = scrollY_;
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, cache_, left, top);
  cairo_rectangle(cr, left, top, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DesktopWebView::emit(const WebViewEvent& e) {
  if (removed_ || !listener_) return;
  auto listener = listener_;  // the listener may replace itself
  listener(e);
}

// Goes through a timer so that request returns before its caller hears of the error. A newer
// request made in the meantime changes load_ and cancels the event.
void DesktopWebView::emitLater(WebViewEvent e) {
  if (!hasRuntime()) return;
  std::weak_ptr<DesktopWebView> self = weak_from_this();
  std::uint64_t load = load_;
  rt().timers().after(0, [self, load, e] {
    auto view = self.lock();
    if (view && load == view->load_) view->emit(e);
  });
}

std::shared_ptr<WebView> DesktopWebViews::create(double x, double y, double w, double h) {
  auto view = std::make_shared<DesktopWebView>(x, y, w, h);
  views_.push_back(view);
  return view;
}

std::vector<std::shared_ptr<DesktopWebView>> DesktopWebViews::live() {
  // Expired and removed views are weeded out here, on each call, so remove does not need to know
  // the factory.
  std::erase_if(views_, [](const auto& v) {
    auto view = v.lock();
    return !view || view->removed();
  });
  std::vector<std::shared_ptr<DesktopWebView>> out;
  for (const auto& v : views_)
    if (auto view = v.lock()) out.push_back(view);
  return out;
}

std::shared_ptr<DesktopWebView> DesktopWebViews::at(double x, double y) {
  auto views = live();
  // Runs from newest to oldest, so the front view wins where two overlap. One without a page is
  // passed over and lets the point through to the view behind.
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->hasPage() && (*it)->bounds().contains(x, y)) return *it;
  return nullptr;
}

}  // namespace korva::desktop
