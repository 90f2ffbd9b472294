// Feeds the row builders of `win` and the home feed's builders with a document decoded from the
// input, on one headless platform whose stage is emptied between runs; a few frames follow so
// that the picture completions run against the built rows, and the tap targets are tapped.
#include <cstddef>
#include <cstdint>

#include "app/context.h"
#include "app/globals.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "kit/builders.h"
#include "kit/home_feed.h"
#include "kit/home_poll.h"

using namespace korva;

namespace {

headless::Harness& harness() {
  static headless::Harness* h = [] {
    auto* made = new headless::Harness();
    service::configure("http://league.test", "");
    made->http().route("/files/fotos/", "picture");
    made->http().route("/app_krv4/app_vote.asp", "{}");
    win::installPicturePolls();
    return made;
  }();
  return *h;
}

void clearStage(Group& stage) {
  while (stage.numChildren() > 0) stage.removeChildAt(stage.numChildren() - 1);
}

void place(Group& stage, std::shared_ptr<Group> g) {
  if (g) stage.insert(std::move(g));
}

// Every builder on one value: the table builders take the list itself, the home feed its document.
void buildAll(Group& stage, const Json& v) {
  TapListener tap = [](TapEvent&) { return true; };
  place(stage, win::standing(v, tap));
  place(stage, win::leaders(v, tap));
  place(stage, win::teamsV2(v, tap));
  place(stage, win::torneos(v, tap));
  place(stage, win::playlist(v, tap));
  place(stage, win::tickets(v, tap));
  globals().yhome = 0;
  place(stage, win::homeHero(v, tap));
  place(stage, win::homeCal(v, tap));
  place(stage, win::homeNewsV3(v, tap));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  headless::Harness& h = harness();
  Json doc = Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return -1;

  resetAppContext();
  globals().soffset = 20;
  globals().urlFotos = service::urlFotos();
  Group& stage = h.runtime().stage();
  buildAll(stage, doc);
  // The documents' lists sit under keys ("standing", "cal", "news"): build from those as well.
  if (doc.is_object())
    for (const auto& [key, member] : doc.items())
      if (member.is_structured()) buildAll(stage, member);
  h.frames(3);
  // Taps on the tap targets run the handlers the builders attach themselves (poll options and
  // votes) on the service's values.
  auto targets = headless::findObjects(stage, [](const DisplayObject& o) { return bool(o.onTap); });
  if (targets.size() > 24) targets.resize(24);
  for (const auto& t : targets) {
    h.tapOn(*t);
    h.frames(1);
  }
  h.frames(2);
  clearStage(stage);
  h.frames(1);
  return 0;
}
