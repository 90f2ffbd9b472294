// Pieces that the row builders share: full-width bands, hairlines, cells, logos and glyphs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/common/style.h"
#include "platform/display.h"
#include "platform/types.h"

namespace korva::win::rows {

// The content width of the device.
double contentWidth();
// A full-width band centred on y, `height` high.
std::shared_ptr<Rect> band(Group& g, double y, double height, Color fill);
// A faint line 2 high whose lower edge lies at `bottom`, from 22 from the left to the right edge.
std::shared_ptr<Rect> hairline(Group& g, double bottom);
// One line of text centred on (x, y): `width` > 0 centres it in a column of that width and
// shortens it with an ellipsis to fit.
std::shared_ptr<Text> centred(Group& g, const std::string& s, double x, double y, double width,
                              double size = style::kCellSize,
                              const std::string& font = fonts::kRegular);
// A text whose left edge is at x, vertically centred on y: at most `maxLines` lines (the last
// ending in an ellipsis when text was left out), wrapped to `width` when above 0, one line
// shortened to it when `maxLines` is 1.
std::shared_ptr<Text> left(Group& g, const std::string& s, double x, double y, double width,
                           double size = style::kCellSize,
                           const std::string& font = fonts::kRegular, int maxLines = 1);
// The height of one line of text in a font and size.
double lineHeight(const std::string& font, double size);
// The team logo "<size folder>/<code>.png" as a square of `side` centred on (x, y).
std::shared_ptr<Image> logo(Group& g, const std::string& code, int folder, double x, double y,
                            double side);
// Sets the text's size to `size`, or smaller (not under `minSize`) when its one-line width at
// `size` would be more than `maxWidth`, so that a long label or score keeps to its column.
void fitSize(Text& t, double maxWidth, double size, double minSize = 10);
// The scoreboard face for a text of digits (spaces and hyphens between them allowed, as in
// "76 - 89"); `otherwise` for any other text, since the face draws digits only.
const std::string& scoreFace(const std::string& text, const std::string& otherwise = fonts::kBold,
                             std::string_view between = " -");
// The face of a figure in a table (digits with ".", ":", "-", "%" or spaces between them):
// `fonts::kScore` when bold, `fonts::kFigure` otherwise; `otherwise` for any other text.
const std::string& figureFace(const std::string& text, bool bold,
                              const std::string& otherwise = fonts::kRegular);
// One line of a figure or score centred on (x, y) in its face, made smaller (down to `minSize`)
// when it is wider than `width`; only a text still wider at that size is cut with an ellipsis.
std::shared_ptr<Text> figure(Group& g, const std::string& s, double x, double y, double width,
                             double size = style::kCellSize, bool bold = false, double minSize = 8);
// The advertisement row of a list, its top edge at `top`: a full-width tap area (`tipo` "AD",
// `idx`, the `nr` of `row`) as high as the document's banner (`adsImg` of `aw` x `ah`) at the
// width W - 30 plus 20, and the banner over it, asked only when it has a size. Returns the
// row's height (20 without a banner).
double adRow(const std::shared_ptr<Group>& g, const Json& doc, const Json& row, int idx, double top,
             Color fill, const TapListener& listener);
// The `right` glyph of the icon font in mid grey, centred on (x, y).
std::shared_ptr<Text> arrow(Group& g, double x, double y);

}  // namespace korva::win::rows
