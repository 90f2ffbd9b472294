#include "screens/scene_Box.h"

#include <algorithm>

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

}  // namespace

scene_Box::scene_Box() : previous_(arrive({.statusBar = true})) {}

scene_Box::~scene_Box() = default;

void scene_Box::create() {
  chrome_ = buildChrome(*this, {.title = "BOXSCORE", .onBack = [this](TapEvent&) {
                                  close();
                                  return true;
                                }});
}

void scene_Box::show(Phase phase) {
  if (phase != Phase::Did) return;
  shown({});
  // Only the latest request's answer is laid out: a new one makes an earlier answer count for
  // nothing.
  fetch_.start(service::boxUrl(globals().nr), isBoxScore, [this](Json doc) { layOut(doc); });
}

void scene_Box::hide(Phase phase) {
  if (phase == Phase::Will) fetch_.drop();
}

void scene_Box::close() {
  goBack(previous_, {.cancelTweens = false});
}

void scene_Box::clear() {
  for (auto* block : {&header_, &video_, &news_, &table_}) {
    if (*block) chrome_.scroll->content().removeChild(block->get());
    block->reset();
  }
}

void scene_Box::layOut(const Json& doc) {
  Globals& g = globals();
  clear();
  TapListener tap = [this](TapEvent& e) { return onTap(e); };
  const Json& header = win::member(doc, "header");
  header_ = win::boxheader(header, tap);
  double headerHeight = header_->height();
  double height = headerHeight + 44 + 64;

  // A video row needs its record: an `img` without a `video` element shows none.
  const Json& video = win::member(doc, "video");
  if (!win::text(doc, "img").empty() && win::at(video, 1).is_object()) {
    g.ycal = g.ybox + 44 + headerHeight + 10;
    video_ = win::boxVideo(video, tap);
    g.ybox = g.ycal;
    height += video_->height();
  }
  const Json& news = win::member(doc, "news");
  if (news.is_array() && !news.empty()) {
    g.ycal = g.ybox + 44 + headerHeight + 10;
    news_ = win::teamNews(news, tap);
    // The table starts below the last story (one story leaves the cursor at ycal + 108).
    g.ybox = g.yhome - 108;
    height += news_->height();
  }
  table_ = win::box(win::member(doc, "stats"), header, tap);
  height += table_->height();

  double bottom = 0;
  for (const auto& block : {header_, video_, news_, table_}) {
    if (!block) continue;
    chrome_.scroll->insertContent(block);
    bottom = std::max(bottom, block->childExtent().yMax);
  }
  // The blocks' gaps can add up to more than their heights: the button always comes into view.
  chrome_.scroll->setScrollHeight(std::max(height, bottom + 64));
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
