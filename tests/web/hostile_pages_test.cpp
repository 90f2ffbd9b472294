// Pages built to break the web view: stylesheets that import themselves or each other, trees
// tens of thousands of elements deep, numbers far outside any sane range, pages too big to lay
// out. The view shows what it can and says in its dump what it left out. How long they take is
// measured in bench/bench_web.cpp; the bound here only tells a page that finishes from the
// minutes (or the crash) of before.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backend/headless/fakes.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"
#include "platform/types.h"
#include "web/web_views.h"

using namespace korva;
using namespace korva::web;

namespace {

std::string repeated(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Bold text closed by the end of each paragraph, which the parser reopens in the next: each
// paragraph holds one more than the one before.
std::string reopened(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "<p><b id=b" + std::to_string(i) + ">a</p>";
  return out + "b";
}

struct HostilePage : ::testing::Test {
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<headless::FakeHttpClient> http;
  std::shared_ptr<WebViews> factory = std::make_shared<WebViews>(true);
  std::shared_ptr<PageView> view;
  std::vector<WebViewEvent> events;
  int loads = 0;

  void SetUp() override {
    http = std::make_shared<headless::FakeHttpClient>([this] { return rt ? rt->now() : 0; });
    Services s;
    s.http = http;
    s.webViews = factory;
    s.device = *deviceProfile("ios");
    rt = std::make_unique<Runtime>(std::move(s));
    view = std::static_pointer_cast<PageView>(rt->newWebView(0, 64, 375, 600));
    view->setListener([this](const WebViewEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    view.reset();
    rt.reset();
  }
  // Loads `html` as the page and draws it once; the seconds it took.
  static constexpr double kFinishes = 30;
  double show(const std::string& html) {
    std::string path = "/page" + std::to_string(++loads) + ".html";
    http->route(path, html);
    auto start = std::chrono::steady_clock::now();
    events.clear();
    view->request("https://korva.example" + path);
    for (int i = 0; i < 100 && events.empty(); ++i) rt->stepFrame();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* cr = cairo_create(s);
    factory->draw(cr, 2);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// The page's dump note: what was left out of it.
Json leftOut(const PageView& view) {
  Json d = view.describe();
  return d.contains("leftOut") ? d["leftOut"] : Json(nullptr);
}

TEST_F(HostilePage, StylesheetsThatImportThemselvesOrEachOtherAreReadOnce) {
  // A sheet importing itself; a chain of a thousand, each importing the next.
  http->route("/a.css", "@import url(\"a.css\");\np { color: #ff0000 }");
  for (int i = 0; i < 1000; ++i)
    http->route("/c" + std::to_string(i) + ".css",
                "@import \"c" + std::to_string(i + 1) +
                    ".css\";\nh1 { margin: " + std::to_string(i % 7) + "px }");
  const std::string pages[] = {
      "<link rel=stylesheet href=a.css><p>Roja</p>",
      "<style>@import url(a.css); @import 'a.css';</style><p>Roja</p>",
      "<link rel=stylesheet href=c0.css><h1>Cadena</h1>",
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page);
    EXPECT_LT(show(page), kFinishes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "loaded");
    EXPECT_GT(view->pageHeight(), 0);
  }
}

TEST_F(HostilePage, DeepTreesAreFlattenedAtTheDepthLimit) {
  struct Case {
    const char* name;
    std::string html;
    bool flattens = true;  // else only closed explicitly, which the parser then reopens no more
  } cases[] = {
      {"30,000 nested divs",
       repeated("<div>", 30000) + "fondo" + repeated("</div>", 30000) + "<p id=after>Después</p>"},
      {"5,000 nested tables", repeated("<table><tr><td>", 5000) + "celda"},
      {"unclosed spans", repeated("<span>", 30000) + "texto"},
      {"formatting reopened after each block", reopened(20000), false},
      {"nested lists", repeated("<ul><li>", 20000) + "punto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(show(c.html), kFinishes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "loaded");
    EXPECT_GT(view->pageHeight(), 0);
    if (!c.flattens) continue;
    Json note = leftOut(*view);
    ASSERT_TRUE(note.is_object());
    EXPECT_GT(note["flattened"].get<int>() + note["tables"].get<int>(), 0);
  }
}

// The text inside the flattened elements stays on the page, at the depth limit; the elements
// around them close as written.
TEST_F(HostilePage, FlattenedElementsKeepTheirText) {
  auto page = [](const std::string& inside) {
    return repeated("<div style=\"padding-left:1px\">", 400) + inside + repeated("</div>", 400) +
           "<a href=\"/despues\" style=\"display:block\">Después</a>";
  };
  show(page(""));
  double empty = view->pageHeight();

  show(page("<p>Fondo</p><p>del</p><p>todo</p>"));
  EXPECT_GT(view->pageHeight(), empty + 30);  // three lines, in one block (no margins between)
  auto links = view->links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].text, "Después");
  EXPECT_NEAR(links[0].bounds.xMin, 8, 1);  // the page's margin: the divs all closed
}

TEST_F(HostilePage, OrdinaryPagesAreNotRewritten) {
  show("<p>Uno<p>Dos<ul><li>a<li>b</ul><table><tr><td>1<td>2<tr><td>3</table>" +
       repeated("<div>", 100) + "hondo" + repeated("</div>", 100));
  EXPECT_TRUE(leftOut(*view).is_null());
}

TEST_F(HostilePage, AnElementBudgetCutsTheEndOfAHugePage) {
  EXPECT_LT(show(repeated("<p>x</p>", 60000)), kFinishes);
  Json note = leftOut(*view);
  ASSERT_TRUE(note.is_object());
  EXPECT_TRUE(note["end"].get<bool>());
  EXPECT_GT(view->pageHeight(), 1000);
}

// Numbers far outside any sane range are clamped before the layout converts them (the sanitizer
// build stops on an overflow).
TEST_F(HostilePage, NumbersOutOfRangeAreClamped) {
  const std::string pages[] = {
      "<p style=\"font-size: 2147483647pt\">Enorme</p><p>normal</p>",
      "<style>p { font-size: 99999999999px; margin: -1e18px 1e308em }</style><p>x</p>",
      "<iframe src=\"https://video.example/v\" style=\"height: 1e18px\"></iframe>",
      "<iframe src=\"https://video.example/v\" height=\"99999\"></iframe>",
      "<table><tr><td colspan=\"2147483648\" rowspan=99999999>x</td></tr></table>",
      "<img src=\"/p.png\" width=\"99999999999\" height=\"1e400\">",
      "<div style=\"width: 2147483647px; height: 2147483647px; line-height: 1e30\">x</div>",
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page);
    EXPECT_LT(show(page), kFinishes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "loaded");
    EXPECT_LE(view->pageHeight(), 1e6);
  }
}

}  // namespace
