// Loads arbitrary pages in the web view and lays them out, draws them, scrolls them and taps
// them, as a story is shown. The first part of the input is the page, at
// https://f.example/page.html; each further part is served as s1.css, s2.css, ... (for <link>
// and @import, which may import each other or themselves) and as p1.png, p2.png, ... (pictures).
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/headless/fakes.h"
#include "fuzz_parts.h"
#include "fuzz_support.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "web/web_views.h"

using namespace korva;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::useOwnScratchFolder("page_view");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return -1;
  auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 9);
  std::unique_ptr<Runtime> rt;
  auto http = std::make_shared<headless::FakeHttpClient>([&rt] { return rt ? rt->now() : 0; });
  http->route("https://f.example/page.html", std::string(parts[0]));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    http->route("/s" + std::to_string(i) + ".css", std::string(parts[i]));
    http->route("/p" + std::to_string(i) + ".png", std::string(parts[i]));
  }
  auto factory = std::make_shared<web::WebViews>(true);
  Services s;
  s.http = http;
  s.webViews = factory;
  s.device = *deviceProfile("ios");
  rt = std::make_unique<Runtime>(std::move(s));
  auto view = std::static_pointer_cast<web::PageView>(rt->newWebView(0, 64, 375, 600));
  view->request("https://f.example/page.html");
  for (int i = 0; i < 12; ++i) rt->stepFrame();  // the page, its sheets, its pictures
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375, 667);
  cairo_t* cr = cairo_create(surface);
  factory->draw(cr, 1);
  view->scrollBy(0, -400);
  factory->draw(cr, 1);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  view->touch(TouchPhase::Began, 120, 200, rt->now());
  view->touch(TouchPhase::Ended, 120, 200, rt->now());
  (void)view->describe();
  view->remove();
  view.reset();
  rt.reset();
  return 0;
}
