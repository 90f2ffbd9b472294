// Feeds the push notification handler with an event object decoded from the input, for each
// device profile.
#include <cstddef>
#include <cstdint>

#include "app/context.h"
#include "app/globals.h"
#include "app/push.h"
#include "backend/headless/harness.h"

using namespace korva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static headless::Harness* h = new headless::Harness();
  (void)h;
  Json event = Json::parse(data, data + size, nullptr, false);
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
