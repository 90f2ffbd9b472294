// Drawing helpers shared by every painter of the asset generator: colours, paths, fitted
// lettering and the writer that produces an image and its @2x variant.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::assets {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// "#rrggbb" (hash optional); anything else yields the fallback.
Rgb parseHex(std::string_view text, Rgb fallback);
Rgb mix(Rgb a, Rgb b, double t);
// Moves a colour towards white (amount > 0) or black (amount < 0); |amount| <= 1.
Rgb shade(Rgb c, double amount);
double luminance(Rgb c);
// WCAG contrast ratio, 1 to 21.
double contrast(Rgb a, Rgb b);
void setColor(cairo_t* cr, Rgb c, double alpha = 1);

inline constexpr Rgb kWhite{1, 1, 1};
inline constexpr Rgb kBlack{0, 0, 0};
// The league's accent: basketball orange.
inline constexpr Rgb kAccent{0.953, 0.439, 0.129};

// UTF-8 text of one code point (icon glyphs).
std::string utf8(char32_t code);

struct TextStyle {
  const char* font = "Roboto Bold";  // Pango font description without size
  Rgb color = kWhite;
  double alpha = 1;
  double spacing = 0;  // extra letter spacing, in ems
  double outline = 0;  // stroke width in user units, drawn under the fill
  Rgb outlineColor = kBlack;
  double shadow = 0;  // offset of a soft black copy, in user units
  double shadowAlpha = 0.35;
};

// Draws `text` scaled so that its ink box fits maxW x maxH. `anchor` places the ink box
// horizontally: 0 puts its left edge at x, 0.5 its centre, 1 its right edge; it is always
// centred vertically on y. Returns the drawn ink width.
double fitText(cairo_t* cr, std::string_view text, const TextStyle& style, double x, double y,
               double maxW, double maxH, double anchor = 0.5);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points);

// Paints into a w x h box of user units.
using Painter = std::function<void(cairo_t* cr, double w, double h)>;

// Collects images and writes them. Painting runs on the caller's thread (Pango stays on one
// thread); PNG encoding, most of the cost, is spread over a few threads in finish().
// Paints `file` as an SVG document of w x h units (lettering as outlines); false after printing
// the reason when it could not be written.
bool writeSvg(const std::filesystem::path& file, int w, int h, const Painter& paint);

class ImageWriter {
 public:
  ImageWriter() = default;
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;
  ~ImageWriter();

  // Paints `stem`.png at w x h pixels and `stem`@2x.png at 2w x 2h from the same painter.
  void add(const std::filesystem::path& stem, int w, int h, const Painter& paint);
  // Paints `file` (a PNG) at w x h pixels only.
  void addExact(const std::filesystem::path& file, int w, int h, const Painter& paint);
  // Writes every image added; false (after printing the reasons) when one failed.
  bool finish();

 private:
  struct Job {
    std::string file;
    cairo_surface_t* surface;
  };
  std::vector<Job> jobs_;
  bool ok_ = true;
};

}  // namespace korva::assets
