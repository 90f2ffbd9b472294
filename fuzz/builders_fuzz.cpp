// Feeds the row builders of `win` (the list screens', the calendar's, the box score's, the news)
// and the home feed's builders with a document decoded from the input, on one headless platform
// whose stage is emptied between runs; a few frames follow so that the picture completions run
// against the built rows, and the tap targets are tapped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/context.h"
#include "app/globals.h"
#include "app/service.h"
#include "backend/headless/harness.h"
#include "fuzz_support.h"
#include "kit/calendar/box.h"
#include "kit/calendar/calendar.h"
#include "kit/home/home_cal.h"
#include "kit/home/home_hero.h"
#include "kit/home/home_news.h"
#include "kit/home/home_poll_art.h"
#include "kit/lists/leaders.h"
#include "kit/lists/playlist.h"
#include "kit/lists/standing.h"
#include "kit/lists/teams.h"
#include "kit/lists/tickets.h"
#include "kit/lists/torneos.h"
#include "kit/news/news.h"
#include "kit/settings/settings_rows.h"
#include "kit/team/team_header.h"
#include "kit/team/team_lists.h"
#include "kit/team/team_news.h"
#include "kit/team/team_summary.h"
#include "kit/team/team_tab.h"
#include "pictures.h"
#include "platform/json_read.h"

using namespace korva;

namespace {

headless::Harness& harness() {
  static headless::Harness* h = [] {
    auto* made = new headless::Harness();
    std::atexit([] { delete h; });  // takes its temporary folder away
    service::configure("http://league.test", "");
    // A whole picture, so that the completions draw their overlays.
    made->http().route("/files/fotos/", testing::kTinyPng);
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
  // The calendar's pieces: the months, a month's days, the document.
  place(stage, win::caltab(v, tap));
  place(stage, win::gamesV2(v, tap, tap));
  place(stage, win::calAds(v, tap));
  place(stage, win::calmestab(v, tap));
  globals().ycal = 64;
  globals().mesoffset = 3;
  place(stage, win::cal2(v, tap));
  place(stage, win::cal2Team(v, "ZEB"));
  place(stage, win::calTeams(v, tap));
  // The box score's blocks: the header, the video list, the player records with a header.
  place(stage, win::boxheader(v, tap));
  place(stage, win::boxVideo(v, tap));
  place(stage, win::box(v, v, tap));
  // The team page's builders take its document (the roster and statistics their lists), the
  // settings rows their list.
  place(stage, win::teamHeader(1, v, tap));
  place(stage, win::teamHeader(2, v, tap));
  place(stage, win::teamSummary(v, 239));
  place(stage, win::tab(v, tap));
  place(stage, win::teamgames(v, tap));
  place(stage, win::teamNext(v, 239));
  place(stage, win::team(v, tap, v));
  place(stage, win::teamstats(v, tap));
  place(stage, win::config(v, tap, tap));
  place(stage, win::newsV6(v, tap));
  place(stage, win::newsCat(v, v, tap));
  place(stage, win::teamNews(v, tap));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::useOwnScratchFolder("builders");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return -1;
  headless::Harness& h = harness();
  // Read as the screens read an answer.
  Json doc = parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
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
