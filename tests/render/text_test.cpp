// Text measurement: wrapping, independence from the pixel scale, fonts and the layout cache.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "canvas.h"
#include "platform/runtime.h"
#include "render/renderer.h"
#include "render/text_layout.h"

namespace korva::render::test {
namespace {

// Checks a Pango text measurer by the sizes it returns, the layouts it hands out, the ink it draws
// and its own counters of misses, hits and stored bytes. Each test builds its own measurer, so
// counts start at zero and the order of calls inside a test decides what is still cached. Heights
// are mostly compared with a line measured in the same test, which keeps the checks free of fixed
// font metrics. The last two tests hand the measurer to a Runtime through Services, so that stage
// texts and the renderer share its cache.
const std::string kParagraph =
    "La liga nacional presenta su calendario con los partidos de la temporada, "
    "las posiciones y los líderes estadísticos de cada equipo.";

// Rightmost and lowest column/row with ink, in device pixels.
struct Ink {
  // -1 means no ink was found, so ink in column 0 or row 0 still registers as a larger value.
  int right = -1, bottom = -1;
};
// Reads just the red channel, which is enough for black text on a light canvas. A faint
// antialiased edge pixel counts once its red falls below 128.
Ink inkOf(const Canvas& c, int w, int h) {
  Ink ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.at(x, y).r < 128) {
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

TEST(Text, WrappedHeightGrowsByWholeLines) {
  PangoTextMeasurer m;
  double line = m.measure("Liga", fonts::kRegular, 14, 0, TextAlign::Left).height;
  Size wide = m.measure(kParagraph, fonts::kRegular, 14, 2000, TextAlign::Left);
  Size narrow = m.measure(kParagraph, fonts::kRegular, 14, 120, TextAlign::Left);
  EXPECT_GT(line, 14);
  // At 2000 points the paragraph fits on one line, so its height equals that of a single word.
  EXPECT_NEAR(wide.height, line, 0.01);
  // With a wrap width given, the reported width is that of the box, not of the longest line.
  EXPECT_EQ(narrow.width, 120);
  double lines = narrow.height / line;
  EXPECT_GE(lines, 5);
  // The quotient must be close to a whole number: wrapping adds full lines and no extra spacing
  // between them.
  EXPECT_NEAR(lines, std::round(lines), 0.01);
  // A word longer than the width breaks inside the word instead of overflowing.
  Size word = m.measure("Supercalifragilisticoespialidoso", fonts::kBold, 20, 60, TextAlign::Left);
  // More than 2.5 line heights means at least three lines, and as the word has no spaces the
  // breaks must fall inside it.
  EXPECT_GT(word.height, 2.5 * m.measure("S", fonts::kBold, 20, 0, TextAlign::Left).height);
}

TEST(Text, DrawnTextKeepsItsMeasuredSizeAtEveryScale) {
  PangoTextMeasurer m;
  Size size = m.measure(kParagraph, fonts::kRegular, 13, 200, TextAlign::Left);
  Ink at1;
  // Scale 1 has to come first, since its ink is kept in at1 as the reference for the other two.
  for (double scale : {1.0, 2.0, 3.0}) {
    // The canvas is 20 points wider and 10 taller than the text box, so ink that overflows lands
    // on pixels and is seen instead of being clipped.
    int w = static_cast<int>(220 * scale), h = static_cast<int>((size.height + 10) * scale);
    Canvas canvas(w, h);
    cairo_scale(canvas.cr(), scale, scale);
    cairo_set_source_rgb(canvas.cr(), 0, 0, 0);
    m.draw(canvas.cr(), kParagraph, fonts::kRegular, 13, 200, TextAlign::Left);
    Ink ink = inkOf(canvas, w, h);
    EXPECT_LE(ink.right / scale, 200) << scale;
    EXPECT_LE(ink.bottom / scale, size.height) << scale;
    if (scale == 1) {
      at1 = ink;
    } else {
      // Same line breaks and glyph positions: the ink ends within a point of scale 1's.
      EXPECT_NEAR(ink.right / scale, at1.right, 1.5) << scale;
      EXPECT_NEAR(ink.bottom / scale, at1.bottom, 1.5) << scale;
    }
  }
}

TEST(Text, LayoutsAreCachedAndTheOldestGoFirst) {
  PangoTextMeasurer m({.sizeBytes = 400, .layoutBytes = 1 << 20});  // two short paragraphs
  m.measure("uno", fonts::kRegular, 14, 0, TextAlign::Left);
  m.measure("uno", fonts::kRegular, 14, 0, TextAlign::Left);
  EXPECT_EQ(m.misses(), 1u);
  EXPECT_EQ(m.hits(), 1u);
  Canvas canvas(50, 20);
  m.draw(canvas.cr(), "uno", fonts::kRegular, 14, 0, TextAlign::Left);  // drawing reuses it
  EXPECT_EQ(m.misses(), 1u);
  // Any change of the key is another layout.
  m.measure("uno", fonts::kBold, 14, 0, TextAlign::Left);
  // A hit, which makes the regular 14 point entry more recent than the bold one. The 15 point size
  // that follows then pushes out bold, leaving two entries.
  m.measure("uno", fonts::kRegular, 14, 0, TextAlign::Left);
  m.measure("uno", fonts::kRegular, 15, 0, TextAlign::Left);
  EXPECT_EQ(m.misses(), 3u);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_LE(m.sizeBytes(), 400u);
  m.measure("uno", fonts::kBold, 14, 0, TextAlign::Left);  // evicted as the least recent
  EXPECT_EQ(m.misses(), 4u);
}

TEST(Text, ALongRunOfParagraphsKeepsTheRecentAndTheOftenAsked) {
  // Room for the sizes of about 100 short paragraphs; 1,000 go through, one asked for often.
  PangoTextMeasurer m({.sizeBytes = 100 * 200, .layoutBytes = 1 << 20});
  auto text = [](int i) { return "Fila " + std::to_string(i); };
  const double often = m.measure("A menudo", fonts::kBold, 14, 0, TextAlign::Left).width;
  for (int i = 0; i < 1000; ++i) {
    m.measure(text(i), fonts::kRegular, 14, 0, TextAlign::Left);
    if (i % 10 == 0) {
      EXPECT_EQ(m.measure("A menudo", fonts::kBold, 14, 0, TextAlign::Left).width, often);
    }
  }
  EXPECT_EQ(m.misses(), 1001u);
  EXPECT_LE(m.sizeBytes(), 100u * 200);
  // The last paragraphs are found; the first went long ago and are shaped again, to their size.
  std::size_t misses = m.misses();
  for (int i = 990; i < 1000; ++i) m.measure(text(i), fonts::kRegular, 14, 0, TextAlign::Left);
  EXPECT_EQ(m.misses(), misses);
  PangoTextMeasurer fresh;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(m.measure(text(i), fonts::kRegular, 14, 0, TextAlign::Left).width,
              fresh.measure(text(i), fonts::kRegular, 14, 0, TextAlign::Left).width);
  EXPECT_EQ(m.misses(), misses + 10);
}

TEST(Text, SizesOutliveTheirLayoutsWhichDrawingShapesAgain) {
  // Room for one layout of a short paragraph, and for the sizes of many.
  PangoTextMeasurer m({.sizeBytes = 1 << 20, .layoutBytes = 1200});
  Size first = m.measure("primero", fonts::kRegular, 14, 0, TextAlign::Left);
  m.measure("segundo", fonts::kRegular, 14, 0, TextAlign::Left);
  EXPECT_EQ(m.layouts(), 1u);
  EXPECT_LE(m.layoutBytes(), 1200u);
  // The first size is still known: no shaping.
  EXPECT_DOUBLE_EQ(m.measure("primero", fonts::kRegular, 14, 0, TextAlign::Left).width,
                   first.width);
  EXPECT_EQ(m.misses(), 2u);
  // Drawing needs the layout: shaped again, to the same size.
  PangoLayout* layout = m.layout("primero", fonts::kRegular, 14, 0, TextAlign::Left);
  EXPECT_EQ(m.misses(), 3u);
  PangoRectangle logical;
  // Extents come in Pango units at the layout's own scale. Dividing by PANGO_SCALE and multiplying
  // by layoutScale(14) brings the width back to the points that measure returns.
  pango_layout_get_extents(layout, nullptr, &logical);
  EXPECT_DOUBLE_EQ(logical.width / double(PANGO_SCALE) * PangoTextMeasurer::layoutScale(14),
                   first.width);
  EXPECT_EQ(m.size(), 2u);
}

TEST(Text, AppFontsResolveToInstalledFamiliesWithTheirGlyphs) {
  PangoTextMeasurer m;
  struct Case {
    std::string font, text;
  } cases[] = {{fonts::kIcons, "\xEF\x80\x92\xEF\x89\x80"},  // signal, battery
               {fonts::kRegular, "Córdoba ñandú"},
               {fonts::kBold, "CAMPEÓN"},
               {fonts::kScore, "85 - 78"},
               {fonts::kDisplay, "CÓNDORES Río Claro @ ZEB ÑÜÇ"}};
  for (const Case& c : cases) {
    PangoLayout* layout = m.layout(c.text, c.font, 20, 0, TextAlign::Left);
    // Pango counts the characters for which it found no glyph, so zero means that none would show
    // as a placeholder box.
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << c.font;
  }
  EXPECT_GT(m.measure("X", fonts::kBold, 20, 0, TextAlign::Left).width,
            m.measure("X", fonts::kRegular, 20, 0, TextAlign::Left).width);
}

TEST(Text, TheScoreAndFigureFacesGiveEveryDigitOneAdvance) {
  PangoTextMeasurer m;
  for (const std::string& font : {fonts::kScore, fonts::kFigure}) {
    double zero = m.measure("0000", font, 20, 0, TextAlign::Left).width;
    ASSERT_GT(zero, 0) << font;
    for (char d = '1'; d <= '9'; ++d)
      EXPECT_NEAR(m.measure(std::string(4, d), font, 20, 0, TextAlign::Left).width, zero, 0.01)
          << font << " " << d;
    // "112 - 109" and "100 - 101" take the same room: no digit leaves a gap of its own.
    EXPECT_NEAR(m.measure("112 - 109", font, 20, 0, TextAlign::Left).width,
                m.measure("100 - 101", font, 20, 0, TextAlign::Left).width, 0.01);
  }
  // A square face, not a mono fallback: the face's digit is 0.58 of its size.
  EXPECT_NEAR(m.measure("0000", fonts::kScore, 20, 0, TextAlign::Left).width / 4, 0.58 * 20, 0.3);
}

TEST(Text, BadInputMeasuresWithoutFailing) {
  PangoTextMeasurer m;
  // The bytes 0xFF and 0xFE cannot occur in UTF-8, yet the text must still get a width.
  Size invalid = m.measure("abc\xff\xfe", fonts::kRegular, 14, 0, TextAlign::Left);
  EXPECT_GT(invalid.width, 0);
  Size empty = m.measure("", "no-such-font.ttf", 0, 0, TextAlign::Center);
  EXPECT_EQ(empty.width, 0);
  EXPECT_GE(empty.height, 0);
}

TEST(Text, ALineCeilingEndsTheLastLineShownInAnEllipsis) {
  PangoTextMeasurer m;
  double line = m.measure("Liga", fonts::kRegular, 14, 0, TextAlign::Left).height;
  std::string paragraphs = kParagraph + "\n" + kParagraph + "\r\nfin\nfin\nfin";
  struct Case {
    std::string text;
    double wrap;
    int maxLines;
    double lines;  // expected height in lines
  } cases[] = {
      {kParagraph, 120, 2, 2},  // wrapped, cut after two lines
      {paragraphs, 120, 3, 3},  // the ceiling counts the lines of every paragraph together
      {kParagraph, 120, 1, 1},  // one line shortened to the width
      {"Liga", 120, 3, 1},      // nothing to cut
      {paragraphs, 0, 2, 2},    // unwrapped: the first lines only
  };
  for (const Case& c : cases) {
    PangoLayout* layout =
        m.layout(c.text, fonts::kRegular, 14, c.wrap, TextAlign::Left, c.maxLines);
    TextMetrics t = m.metrics(c.text, fonts::kRegular, 14, c.wrap, TextAlign::Left, c.maxLines);
    EXPECT_NEAR(t.size.height, c.lines * line, 0.5) << c.text.size() << " " << c.maxLines;
    EXPECT_EQ(pango_layout_get_line_count(layout), c.lines) << c.maxLines;
    if (c.wrap > 0) {
      EXPECT_LE(t.lines.xMax, c.wrap + 0.01);
    }
    // Whatever was cut ends in an ellipsis.
    std::string shown = pango_layout_get_text(layout);
    bool cut = c.text != "Liga";
    EXPECT_EQ(cut, pango_layout_is_ellipsized(layout) || shown.find("\u2026") != std::string::npos)
        << shown;
    EXPECT_EQ(cut, t.ellipsized) << shown;
  }
}

TEST(Text, TheLinesOfAShortCentredTextAreNarrowerThanItsBox) {
  PangoTextMeasurer m;
  TextMetrics t = m.metrics("12", fonts::kRegular, 15, 50, TextAlign::Center, 1);
  EXPECT_EQ(t.size.width, 50);
  EXPECT_GT(t.lines.xMin, 10);
  EXPECT_LT(t.lines.xMax, 40);
  // The size spans the whole 50 point box while the line extents hug the digits, whose middle
  // falls at 25 when centred.
  EXPECT_NEAR((t.lines.xMin + t.lines.xMax) / 2, 25, 0.5);
  EXPECT_NEAR(t.lines.yMax - t.lines.yMin, t.size.height, 0.01);
}

TEST(Text, AnAbsurdlyLongTextIsCutBeforeItIsLaidOut) {
  auto measurer = std::make_shared<PangoTextMeasurer>();
  Services services;
  services.text = measurer;
  Runtime rt(services);
  std::string word = "ñandú ";  // 6 characters, 8 bytes
  std::string huge;
  // Makes 30,000 characters in 40,000 bytes, so a limit counted in bytes would give another result
  // than one in characters.
  for (int i = 0; i < 5000; ++i) huge += word;
  auto t = rt.stage().addText({.text = huge, .width = 300, .maxLines = 2});
  // The one character over the limit is the ellipsis, which takes three bytes in UTF-8. The
  // validity check below shows that the cut did not split a two-byte letter.
  EXPECT_EQ(g_utf8_strlen(t->text().c_str(), -1), Text::kMaxTextChars + 1);
  EXPECT_EQ(t->text().substr(t->text().size() - 3), "\u2026");
  EXPECT_TRUE(g_utf8_validate(t->text().c_str(), -1, nullptr));
  double line = measurer->measure("ñ", fonts::kRegular, 14, 0, TextAlign::Left).height;
  EXPECT_NEAR(t->height(), 2 * line, 0.5);
  EXPECT_TRUE(t->ellipsized());
  t->setText("corto");
  EXPECT_EQ(t->text(), "corto");
  EXPECT_FALSE(t->ellipsized());
}

TEST(Text, TextObjectsMeasureThroughTheRuntimesMeasurerThatTheRendererDrawsWith) {
  auto measurer = std::make_shared<PangoTextMeasurer>();
  Services services;
  services.text = measurer;
  Runtime rt(services);
  auto t = rt.stage().addText({.text = "ESTADÍSTICAS", .x = 100, .y = 20, .fontSize = 16});
  EXPECT_DOUBLE_EQ(
      t->width(), measurer->measure("ESTADÍSTICAS", fonts::kRegular, 16, 0, TextAlign::Left).width);
  // The renderer is given directories and a scale but no measurer, yet it must end up with the
  // runtime's own.
  Renderer renderer(rt.dirs(), 2);
  EXPECT_EQ(&renderer.text(), measurer.get());
  std::size_t misses = measurer->misses();
  Canvas canvas(750, 100);
  t->fill = Color{0, 0, 0, 1};
  renderer.drawFrame(canvas.cr(), rt);
  // Drawing at scale 2 shapes nothing new: the layout made when the text object was measured
  // serves this scale too.
  EXPECT_EQ(measurer->misses(), misses);
}

}  // namespace
}  // namespace korva::render::test
