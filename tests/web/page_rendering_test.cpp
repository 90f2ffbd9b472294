// Pages that litehtml alone gets wrong, each rendered the way a browser shows it: linked
// stylesheets, header rows, content wider than the view, embedded videos, anchors without an
// address, numeric weights, blank lines, short pages; and the limits on pictures.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/headless/fakes.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "web/web_views.h"

using namespace korva;
using namespace korva::web;

namespace {

const std::string kSite = "https://pages.test/";

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A PNG of w x h pixels in one colour.
std::string png(int w, int h, double r = 0, double g = 0, double b = 1) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

// The start of a PNG file that says it is w x h pixels (enough to read its size).
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  };
  be32(13);
  s += "IHDR";
  be32(w);
  be32(h);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);
  return s;
}

struct PageRenderingTest : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<headless::FakeHttpClient> http;
  std::shared_ptr<WebViews> factory = std::make_shared<WebViews>(true);
  std::shared_ptr<PageView> view;
  std::vector<WebViewEvent> events;

  void SetUp() override {
    http = std::make_shared<headless::FakeHttpClient>([this] { return rt ? rt->now() : 0; });
    // Every fixture page and stylesheet, at its path under the site.
    std::filesystem::path root = std::filesystem::path(KORVA_TEST_DATA) / "pages";
    for (const auto& f : std::filesystem::recursive_directory_iterator(root))
      if (f.is_regular_file())
        http->route(kSite + std::filesystem::relative(f.path(), root).string(), readFile(f.path()));
    Services s;
    s.http = http;
    s.webViews = factory;
    s.device = *deviceProfile("ios");
    rt = std::make_unique<Runtime>(std::move(s));
    view = std::static_pointer_cast<PageView>(rt->newWebView(0, 64, 375, 603));
    view->setListener([this](const WebViewEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    view.reset();
    rt.reset();
  }
  // Loads a page and runs frames until its stylesheets and pictures are in (each round of
  // requests takes a frame).
  void open(const std::string& page) {
    view->request(kSite + page);
    for (int i = 0; i < 4; ++i) rt->stepFrame();
  }
  std::vector<WebLink> links() { return view->links(); }
  std::optional<WebLink> link(const std::string& text) {
    for (auto& l : links())
      if (l.text == text) return l;
    return std::nullopt;
  }
  // The view drawn at scale 1 into a 375 x 667 surface.
  cairo_surface_t* draw() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375, 667);
    cairo_t* cr = cairo_create(s);
    factory->draw(cr, 1);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }
  static std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                            y * cairo_image_surface_get_stride(s))[x];
  }
  // Pixels in a band of rows whose colour is dark (the text's ink on white).
  static int ink(cairo_surface_t* s, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 375; ++x) n += (pixel(s, x, y) & 0xff) < 128;
    return n;
  }
};

TEST_F(PageRenderingTest, LinkedStylesheetsAndTheirImportsAreFetchedBeforeThePageShows) {
  open("linked_stylesheet.html");
  const auto& asked = http->requests();
  EXPECT_NE(std::find(asked.begin(), asked.end(), kSite + "style/site.css"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), kSite + "style/more.css"), asked.end());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "loaded");
  EXPECT_EQ(view->pageHeight(), 500);  // the hero and the paragraph as the sheets size them
  EXPECT_FALSE(link("Inicio"));        // the navigation the sheet hides
  cairo_surface_t* s = draw();
  EXPECT_EQ(pixel(s, 300, 64 + 300), 0xffff0000u);
  EXPECT_EQ(pixel(s, 300, 64 + 450), 0xff00ff00u);
  cairo_surface_destroy(s);
}

TEST_F(PageRenderingTest, AStylesheetThatFailsLeavesThePageWithItsOwnStyles) {
  http->clearRoutes();
  http->route(kSite + "style/site.css", "gone", 500);
  http->route(kSite + "linked_stylesheet.html",
              R"(<link rel="stylesheet" href="style/site.css"><p>Texto</p>)");
  open("linked_stylesheet.html");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "loaded");
  EXPECT_GT(view->pageHeight(), 0);
}

TEST_F(PageRenderingTest, HeaderAndFooterRowsLieBesideEachOtherInTheirRows) {
  open("thead_table.html");
  auto uno = link("Uno"), dos = link("Dos"), tres = link("Tres");
  auto cell = link("Celda"), pie = link("Pie");
  ASSERT_TRUE(uno && dos && tres && cell && pie);
  EXPECT_EQ(uno->bounds.yMin, dos->bounds.yMin);
  EXPECT_EQ(dos->bounds.yMin, tres->bounds.yMin);
  EXPECT_LE(uno->bounds.xMax, dos->bounds.xMin);
  EXPECT_LE(dos->bounds.xMax, tres->bounds.xMin);
  EXPECT_GE(cell->bounds.yMin, uno->bounds.yMax);
  EXPECT_GE(pie->bounds.yMin, cell->bounds.yMax);
}

TEST_F(PageRenderingTest, ContentWiderThanTheViewScrollsSideways) {
  for (const char* page : {"wide_table.html", "wide_pre.html"}) {
    SCOPED_TRACE(page);
    open(page);
    EXPECT_GT(view->pageWidth(), 375 + 20);
    // A drag to the left shows what is to the right, as far as the content goes.
    rt->queueTouch(TouchPhase::Began, 300, 200);
    for (int i = 1; i <= 10; ++i) {
      rt->queueTouch(TouchPhase::Moved, 300 - 60 * i, 200);
      rt->stepFrame();
    }
    rt->queueTouch(TouchPhase::Ended, -300, 200);
    rt->stepFrame();
    EXPECT_EQ(view->scrollX(), view->pageWidth() - 375);
    EXPECT_EQ(view->scrollY(), 0);
    view->scrollBy(10000, 0);
    EXPECT_EQ(view->scrollX(), 0);
  }
}

TEST_F(PageRenderingTest, VideosAndFramesShowAPlaceholderThatReportsTheirAddress) {
  open("iframe.html");
  auto frame = link("\xE2\x96\xB6 www.youtube.com");
  auto video = link("\xE2\x96\xB6 media.ligakorva.example");
  ASSERT_TRUE(frame && video);
  EXPECT_EQ(frame->href, "https://www.youtube.com/embed/h8acYJKZ4JM");
  // The frame keeps its height within the view's width; the video sits below it.
  EXPECT_GE(video->bounds.yMin, 64 + 315);
  std::size_t asked = http->requests().size();
  events.clear();
  rt->queueTap(187, 64 + 100);
  rt->stepFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].navigation, "embed");
  EXPECT_EQ(events[0].url, "https://www.youtube.com/embed/h8acYJKZ4JM");
  EXPECT_EQ(http->requests().size(), asked);  // nothing loads in the view
}

TEST_F(PageRenderingTest, TextAfterAnAnchorWithoutAddressIsNoLink) {
  open("anchor_id.html");
  EXPECT_TRUE(links().empty());
  cairo_surface_t* s = draw();
  int blue = 0;
  for (int y = 64; y < 64 + 60; ++y)
    for (int x = 0; x < 375; ++x) {
      std::uint32_t p = pixel(s, x, y);
      blue += (p & 0xff) > 120 && ((p >> 16) & 0xff) < 60;
    }
  EXPECT_EQ(blue, 0);
  EXPECT_GT(ink(s, 64, 64 + 60), 500);
  cairo_surface_destroy(s);
}

TEST_F(PageRenderingTest, NumericWeightsDrawAsHeavyAsTheySay) {
  open("weights.html");
  cairo_surface_t* s = draw();
  int regular = ink(s, 64, 64 + 60), bold = ink(s, 64 + 60, 64 + 120),
      semibold = ink(s, 64 + 120, 64 + 180);
  EXPECT_GT(bold, regular * 1.2);
  EXPECT_GT(semibold, regular * 1.1);
  cairo_surface_destroy(s);
}

TEST_F(PageRenderingTest, BlankLinesOfLineBreaksKeepTheirHeight) {
  open("br_blank_lines.html");
  // Three lines of text and three blank ones, 20 each.
  EXPECT_EQ(view->pageHeight(), 6 * 20);
}

TEST_F(PageRenderingTest, AShortPageHasItsBackgroundDownToTheBottomOfTheView) {
  for (bool own : {true, false}) {
    view->setBackground(own ? std::optional<Color>(Color{1, 1, 1, 1}) : std::nullopt);
    open("short_page.html");
    EXPECT_LT(view->pageHeight(), 100);
    cairo_surface_t* s = draw();
    EXPECT_EQ(pixel(s, 10, 660), 0xff0f0f0fu) << own;
    cairo_surface_destroy(s);
  }
}

TEST_F(PageRenderingTest, APageWithoutBackgroundShowsTheViewsOwnOrNothing) {
  http->route(kSite + "plain.html", "<p>Sin fondo</p>");
  open("plain.html");
  cairo_surface_t* s = draw();
  EXPECT_EQ(pixel(s, 10, 660), 0xffffffffu);
  cairo_surface_destroy(s);
  view->setBackground(std::nullopt);
  s = draw();
  EXPECT_EQ(pixel(s, 10, 660), 0u);
  cairo_surface_destroy(s);
}

TEST_F(PageRenderingTest, PicturesOfMoreThan16MegapixelsAreLeftOut) {
  http->route(kSite + "big.png", pngHeader(5000, 4000));
  http->route(kSite + "small.png", png(100, 50));
  http->route(
      kSite + "pictures.html",
      R"(<body style="margin:0"><img src="big.png" style="display:block"><img src="small.png" style="display:block"></body>)");
  open("pictures.html");
  EXPECT_EQ(view->pageHeight(), 50);
  bool noted = false;
  for (const auto& e : rt->logEntries())
    noted |= e.kind == "note" && e.data.contains("picture skipped");
  EXPECT_TRUE(noted);
}

TEST_F(PageRenderingTest, PicturesArrivingTogetherLayThePageOutOnce) {
  std::string html = "<body style=\"margin:0\">";
  for (int i = 0; i < 6; ++i) {
    http->route(kSite + "p" + std::to_string(i) + ".png", png(40, 30));
    html += "<img src=\"p" + std::to_string(i) + ".png\" style=\"display:block\">";
  }
  http->route(kSite + "many.html", html + "</body>");
  view->request(kSite + "many.html");
  rt->stepFrame();  // the page: laid out once, its pictures asked
  std::size_t before = view->layouts();
  EXPECT_EQ(view->pageHeight(), 0);
  rt->stepFrame();  // all six pictures
  EXPECT_EQ(view->layouts(), before + 1);
  EXPECT_EQ(view->pageHeight(), 6 * 30);
}

TEST_F(PageRenderingTest, AScrolledFrameReusesTheDrawnTiles) {
  std::string html = "<body style=\"margin:0\">";
  for (int i = 0; i < 200; ++i) html += "<p>Párrafo " + std::to_string(i) + " de la noticia.</p>";
  http->route(kSite + "long.html", html + "</body>");
  open("long.html");
  cairo_surface_destroy(draw());
  std::size_t made = view->tiles().made();
  view->scrollBy(0, -100);  // within the tiles already drawn
  cairo_surface_destroy(draw());
  EXPECT_EQ(view->tiles().made(), made);
  view->scrollBy(0, -2000);  // further down: new tiles for what comes into view only
  cairo_surface_destroy(draw());
  EXPECT_GT(view->tiles().made(), made);
  EXPECT_LE(view->tiles().made() - made, 8u);
}

TEST_F(PageRenderingTest, ALongPageDrawnInTilesLooksAsDrawnWhole) {
  // Blocks outside each tile are set aside while it is drawn: what shows must not change.
  std::string html = "<body style=\"margin:0;background:#fff\">";
  for (int i = 0; i < 400; ++i)
    html += "<p style=\"margin:6px 8px\">Párrafo " + std::to_string(i) +
            " de una crónica larga, con <b>negritas</b> y <a href=\"#x\">enlaces</a>.</p>";
  http->route(kSite + "larga.html",
              html + "<div style=\"height:40px;background:#00f\"></div></body>");
  open("larga.html");
  ASSERT_GT(view->pageHeight(), 8000);
  view->scrollBy(0, -5000);
  cairo_surface_t* tiled = draw();
  double top = view->scrollY();
  cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375, 7000);
  cairo_t* cr = cairo_create(whole);
  cairo_translate(cr, 0, -4000);
  view->drawWhole(cr, 1);
  cairo_destroy(cr);
  cairo_surface_flush(whole);
  int differing = 0;
  for (int y = 64; y < 667; ++y)
    for (int x = 0; x < 371; ++x)
      differing +=
          pixel(tiled, x, y) != pixel(whole, x, static_cast<int>(std::lround(y - 64 + top - 4000)));
  EXPECT_LT(differing, 40);  // antialiasing at the tiles' seams at most
  EXPECT_GT(ink(tiled, 64, 667), 3000);
  cairo_surface_destroy(tiled);
  cairo_surface_destroy(whole);
}

}  // namespace

// A block with bottom padding or a border, then the next block: the gap between them is the
// larger of the two margins, as when they collapse, whatever holds the following margin.
TEST_F(PageRenderingTest, AdjoiningVerticalMarginsCollapseAfterPaddingAndBorders) {
  open("collapsed_margins.html");
  struct Gap {
    const char *above, *below;
    double expected;  // from the end of the line above to the start of the line below
  };
  for (const auto& g : {
           Gap{"Cero", "Uno", 16 + 12},    // a plain block, then a padded one (litehtml's own)
           Gap{"Uno", "Dos", 12 + 20},     // padding 12, margins 16 and 20
           Gap{"Tres", "Cuatro", 4 + 24},  // border 4, margins 24 and 16
           Gap{"Cinco", "Seis", 12 + 40},  // the next block's first child's margin, 40
           Gap{"Siete", "Ocho", 12 + 16},  // the last block of its parent: 16 and 10
           Gap{"Nueve", "Diez", 12 + 30},  // text follows: the margin stays whole
       }) {
    SCOPED_TRACE(std::string(g.above) + " / " + g.below);
    auto above = link(g.above), below = link(g.below);
    ASSERT_TRUE(above && below);
    EXPECT_NEAR(below->bounds.yMin - above->bounds.yMax, g.expected, 1);
  }
}

// The 16:9 box of an embed: a wrapper of no height whose bottom padding makes the box, with the
// frame placed absolutely to fill it. The placeholder fills the box, shows, and ends where the
// text below begins.
TEST_F(PageRenderingTest, AnEmbedInARatioBoxFillsTheBoxAboveTheTextBelow) {
  open("video_ratio.html");
  auto antes = link("Antes"), frame = link("\xE2\x96\xB6 www.youtube.com"),
       despues = link("Despu\xC3\xA9s");
  ASSERT_TRUE(antes && frame && despues);
  const Bounds& b = frame->bounds;
  EXPECT_NEAR(b.xMin, 8, 1);
  EXPECT_NEAR(b.xMax, 375 - 8, 1);
  EXPECT_NEAR(b.yMax - b.yMin, (375 - 16) * 0.5625, 1);
  EXPECT_NEAR(b.yMin - antes->bounds.yMax, 16, 1);
  EXPECT_NEAR(despues->bounds.yMin - b.yMax, 16, 1);
  cairo_surface_t* s = draw();
  // The placeholder's dark ground near its bottom corner and the play mark in its middle.
  EXPECT_EQ(pixel(s, 20, static_cast<int>(b.yMax) - 4), 0xff1b1b1bu);
  int mark = 0;
  for (int y = static_cast<int>(b.yMin + (b.yMax - b.yMin) / 2) - 30;
       y < static_cast<int>(b.yMin + (b.yMax - b.yMin) / 2) + 10; ++y)
    for (int x = 160; x < 215; ++x) mark += pixel(s, x, y) == 0xffffffffu;
  EXPECT_GT(mark, 50);
  cairo_surface_destroy(s);
  events.clear();
  rt->queueTap(187, b.yMax - 10);
  rt->stepFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].navigation, "embed");
  EXPECT_EQ(events[0].url, "https://www.youtube.com/embed/h8acYJKZ4JM");
}
