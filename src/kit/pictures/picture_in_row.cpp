#include <algorithm>

#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/pictures/picture_steps.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

// The overlays of a picture, in the order they go into the row group after it.
struct Overlays {
  std::shared_ptr<DisplayObject> fade, shadow, title, head, play, badge;
};

// The most lines a title over a picture takes.
constexpr int kTitleLines = 3;

std::shared_ptr<Text> label(const std::string& s, double x, double y, double width, double size,
                            const std::string& font, double anchorY, int maxLines = 1) {
  auto t = makeText({.text = s,
                     .x = x,
                     .y = y,
                     .width = width,
                     .font = font,
                     .fontSize = size,
                     .maxLines = maxLines});
  t->anchorX = 0;
  t->anchorY = anchorY;
  t->fill = Color{1, 1, 1, 1};
  return t;
}

// Title at the picture's bottom (a shadow copy one point right and down), the head line above
// it and a fade image behind both, as high as the title plus twice the head line plus 10. The
// title takes at most the lines that leave the head line and a margin inside the picture (one
// at least, three at most); the head line one.
void titleOverFade(Overlays& o, const Slot& img, const std::string& title, const std::string& head,
                   double left, double size, const std::string& fadeFile) {
  double w = rt().device().contentWidth;
  double bottom = img.bottom();
  double wrap = std::max(1.0, w - 2 * left);
  double headLine = head.empty() ? 0 : rows::lineHeight(fonts::kRegular, 14);
  double room = img.height - 10 - headLine - 10;
  int lines = std::clamp(toInt(room / rows::lineHeight(fonts::kBold, size)), 1, kTitleLines);
  auto t = label(title, left, bottom - 10, wrap, size, fonts::kBold, 1, lines);
  auto s = label(title, left + 1, bottom - 9, wrap, size, fonts::kBold, 1, lines);
  s->fill = Color{0, 0, 0, 0.5};
  double headHeight = 0;
  if (!head.empty()) {
    auto h = label(head, left, bottom - 10 - t->height(), wrap, 14, fonts::kRegular, 1);
    headHeight = h->height();
    o.head = h;
  }
  auto fade = makeImage(fadeFile, BaseDir::Resource, img.width, t->height() + 2 * headHeight + 10);
  fade->x = img.centre.x;
  fade->anchorY = 1;
  fade->y = bottom;
  o.fade = fade;
  o.shadow = s;
  o.title = t;
}

std::shared_ptr<Image> icon(const std::string& file, double x, double y, double size) {
  auto i = makeImage(file, BaseDir::Resource, size, size);
  i->x = x;
  i->y = y;
  return i;
}

Overlays overlaysFor(const std::string& kind, const Slot& img, const Json& item) {
  Overlays o;
  double w = rt().device().contentWidth;
  double top = img.top();
  if (kind == "H") {
    titleOverFade(o, img, text(item, "descrip"), text(item, "head"), 20, 28, "fade1_512.png");
  } else if (kind == "N6") {
    std::string title = text(item, "title");
    if (title.empty()) title = text(item, "descrip");
    titleOverFade(o, img, title, text(item, "head"), globals().margin / 2 + 15, 20, "fade2.png");
  } else if (kind == "E") {
    if (text(item, "descrip") == "YOUTUBE") {
      o.play = icon("play.png", img.centre.x, img.centre.y, 64);
      if (text(item, "live") == "Y") o.badge = icon("live128.png", w - 12 - 22, top + 10 + 22, 44);
    }
  } else if (kind == "V" || kind == "Y") {
    o.play = icon("play.png", img.centre.x, img.centre.y, 64);
  } else if (kind == "F") {
    auto t = label(text(item, "head"), 20, top - 52, std::max(1.0, w - 40), 28, fonts::kBold, 0);
    t->fill = Color{globals().hexColor(globals().pcolor3)};
    o.title = t;
  }
  return o;
}

}  // namespace

void drawPoll(Group& group, double top, double height, const Json& item,
              const TapListener& listener, int idx) {
  const PollBuilders& builders = pollBuilders();
  bool voted = hasMarker(text(item, "nr"));
  bool form = (!voted && text(item, "st") == "Y") || globals().isAlert == 1;
  const auto& build = form ? builders.form : builders.chart;
  if (!build) return;
  if (auto result = build(top, item, listener, idx, height)) group.insert(result);
}

void netOverlays(Group& group, const Picture& p, const Slot& slot) {
  Overlays o = overlaysFor(p.kind, slot, p.item);
  for (const auto& obj : {o.fade, o.shadow, o.title, p.overlay, o.head, o.play, o.badge})
    if (obj) group.insert(obj);
  if (p.kind == "K") drawPoll(group, slot.top(), slot.height, p.item, p.listener, p.idx);
}

void net(const PictureEvent& e, const Picture& p, bool cached) {
  auto group = liveGroup(p);
  if (!group) return;
  Slot slot = slotOf(p, Completion::Net);
  auto img = takePicture(e, p, cached, slot.width, slot.height);
  if (!img) return;  // the placeholder and the overlays stay
  img->x = slot.centre.x;
  placePicture(*group, img, p, true);
}

}  // namespace korva::win
