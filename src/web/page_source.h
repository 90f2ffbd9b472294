// What the view does to a page's text before litehtml reads it, for what litehtml 0.6 gets
// wrong or leaves out:
// - a <br> that starts a line (after another <br>, at the start of a block) gets a no-break
//   space before it, so that blank lines keep their height instead of collapsing;
// - numeric font weights are written in a form litehtml reads (it takes 100 to 700 for 400);
// - <iframe> and <video> become a tappable placeholder: a play mark and the address's host;
// - the linked stylesheets (<link rel=stylesheet>, @import) are listed for fetching;
// - numbers in styles and in size attributes are clamped to what a page can use (a length of
//   1e18px or a font of 2147483647pt would overflow the layout's integers);
// - the element tree is kept within the depth and size the layout can take (page_tree.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva::web {

// The attribute that marks an embed placeholder (a link to the embedded address).
inline constexpr const char* kEmbedAttribute = "data-korva-embed";

struct PreparedPage {
  std::string html;
  std::vector<std::string> stylesheets;  // addresses as written, in document order
  int flattened = 0;  // elements too deep, flattened into their ancestor (page_tree.h)
  bool cut = false;   // the page ends early: it holds more elements than a page may
};
PreparedPage preparePage(std::string_view html);

// A stylesheet or a style attribute's declarations with numeric font weights rewritten.
std::string prepareStylesheet(std::string_view css);
// The addresses of a stylesheet's @import rules, as written.
std::vector<std::string> cssImports(std::string_view css);

// True for an address of the http or https scheme (case-insensitive) with something after it
// and no control characters.
bool isWebAddress(std::string_view url);

// The host of an absolute address ("www.example.com" of "https://www.example.com/a"), "" when
// it has none.
std::string hostOf(std::string_view url);

}  // namespace korva::web
