/*
 * Builds the parts that list rows are made of, adds them to the group it is given and hands back
 * the object so that the caller can adjust it. Positions mean the centre of an object, except
 * where a text has its anchor moved to its left edge. The text helpers build on one another:
 * `figure` gets its face from `figureFace`, which asks `scoreFace`, and then draws through
 * `centred`. `adRow` lays a tap band down first, asks for the banner over it, and returns the
 * height it took up.
 */
#include "kit/common/rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/fa.h"
#include "kit/common/values.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::win::rows {

double contentWidth() {
  return rt().device().contentWidth;
}

std::shared_ptr<Rect> band(Group& g, double y, double height, Color fill) {
  double w = contentWidth();
  auto r = g.addRect(w / 2, y, w, height);
  r->fill = fill;
  return r;
}

std::shared_ptr<Rect> hairline(Group& g, double bottom) {
  double w = contentWidth();
  // The line runs from x = 22 to w, so its centre is their mean: for w = 320 that is 171, with a
  // width of 298. Its centre is 1 above `bottom` because it is 2 high.
  auto r = g.addRect((22 + w) / 2, bottom - 1, w - 22, 2);
  r->fill = Color{style::kHairline};
  return r;
}

std::shared_ptr<Text> centred(Group& g, const std::string& s, double x, double y, double width,
                              double size, const std::string& font) {
  auto t = g.addText({.text = s,
                      .x = x,
                      .y = y,
                      .width = width,
                      .font = font,
                      .fontSize = size,
                      .align = TextAlign::Center,
                      .maxLines = 1});
  t->fill = Color{style::kWhite};
  return t;
}

std::shared_ptr<Text> left(Group& g, const std::string& s, double x, double y, double width,
                           double size, const std::string& font, int maxLines) {
  auto t = g.addText({.text = s,
                      .x = x,
                      .y = y,
                      .width = width,
                      .font = font,
                      .fontSize = size,
                      .maxLines = maxLines});
  // With the anchor at the left edge, x is where the text starts, however wide it turns out to be.
  t->anchorX = 0;
  t->fill = Color{style::kWhite};
  return t;
}

double lineHeight(const std::string& font, double size) {
  // Measured once per measurer, font and size: the rows of a feed ask the same few again and
  // again.
  struct Known {
    // Part of the key, so that heights taken with an earlier measurer no longer match once the
    // generation changes.
    std::uint64_t measurer;
    std::string font;
    double size, height;
  };
  static std::vector<Known> known;
  const std::uint64_t m = textMeasurerGeneration();
  for (const Known& k : known)
    if (k.measurer == m && k.size == size && k.font == font) return k.height;
  double height = makeText({.text = "Ag", .font = font, .fontSize = size})->height();
  // Outdated entries are not removed singly: at 64 the whole list is emptied, which bounds the
  // search and costs only some repeated measuring.
  if (known.size() >= 64) known.clear();
  known.push_back({m, font, size, height});
  return height;
}

std::shared_ptr<Image> logo(Group& g, const std::string& code, int folder, double x, double y,
                            double side) {
  auto i = g.addImage(logoFile(folder, code), BaseDir::Resource, side, side);
  i->x = x;
  i->y = y;
  i->name = "logo";
  return i;
}

void fitSize(Text& t, double maxWidth, double size, double minSize) {
  TextMeasurer* m = textMeasurer();
  // Without a measurer the width counts as 0, and the text simply gets `size`.
  double natural = m ? m->measure(t.text(), t.font(), size, 0, TextAlign::Left).width : 0;
  double fitted = size;
  // Width grows about in proportion to size, so size * maxWidth / natural just fits; doubling,
  // flooring and halving rounds it down to a half step. At size 15, a text 100 wide in a column of
  // 77 gives 11.55, hence 11.5.
  if (natural > maxWidth && natural > 0 && maxWidth > 0)
    fitted = std::max(minSize, std::floor(2 * size * maxWidth / natural) / 2);
  t.setFontSize(fitted);
}

const std::string& scoreFace(const std::string& text, const std::string& otherwise,
                             std::string_view between) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (between.find(c) == std::string_view::npos)
      return otherwise;
  }
  // An empty text, or one of separators alone such as "-", has no digit and keeps `otherwise`.
  return digit ? fonts::kScore : otherwise;
}

const std::string& figureFace(const std::string& text, bool bold, const std::string& otherwise) {
  const std::string& face = scoreFace(text, otherwise, " -.:%");
  // Compares addresses, not contents: `scoreFace` returns the very reference it was given when the
  // text is no figure.
  if (&face == &otherwise) return otherwise;
  return bold ? fonts::kScore : fonts::kFigure;
}

std::shared_ptr<Text> figure(Group& g, const std::string& s, double x, double y, double width,
                             double size, bool bold, double minSize) {
  // One line (centred, not wrapped); its own measure says whether it fits, so that a figure
  // that fits is shaped once.
  auto t = centred(g, s, x, y, 0, size, figureFace(s, bold, bold ? fonts::kBold : fonts::kRegular));
  // A width of 0 or less sets no limit: `natural` stays 0 and the next line returns the text at
  // its full size.
  double natural = width > 0 ? t->width() : 0;
  if (natural <= width || natural <= 0) return t;
  t->setFontSize(std::max(minSize, std::floor(2 * size * width / natural) / 2));
  // Past the smallest size only an ellipsis keeps it in its column.
  if (t->width() > width) t->setWrapWidth(width);
  return t;
}

std::shared_ptr<Text> arrow(Group& g, double x, double y) {
  auto t = g.addText({.text = fa::right,
                      .x = x,
                      .y = y,
                      .font = fonts::kIcons,
                      .fontSize = style::kRowGlyphSize,
                      .align = TextAlign::Center});
  t->fill = Color{style::kMidGrey};
  t->name = "arrow";
  return t;
}

double adRow(const std::shared_ptr<Group>& g, const Json& doc, const Json& row, int idx, double top,
             Color fill, const TapListener& listener) {
  double w = contentWidth();
  double adh = sizeRule(number(doc, "aw"), number(doc, "ah"), w - 30);
  double height = adh + 20;
  double centre = top + height / 2;
  // Added before the banner, so it lies behind it; it also covers the 10 left free above and below
  // the banner.
  auto target = band(*g, centre, height, fill);
  target->set("tipo", "AD");
  target->set("idx", idx);
  // The key is tested first because operator[] on a const record must not be asked for a missing
  // key.
  target->set("nr", row.is_object() && row.contains("nr") ? row["nr"] : Json(""));
  target->onTap = listener;
  target->name = "ad";
  if (adh > 0) requestPicture(adPicture(doc, {w / 2, centre}, g, idx, listener), Completion::Net);
  return height;
}

}  // namespace korva::win::rows
