#include "screens/scene_Box.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/globals.h"
#include "app/service.h"
#include "kit/calendar/box.h"
#include "kit/common/links.h"
#include "kit/common/values.h"
#include "kit/news/news.h"
#include "kit/team/team_news.h"
#include "platform/sliced_work.h"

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
  fetch_.spreadOverFrames();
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

// The block for `source` starting at `start`: the one shown when both are the same (its pictures
// stay as they are), else a new one from `build`, which returns it and where it leaves the
// cursor; `ybox` of globals ends there either way. `kept` tells what the result holds.
std::shared_ptr<Group> scene_Box::place(
    const std::shared_ptr<Group>& shown, const Kept& was, Kept& kept, const Json& source,
    double start, const std::function<std::shared_ptr<Group>(double& end)>& build) {
  Globals& g = globals();
  if (shown && was.source == source && was.start == start) {
    kept = was;
    g.ybox = kept.end;
    return shown;
  }
  g.ycal = start;
  double end = 0;
  auto block = build(end);
  kept = {source, start, end};
  g.ybox = kept.end;
  return block;
}

void scene_Box::layOut(const Json& doc) {
  Globals& g = globals();
  if (auto live = liveInDocument(doc)) live_ = *live;
  followLive();
  TapListener tap = whileShown(*this, [this](TapEvent& e) { return onTap(e); });
  // The header and the table change with the scores; a video row and a news block that are the
  // same as those shown stay, so that their pictures do not fade in again. The new blocks are
  // built aside (over frames in a window); the blocks shown stay until then.
  const Json& header = win::member(doc, "header");
  // Each block's texts are measured (pausing as they go) before its height is asked, which
  // measures whatever is left at once.
  auto headerBlock = win::boxheader(header, tap, live_);
  measureTexts(*headerBlock);
  double headerHeight = headerBlock->height();
  double height = headerHeight + 44 + 64;

  // A video row needs its record: an `img` without a `video` element shows none.
  std::shared_ptr<Group> video, news;
  Kept videoKept, newsKept;
  const Json& videos = win::member(doc, "video");
  if (!win::text(doc, "img").empty() && win::at(videos, 1).is_object()) {
    video = place(video_, keptVideo_, videoKept, videos, g.ybox + 44 + headerHeight + 10,
                  [&](double& end) {
                    auto row = win::boxVideo(videos, tap);
                    measureTexts(*row);
                    end = g.ycal;
                    return row;
                  });
    height += video->height();
  }
  const Json& stories = win::member(doc, "news");
  if (stories.is_array() && !stories.empty()) {
    news = place(news_, keptNews_, newsKept, stories, g.ybox + 44 + headerHeight + 10,
                 [&](double& end) {
                   auto block = win::teamNews(stories, tap);
                   measureTexts(*block);
                   // The table starts below the last story (one story leaves the cursor at
                   // ycal + 108).
                   end = g.yhome - 108;
                   return block;
                 });
    height += news->height();
  }
  auto table = win::box(win::member(doc, "stats"), header, tap);
  measureTexts(*table);
  height += table->height();

  SlicedWork::pauseBeforeShowing();
  ScrollView& scroll = *chrome_.scroll;
  std::vector<std::shared_ptr<Group>> old;
  for (auto* block : {&header_, &video_, &news_, &table_}) {
    if (*block && *block != video && *block != news) {
      scroll.content().removeChild(block->get());
      old.push_back(*block);
    }
  }
  header_ = std::move(headerBlock);
  video_ = std::move(video);
  news_ = std::move(news);
  table_ = std::move(table);
  keptVideo_ = videoKept;
  keptNews_ = newsKept;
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
  SlicedWork::pauseAfterShowing();
  for (auto& block : old) releaseInSlices(std::move(block));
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
