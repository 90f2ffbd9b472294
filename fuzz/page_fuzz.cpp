// Feeds the web view's rewrite of pages and stylesheets (blank lines, font weights, video and
// frame placeholders, the stylesheets a page links) with arbitrary text. The rewrite of a
// stylesheet is done once: rewriting its result changes nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "web/page_source.h"

using namespace korva::web;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > korva::fuzz::kMaxInput) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PreparedPage page = preparePage(text);
  (void)page;
  std::string css = prepareStylesheet(text);
  if (prepareStylesheet(css) != css) __builtin_trap();
  (void)cssImports(text);
  (void)hostOf(text);
  (void)isWebAddress(text);
  return 0;
}
