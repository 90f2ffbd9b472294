/*
 * Creates page views that share one pair of workers, and passes frame steps, drawing and input on
 * to those still alive. The list holds weak references in creation order, so whoever called create
 * keeps the view alive. Drawing goes forward through the list and hit testing backward, so the
 * view drawn last gets the input.
 */
#include "web/web_views.h"

namespace korva::web {

WebViews::WebViews(bool instant) : workers_(std::make_shared<ViewWorkers>(instant)) {}

std::shared_ptr<WebView> WebViews::create(double x, double y, double w, double h) {
  auto view = std::make_shared<PageView>(workers_, x, y, w, h);
  views_.push_back(view);
  return view;
}

std::vector<std::shared_ptr<PageView>> WebViews::pages() {
  // Dead and removed views are dropped here, on each call, so the callers see neither.
  std::erase_if(views_, [](const auto& v) {
    auto view = v.lock();
    return !view || view->removed();
  });
  std::vector<std::shared_ptr<PageView>> out;
  for (const auto& v : views_)
    if (auto view = v.lock()) out.push_back(view);
  return out;
}

std::vector<std::shared_ptr<WebView>> WebViews::views() {
  std::vector<std::shared_ptr<WebView>> out;
  for (auto& p : pages()) out.push_back(p);
  return out;
}

void WebViews::step(Ticks now) {
  // Finished work is handed over before the pages step, so a step can act on it in the same frame.
  workers_->pictures.collect(false);
  workers_->layouts.collect(false);
  for (auto& page : pages()) page->step(now);
  // Instant: what the steps asked (a layout for the pictures that came) is done in this frame.
  if (workers_->layouts.instant()) workers_->layouts.collect(false);
}

std::shared_ptr<PageView> WebViews::at(double x, double y) {
  auto views = pages();
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if (auto b = (*it)->shownBounds(); b && b->contains(x, y)) return *it;
  return nullptr;
}

bool WebViews::touch(TouchPhase phase, double x, double y, Ticks now) {
  if (phase == TouchPhase::Began) {
    auto page = at(x, y);
    // The page hit at the start keeps the whole touch, even when later moves leave its frame. A
    // start that hits no page clears the reference, so the rest of that touch returns false.
    touched_ = page;
    if (!page) return false;
    page->touch(phase, x, y, now);
    return true;
  }
  auto page = touched_.lock();
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touched_.reset();
  if (!page) return false;
  page->touch(phase, x, y, now);
  return true;
}

bool WebViews::wheel(double x, double y, double dx, double dy) {
  auto page = at(x, y);
  if (!page) return false;
  page->scrollBy(dx, dy);
  return true;
}

void WebViews::draw(cairo_t* cr, double scale) {
  for (auto& page : pages()) page->draw(cr, scale);
}

}  // namespace korva::web
