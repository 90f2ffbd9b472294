// Feeds the push notification handler with an event object decoded from the input, for each
// device profile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/context.h"
#include "app/globals.h"
#include "app/push.h"
#include "backend/headless/harness.h"
#include "fuzz_support.h"
#include "platform/json_read.h"

using namespace korva;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::useOwnScratchFolder("push");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return -1;
  static headless::Harness* h = [] {
    auto* made = new headless::Harness();
    std::atexit([] { delete h; });  // takes its temporary folder away
    return made;
  }();
  (void)h;
  // Read as the driver reads a notification.
  Json event = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (event.is_discarded()) return -1;
  for (bool ios : {true, false}) {
    resetAppContext();
    globals().isiOS = ios;
    globals().isAndroid = !ios;
    globals().isAlert = ios ? 1 : 0;
    onNotification(event);
    (void)flattenNotification(event);
  }
  return 0;
}
