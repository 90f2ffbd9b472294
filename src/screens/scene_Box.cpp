#include "screens/scene_Box.h"

#include <algorithm>
#include <optional>

#include "app/globals.h"
#include "app/service.h"
#include "kit/box.h"
#include "kit/links.h"
#include "kit/news.h"
#include "kit/values.h"

namespace korva::screens {

namespace {

// A box score document: a record whose `header` is a record.
bool isBoxScore(const Json& doc) {
  return doc.is_object() && win::member(doc, "header").is_object();
}

// The document's own word on whether the game is in progress: its header's `lv`, else its own.
std::optional<bool> liveInDocument(const Json& doc) {
  for (const Json* where : {&win::member(doc, "header"), &doc}) {
    const Json& lv = win::member(*where, "lv");
    if (lv.is_string()) return lv.get_ref<const std::string&>() == "Y";
  }
  return std::nullopt;
}

}  // namespace

scene_Box::scene_Box(int refreshSeconds)
    : previous_(arrive({.statusBar = true})), refreshMs_(1000.0 * std::max(0, refreshSeconds)) {}

scene_Box::~scene_Box() {
  if (hasRuntime()) stopLive();
}

void scene_Box::create() {
  chrome_ = buildChrome(*this, {.title = "BOXSCORE", .onBack = [this](TapEvent&) {
                                  close();
                                  return true;
                                }});
  fetch_.showIn(chrome_);
}

void scene_Box::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({});
  shown_ = true;
  live_ = globals().lv == "Y";
  // Only the latest request's answer is laid out: a new one makes an earlier answer count for
  // nothing.
  fetch_.start(service::boxUrl(globals().nr), isBoxScore, [this](Json doc) { layOut(doc); });
  followLive();
}

void scene_Box::hide(Phase phase) {
  if (phase != Phase::Will) return;
  shown_ = false;
  fetch_.drop();
  stopLive();
}

// Every period while the screen shows a game in progress: the document again, quietly (no
// indicator, nothing asked and no alert while offline), unless an ask is already on its way.
void scene_Box::followLive() {
  if (!shown_ || !live_ || refreshMs_ <= 0) return stopLive();
  if (liveTimer_) return;
  liveTimer_ = rt().timers().every(refreshMs_, [this] {
    if (shown_ && live_) fetch_.refreshQuietly();
  });
}

void scene_Box::stopLive() {
  if (liveTimer_) rt().timers().cancel(liveTimer_);
  liveTimer_ = 0;
}

void scene_Box::close() {
  goBack(previous_, {.cancelTweens = false});
}

// A block built from `source` starting at `start`: the one already shown when both are the same
// (its pictures stay as they are), else a new one; `ybox` of globals ends where the block leaves
// it. `build` makes the block and returns that end.
void scene_Box::place(std::shared_ptr<Group>& block, Kept& kept, const Json& source, double start,
                      const std::function<double()>& build) {
  Globals& g = globals();
  if (block && kept.source == source && kept.start == start) {
    g.ybox = kept.end;
    return;
  }
  if (block) chrome_.scroll->content().removeChild(block.get());
  g.ycal = start;
  kept = {source, start, 0};
  kept.end = build();
  g.ybox = kept.end;
}

void scene_Box::layOut(const Json& doc) {
  Globals& g = globals();
  if (auto live = liveInDocument(doc)) live_ = *live;
  followLive();
  TapListener tap = whileShown(*this, [this](TapEvent& e) { return onTap(e); });
  ScrollView& scroll = *chrome_.scroll;
  // The header and the table change with the scores; a video row and a news block that are the
  // same as those shown stay, so that their pictures do not fade in again.
  for (auto* block : {&header_, &table_})
    if (*block) scroll.content().removeChild(block->get());
  const Json& header = win::member(doc, "header");
  header_ = win::boxheader(header, tap);
  double headerHeight = header_->height();
  double height = headerHeight + 44 + 64;

  // A video row needs its record: an `img` without a `video` element shows none.
  const Json& video = win::member(doc, "video");
  if (!win::text(doc, "img").empty() && win::at(video, 1).is_object()) {
    place(video_, keptVideo_, video, g.ybox + 44 + headerHeight + 10, [&] {
      video_ = win::boxVideo(video, tap);
      return g.ycal;
    });
    height += video_->height();
  } else if (video_) {
    scroll.content().removeChild(video_.get());
    video_.reset();
  }
  const Json& news = win::member(doc, "news");
  if (news.is_array() && !news.empty()) {
    place(news_, keptNews_, news, g.ybox + 44 + headerHeight + 10, [&] {
      news_ = win::teamNews(news, tap);
      // The table starts below the last story (one story leaves the cursor at ycal + 108).
      return g.yhome - 108;
    });
    height += news_->height();
  } else if (news_) {
    scroll.content().removeChild(news_.get());
    news_.reset();
  }
  table_ = win::box(win::member(doc, "stats"), header, tap);
  height += table_->height();

  // In drawing order: the header first, the table last.
  scroll.content().insert(0, header_);
  double bottom = 0;
  for (const auto& block : {header_, video_, news_, table_}) {
    if (!block) continue;
    if (block->parent() != &scroll.content()) scroll.insertContent(block);
    bottom = std::max(bottom, block->childExtent().yMax);
  }
  // The blocks' gaps can add up to more than their heights: the button always comes into view.
  scroll.setScrollHeight(std::max(height, bottom + 64));
}

bool scene_Box::onTap(TapEvent& event) {
  if (!event.target) return true;
  const DisplayObject& target = *event.target;
  std::string tipo = target.fieldText("tipo");
  if (tipo == "Y") {
    // The video is the system's to open (browser or video app); the app plays nothing itself.
    win::openWeb(target.fieldText("url"));
  } else if (tipo == "N") {
    openStory(target.fieldText("nr"), target.fieldText("url"));
  } else if (tipo == "STATS") {
    // The detailed statistics in the in-app sheet whatever `ext` says.
    win::openInSheet(target.fieldText("url"));
  }
  return true;
}

}  // namespace korva::screens
