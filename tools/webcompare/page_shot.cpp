// korva-page-shot [--width POINTS] [--scale N] [--png DIR] URL...
// Loads each page through the app's web view (stylesheets and pictures over the network, as
// the app does), waits until it and its pictures are in, and prints "HEIGHT<TAB>URL": the laid
// out page height in points. With --png, also writes the whole page as DIR/NNN.png. Used by
// compare.py to set the view beside a browser.
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/net/curl_http_client.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "render/text_layout.h"
#include "web/web_views.h"

using namespace korva;

namespace {

int usage() {
  std::fprintf(stderr, "usage: korva-page-shot [--width POINTS] [--scale N] [--png DIR] URL...\n");
  return 2;
}

// Runs frames until the page and everything it asked for have arrived (or 20 s passed).
bool settle(Runtime& rt, web::PageView& view) {
  auto start = std::chrono::steady_clock::now();
  int quiet = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    rt.services().http->waitIdle(200);
    rt.stepFrame();
    bool busy = view.state() == web::PageView::State::Loading || rt.services().http->pending() > 0;
    quiet = busy ? 0 : quiet + 1;
    if (quiet >= 3) return view.state() == web::PageView::State::Loaded;
  }
  return false;
}

bool writePng(web::PageView& view, double scale, const std::string& file) {
  int w = static_cast<int>(std::ceil(view.pageWidth() * scale));
  int h = static_cast<int>(std::ceil(std::min(view.pageHeight(), 16000.0) * scale));
  if (w <= 0 || h <= 0) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  view.drawWhole(cr, scale);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  double width = 371, scale = 2;
  std::string pngDir;
  std::vector<std::string> urls;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--width" || a == "--scale" || a == "--png") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--width") width = std::atof(v.c_str());
      if (a == "--scale") scale = std::atof(v.c_str());
      if (a == "--png") pngDir = v;
    } else if (a.rfind("--", 0) == 0) {
      return usage();
    } else {
      urls.push_back(a);
    }
  }
  if (urls.empty() || !(width > 0) || !(scale > 0)) return usage();

  Services s;
  s.text = std::make_shared<render::PangoTextMeasurer>();
  s.http = std::make_shared<CurlHttpClient>();
  auto pages = std::make_shared<web::WebViews>(true);
  s.webViews = pages;
  s.device = *deviceProfile("ios");
  Runtime rt(std::move(s));
  int failures = 0;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    auto view = std::static_pointer_cast<web::PageView>(rt.newWebView(0, 0, width, 667));
    view->request(urls[i]);
    if (!settle(rt, *view)) {
      std::printf("error\t%s\n", urls[i].c_str());
      ++failures;
      continue;
    }
    std::printf("%.0f\t%s\n", view->pageHeight(), urls[i].c_str());
    std::fflush(stdout);
    if (!pngDir.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/%03zu.png", i + 1);
      writePng(*view, scale, pngDir + name);
    }
    view->remove();
  }
  return failures == 0 ? 0 : 1;
}
