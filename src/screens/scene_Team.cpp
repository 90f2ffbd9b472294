/*
 * Builds the team page from one document and replaces it whole on each new answer. create() puts
 * up the scroll view with a spare back arrow and starts the request; the answer runs build(),
 * which assembles the blocks aside and then swaps them in. globals().ycal carries the vertical
 * position through build(), and its final value is left in ycal2 for showTab() to size the scroll
 * height. Leaving drops a pending request, and show() sends it again.
 */
#include "screens/scene_Team.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/service.h"
#include "kit/common/links.h"
#include "kit/common/values.h"
#include "kit/team/team_header.h"
#include "kit/team/team_lists.h"
#include "kit/team/team_news.h"
#include "kit/team/team_summary.h"
#include "kit/team/team_tab.h"
#include "platform/json_read.h"
#include "platform/sliced_work.h"
#include "screens/template_screen.h"

namespace korva::screens {

namespace {

constexpr double kNewsRow = 100;  // the page keeps room for one news row

// A team document: an object naming the team.
bool isTeamDocument(const Json& doc) {
  return doc.is_object() && (doc.contains("ioc") || doc.contains("descrip"));
}

std::shared_ptr<Image> backArrow(TapListener back) {
  auto arrow = makeImage("Arrow.png", BaseDir::Resource, 54, 54);
  arrow->x = 27;
  arrow->y = 27 + globals().soffset / 2;
  arrow->name = "back";
  arrow->onTap = std::move(back);
  return arrow;
}

}  // namespace

// arrive() returns the scene that is current at construction, which is where back() leads.
scene_Team::scene_Team() : previous_(arrive({.statusBar = false})) {
  rt().random().reseed(static_cast<std::uint32_t>(std::floor(rt().nowMs() / 1000)));
}

scene_Team::~scene_Team() = default;

void scene_Team::create() {
  chrome_ = buildChrome(*this, {.bar = false, .scrollTop = 0.0});
  spareArrow_ = backArrow(whileShown(*this, [this](TapEvent&) { return back(); }));
  chrome_.root->insert(spareArrow_);
  fetch_.showIn(chrome_);
  // The answer is then handled as sliced work, so the pauses in build() can split it over frames
  // and drop() can cancel it midway.
  fetch_.spreadOverFrames();
  fetch_.start(service::teamUrl(globals().team), isTeamDocument,
               [this](Json doc) { build(std::move(doc)); });
}

void scene_Team::build(Json doc) {
  Globals& g = globals();
  // A pull's answer replaces the whole page and keeps the tab shown. The page is built aside
  // (over frames in a window); the one shown, and the document its taps read, stay until then.
  int tab = tabs_ ? shownTab_ : 1;
  // Refers to doc, which is moved into document_ further down; nothing may read d after that.
  const Json& d = doc;
  TapListener tap = whileShown(*this, [this](TapEvent& e) { return onTap(e); });
  double w = rt().device().contentWidth;
  std::vector<std::shared_ptr<Group>> blocks;

  auto header =
      win::teamHeader(g.animformat, d, whileShown(*this, [this](TapEvent&) { return back(); }));
  blocks.push_back(header);

  // With a width of 320 and an soffset of 20 this is 106 + 44 + 20 = 170, and ys becomes 220.
  double headerHeight = std::floor(w / 3) + 44 + g.soffset;
  g.ycal += 100;
  double y0 = g.ycal, ys = headerHeight + 50;
  blocks.push_back(win::teamSummary(d, ys));

  const Json& news = win::member(d, "news");
  if (news.is_array() && !news.empty()) {
    blocks.push_back(win::teamNews(Json::array({news.front()}), tap));
    // Counted from y0, so the room is one row whatever teamNews left in ycal; without news no room
    // is added.
    g.ycal = y0 + kNewsRow;
  }

  auto tabs = win::tab(d, tap);
  blocks.push_back(tabs);
  std::array<std::shared_ptr<Group>, 3> lists{win::teamgames(d, tap),
                                              win::team(win::member(d, "roster"), tap, d),
                                              win::teamstats(win::member(d, "stats"), tap)};
  // The second and third lists start transparent and two widths to the right, matching the
  // shownTab_ of 1 set below.
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i > 0) {
      lists[i]->x = 2 * w;
      lists[i]->alpha = 0;
    }
    blocks.push_back(lists[i]);
  }
  blocks.push_back(win::teamNext(d, ys));
  // Taken before the pause and written back after the swap, so a change to the shared value in
  // between does not reach this page.
  double ycal = g.ycal;
  for (const auto& block : blocks) measureTexts(*block);

  SlicedWork::pauseBeforeShowing();
  ScrollView& scroll = *chrome_.scroll;
  // The new page goes over the old one, which goes after: pictures that show already stay shown.
  std::vector<std::shared_ptr<DisplayObject>> old = scroll.content().children();
  Json oldDocument = std::exchange(document_, std::move(doc));
  header_ = std::move(header);
  tabs_ = std::move(tabs);
  lists_ = std::move(lists);
  for (const auto& block : blocks) scroll.insertContent(block);
  blocks.clear();
  if (spareArrow_) spareArrow_->remove();
  spareArrow_.reset();
  g.ycal = g.ycal2 = ycal;
  scroll.setScrollHeight(lists_[0]->height() + 64 + g.ycal);
  for (const auto& o : old) scroll.content().removeChild(o.get());
  shownTab_ = 1;
  if (tab != 1) showTab(tab);
  // What the new page replaced goes over the next frames.
  SlicedWork::pauseAfterShowing();
  for (auto& block : old) releaseInSlices(std::move(block));
  releaseInSlices(std::move(oldDocument));
}

void scene_Team::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({.removes = {scene::Box, scene::NewsV6}, .statusBar = false});
  if (fetch_.interrupted()) fetch_.retry();
}

void scene_Team::hide(Phase phase) {
  if (phase == Phase::Will) fetch_.drop();
}

bool scene_Team::back() {
  return goBack(previous_);
}

// Tabs count from 1 and lists_ from 0, so idx 3 reads lists_[2].
Group* scene_Team::list(int idx) const {
  if (idx < 1 || idx > 3) return nullptr;
  return lists_[static_cast<std::size_t>(idx - 1)].get();
}

void scene_Team::showTab(int idx) {
  // build() sets tabs_ and lists_ together, so a non-null tabs_ also means the lists exist.
  if (!tabs_ || idx < 1 || idx > 3) return;
  win::selectTab(*tabs_, idx);
  shownTab_ = idx;
  double w = rt().device().contentWidth;
  for (int k = 1; k <= 3; ++k) {
    Group& l = *lists_[static_cast<std::size_t>(k - 1)];
    l.alpha = k == idx ? 1 : 0;
    l.x = k == idx ? 0 : 2 * w;
  }
  // A list 500 high with ycal2 at 400 gives 500 + 64 + 400 = 964.
  chrome_.scroll->setScrollHeight(list(idx)->height() + 64 + globals().ycal2);
}

bool scene_Team::onTap(TapEvent& e) {
  if (!e.target) return true;
  const DisplayObject& t = *e.target;
  std::string tipo = t.fieldText("tipo");
  if (tipo == "AD") {
    win::openWeb(win::text(document_, "aurl"));
  } else if (tipo == "T") {
    // The index needs no check here, since showTab ignores values outside 1 to 3.
    showTab(tapIndex(e));
  } else if (tipo == "G") {
    if (t.fieldText("sn") == "S") openBox(t.fieldText("nr"), false);
  } else if (tipo == "N") {
    go(scene::NewsV6,
       {.IOCfilter = win::text(document_, "ioc"), .IOCname = win::text(document_, "name")});
  }
  return true;  // "R" and "S" rows do nothing
}

}  // namespace korva::screens
