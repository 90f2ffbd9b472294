// The web view: pages over the fake HTTP client, their events, links, pictures, scrolling and
// drawing.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/headless/fakes.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "web/web_views.h"

using namespace korva;
using namespace korva::web;

namespace {

// The links' fixed heights and the zero margin give the taps known targets: at scroll 0 they fill
// page y 0 to 40, 40 to 80 and 80 to 120. The 1000px block makes the page taller than the
// 600-point view, so there is something to scroll.
const char* const kStory = R"(<html><head><title>Noticia</title></head>
<body style="margin:0">
<a href="appcall://https://korva.example/v.mp4" style="display:block;height:40px;background-color:#0000ff">VIDEO</a>
<a href="/otra" style="display:block;height:40px">Otra noticia</a>
<a href="#arriba" style="display:block;height:40px">Arriba</a>
<h1>Las Zebras ganan</h1><p>Crónica del partido, con acentos: canasta, triple, prórroga.</p>
<img src="/files/fotos/foto.png" style="display:block">
<div style="height:1000px"></div>
</body></html>)";

// A PNG of w x h pixels.
std::string png(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  std::string out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int n) {
        // Cairo hands over the file in pieces, so each is appended. The lambda captures nothing,
        // as it must turn into a plain C function pointer; the string comes in through closure
        // instead.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

struct WebViewTest : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<headless::FakeHttpClient> http;
  std::shared_ptr<WebViews> factory = std::make_shared<WebViews>(true);
  std::shared_ptr<PageView> view;
  std::vector<WebViewEvent> events;

  void SetUp() override {
    // The client is built before the runtime that takes it, so its clock reads 0 until rt is set.
    http = std::make_shared<headless::FakeHttpClient>([this] { return rt ? rt->now() : 0; });
    http->route("/story", kStory);
    http->route("/otra", "<p>Otra</p>");
    http->route("/missing", "no", 404);
    Services s;
    // The fixture keeps its own shared pointers to the client and the factory, so tests can still
    // look into both after the Services have moved into the runtime.
    s.http = http;
    s.webViews = factory;
    s.device = *deviceProfile("ios");
    rt = std::make_unique<Runtime>(std::move(s));
    // The cast is unchecked and relies on the factory above making PageViews. The view covers
    // screen y 64 to 664, so at scroll 0 a page point lies 64 below its page y on screen.
    view = std::static_pointer_cast<PageView>(rt->newWebView(0, 64, 375, 600));
    view->setListener([this](const WebViewEvent& e) { events.push_back(e); });
  }
  // Members are destroyed in reverse order, which would take events before the runtime while the
  // listener still points at it. Letting go here keeps events alive until both are released.
  void TearDown() override {
    view.reset();
    rt.reset();
  }
  // One frame is enough for a route without a delay: the answer, the layout and the event all come
  // within it.
  void load(const std::string& url) {
    view->request(url);
    rt->stepFrame();
  }
  // A tap at a screen point, hit-tested by the runtime like a finger's.
  void tap(double x, double y) {
    rt->queueTap(x, y);
    rt->stepFrame();
  }
};

TEST_F(WebViewTest, ReportsLoadedOnceThePageIsLaidOut) {
  view->request("https://korva.example/story");
  // A request reports nothing by itself; its outcome is delivered by a later frame.
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(view->hasPage());
  rt->stepFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "loaded");
  EXPECT_EQ(events[0].url, "https://korva.example/story");
  EXPECT_EQ(events[0].errorCode, 0);
  // The fixed heights alone come to 3 * 40 + 1000 = 1120, so this holds whatever the fonts make of
  // the heading and paragraph.
  EXPECT_GT(view->pageHeight(), 1100);
  EXPECT_EQ(factory->at(100, 100), view);
  EXPECT_EQ(factory->at(100, 30), nullptr);  // above the view
}

TEST_F(WebViewTest, LoadErrorsComeAsEventsWithACode) {
  struct Case {
    std::string url;
    int code;
  } cases[] = {{"https://korva.example/missing", 404}, {"ftp://korva.example/x", -1}, {"", -1}};
  // An HTTP failure passes its status on as the code; an address that can't be fetched at all
  // gives -1. The same view takes all three in turn, so a failed load must not block the next.
  for (const auto& c : cases) {
    events.clear();
    load(c.url);
    ASSERT_EQ(events.size(), 1u) << c.url;
    EXPECT_EQ(events[0].type, "urlRequest") << c.url;
    EXPECT_EQ(events[0].errorCode, c.code) << c.url;
    EXPECT_FALSE(events[0].errorMessage.empty()) << c.url;
  }
}

TEST_F(WebViewTest, LinksAreReportedAsWrittenAndOnlyWebLinksLoad) {
  load("https://korva.example/story");
  events.clear();
  tap(10, 64 + 20);   // the app's own scheme: reported, not loaded
  tap(10, 64 + 100);  // a jump inside the page: reported, not reloaded
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, "urlRequest");
  EXPECT_EQ(events[0].navigation, "link");
  EXPECT_EQ(events[0].url, "appcall://https://korva.example/v.mp4");
  EXPECT_EQ(events[1].url, "#arriba");
  // The first load accounts for the single request; a second would mean that the jump had fetched
  // the page again.
  EXPECT_EQ(
      std::count(http->requests().begin(), http->requests().end(), "https://korva.example/story"),
      1);

  // This tap comes last because it replaces the page the other links are on. One frame brings both
  // events, first the link as written, then the load.
  tap(10, 64 + 60);  // relative to the page: loaded at its resolved address
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].url, "/otra");
  EXPECT_EQ(events[3].type, "loaded");
  EXPECT_EQ(events[3].url, "https://korva.example/otra");
  EXPECT_EQ(http->requests().back(), "https://korva.example/otra");
}

TEST_F(WebViewTest, APictureArrivingLaysThePageOutAgain) {
  // The route must exist before the page asks for its picture.
  http->route("/files/fotos/foto.png", png(40, 120));
  load("https://korva.example/story");  // the page, laid out without its picture
  double before = view->pageHeight();
  rt->stepFrame();  // the picture
  // The tag gives no size, so the picture takes its own: 40 wide fits the 375-point view unscaled,
  // and the full 120 is added to the height.
  EXPECT_EQ(view->pageHeight(), before + 120);
}

TEST_F(WebViewTest, ScrollsWithinThePageAndDrawsAtItsBounds) {
  load("https://korva.example/story");
  // A negative step moves the content up, so scrollY grows. The offset is held between 0 and the
  // page height less the view's 600.
  view->scrollBy(0, -100);
  EXPECT_EQ(view->scrollY(), 100);
  view->scrollBy(0, -100000);
  EXPECT_EQ(view->scrollY(), view->pageHeight() - 600);
  view->scrollBy(0, 100000);
  EXPECT_EQ(view->scrollY(), 0);

  // At scale 2 this is a screen of 375 x 667 points. The scroll is back at 0 by now, which the
  // pixel positions below depend on.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
  cairo_t* cr = cairo_create(s);
  factory->draw(cr, 2);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  auto at = [&](int x, int y) {
    // The stride is in bytes, so the row is found before the cast to 32-bit pixels.
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                            y * cairo_image_surface_get_stride(s))[x];
  };
  // Pixel row 138 is point 69, page y 5, inside the first link; row 228 is point 114, page y 50,
  // in the second, which has no background. Column 600 is well right of both texts.
  EXPECT_EQ(at(600, 64 * 2 + 10), 0xff0000ffu);   // the first link's blue band
  EXPECT_EQ(at(600, 64 * 2 + 100), 0xffffffffu);  // the page's white
  EXPECT_EQ(at(10, 10), 0u);                      // above the view: untouched
  cairo_surface_destroy(s);
}

TEST_F(WebViewTest, ANewLoadSupersedesTheOneBeforeAndStopDropsOne) {
  http->route({"https://korva.example/slow", 200, "<p>Lenta</p>", 500});
  view->request("https://korva.example/slow");
  rt->stepFrame();
  view->request("https://korva.example/otra");  // the slow page's events never come
  for (int i = 0; i < 40; ++i) rt->stepFrame();
  // Events are not cleared after the first frame, so one event in all means the slow page reported
  // nothing before it was replaced either.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].url, "https://korva.example/otra");
  EXPECT_EQ(view->address(), "https://korva.example/otra");

  view->request("https://korva.example/slow");
  rt->stepFrame();
  view->stop();
  for (int i = 0; i < 40; ++i) rt->stepFrame();
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(view->address(), "https://korva.example/otra");  // the page shown stays
  EXPECT_EQ(view->state(), PageView::State::Loaded);
}

TEST_F(WebViewTest, ADragLeavesMomentumAndTheWheelScrolls) {
  load("https://korva.example/story");
  // A quick upward drag in small steps, then the finger lifts: the page runs on and slows.
  rt->queueTouch(TouchPhase::Began, 200, 500);
  // Each move gets a frame of its own, so the drag is spread over time and has a speed to pass on.
  for (int i = 1; i <= 5; ++i) {
    rt->queueTouch(TouchPhase::Moved, 200, 500 - 30 * i);
    rt->stepFrame();
  }
  // The finger lifts where the last move left it, so any scrolling after this is momentum. The
  // drag covered 5 * 30 = 150 points, of which at least 140 must show.
  rt->queueTouch(TouchPhase::Ended, 200, 350);
  rt->stepFrame();
  double released = view->scrollY();
  EXPECT_GE(released, 140);
  rt->stepFrame();
  double after = view->scrollY();
  EXPECT_GT(after, released);
  for (int i = 0; i < 300; ++i) rt->stepFrame();
  double rest = view->scrollY();
  rt->stepFrame();
  EXPECT_EQ(view->scrollY(), rest);  // stopped
  EXPECT_TRUE(events.size() == 1);   // a drag follows no link
  rt->queueWheel(200, 300, 40);      // shows what is above
  rt->stepFrame();
  // The page rests beyond 140, so the limit at 0 can't cut the wheel's 40 short.
  EXPECT_EQ(view->scrollY(), rest - 40);
}

TEST_F(WebViewTest, ARemovedViewReportsNothingMore) {
  view->request("https://korva.example/story");
  // Removal comes while the answer is still due. The fixture's own pointer keeps the object alive
  // for the checks below, though the factory no longer lists it.
  view->remove();
  rt->stepFrame();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(view->hasPage());
  EXPECT_TRUE(factory->pages().empty());
}

}  // namespace
