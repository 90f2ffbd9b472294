// Feeds the demo server's placeholder filling with arbitrary document text, and the date
// parser and formatter with the same bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "placeholders.h"

using namespace korva::demo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > korva::fuzz::kMaxInput) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace std::chrono;
  FillContext context{"http://127.0.0.1:8080", sys_days{year{2026} / 12 / 22}};
  (void)fillPlaceholders(text, context);
  (void)fillFixed(text, "http://127.0.0.1:8080", "LUN 21 DIC");
  (void)parseIsoDate(text);
  (void)formatDate(context.today, text);
  return 0;
}
