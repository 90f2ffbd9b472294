#include "kit/home/home_news.h"

#include "app/globals.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_poll.h"
#include "kit/pictures/picture.h"
#include "kit/pictures/picture_in_row.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr double kTitleRow = 34;     // a "T" slot's content
constexpr double kSmallCard = 100;   // a "Z" slot's content and picture side
constexpr double kFeatureBand = 64;  // the header band above an "F" picture
constexpr int kSmallCardTitleLines = 3;

// The column being laid out: the slots follow each other from `y` down.
struct Column {
  Group& group;
  const TapListener& listener;
  double w, margin, gap, y;
};

// The tap area of a slot: the full width, the whole slot, with the item's fields. A poll card's
// area takes no taps: only its poll's controls react.
void tapArea(Column& c, const Json& item, int idx, const std::string& tipo, double height,
             bool reacts) {
  auto area = c.group.addRect(c.w / 2, c.y + height / 2, c.w, height);
  area->visible = false;
  area->hitTestableWhenHidden = true;
  area->name = "slot";
  area->set("idx", idx);
  area->set("tipo", tipo);
  area->set("nr", member(item, "nr"));
  area->set("url", member(item, "url"));
  if (reacts && c.listener) area->onTap = c.listener;
}

// False when no picture was asked for (no name, a zero size, an address not http or https).
bool picture(Column& c, const Json& item, int idx, std::string file, double ww, double hh,
             Point centre, const std::string& kind) {
  if (file.empty()) return false;
  Picture p;
  p.file = std::move(file);
  p.ww = ww;
  p.hh = hh;
  p.centre = centre;
  p.group = std::static_pointer_cast<Group>(c.group.shared_from_this());
  p.idx = idx;
  p.item = item;
  p.kind = kind;
  p.listener = c.listener;
  return requestPicture(std::move(p), Completion::Net);
}

std::shared_ptr<Text> label(Column& c, const std::string& s, double x, double y, double width,
                            double size, const std::string& font, Color color, int maxLines = 1) {
  auto t = c.group.addText({.text = s,
                            .x = x,
                            .y = y,
                            .width = std::max(1.0, width),
                            .font = font,
                            .fontSize = size,
                            .maxLines = maxLines});
  t->anchorX = 0;
  t->fill = color;
  return t;
}

// A plain poll: the vote form or its results, g/2 below the slot's top. Returns the slot height.
double pollSlot(Column& c, const Json& item, int idx) {
  double top = c.y + c.gap / 2;
  bool form = !hasMarker(text(item, "nr")) || globals().isAlert == 1;
  auto poll =
      form ? homePoll(top, item, c.listener, idx) : homePoll2(top, 0, item, c.listener, idx);
  double height = 0;
  if (poll) {
    height = poll->height();
    c.group.insert(poll);
  }
  return height + c.gap;
}

// Any kind but "P": the tap area, then the content by kind. Returns the slot height.
double itemSlot(Column& c, const Json& item, int idx, const std::string& tipo) {
  double ww = number(item, "ww"), hh = number(item, "hh");
  double cardWidth = c.w - c.margin;
  double h = tipo == "T" ? kTitleRow : tipo == "Z" ? kSmallCard : sizeRule(ww, hh, cardWidth);
  double slot = h + c.gap + (tipo == "F" ? kFeatureBand : 0);
  tapArea(c, item, idx, tipo, slot, tipo != "K");
  double top = c.y + c.gap / 2;  // the content's top
  Point centre{c.w / 2, top + h / 2};

  if (tipo == "T") {
    auto t = label(c, text(item, "descrip"), 20, c.y + slot / 2, c.w - 40, 24, fonts::kBold,
                   globals().hexColor(text(item, "url")));
    t->name = "feedTitle";
  } else if (tipo == "Z") {
    // A square thumbnail whatever the document's size says.
    std::string base = text(item, "img0");
    if (!base.empty())
      picture(c, item, idx, "w200_" + base, kSmallCard, kSmallCard,
              {c.w - 60, top + kSmallCard / 2}, "Z");
    auto head = label(c, text(item, "head"), 20, top + 12, c.w - 140, style::kLabelSize,
                      fonts::kRegular, style::kLabelGrey);
    head->anchorY = 0;
    // As many lines as the 100-high card has room for below the head line.
    auto title = label(c, text(item, "descrip"), 20, top + 32, c.w - 140, style::kHeadingSize,
                       fonts::kBold, style::kWhite, kSmallCardTitleLines);
    title->anchorY = 0;
  } else if (tipo == "F") {
    picture(c, item, idx, text(item, "img"), ww, hh, {c.w / 2, top + kFeatureBand + h / 2}, "F");
  } else {
    std::string kind = tipo == "E" || tipo == "V" || tipo == "K" ? tipo : "N6";
    // A poll card without a picture to wait for still gets its poll, placed by the slot.
    if (!picture(c, item, idx, text(item, "img"), ww, hh, centre, kind) && kind == "K")
      drawPoll(c.group, top, h, item, c.listener, idx);
  }
  return slot;
}

// The advertisement slot right after the item `idx`: the banner at W - 30, a full-width area "AD".
void adSlot(Column& c, const Json& doc, const Json& item, int idx) {
  double aw = number(doc, "aw"), ah = number(doc, "ah");
  double width = c.w - 30;
  double h = sizeRule(aw, ah, width);
  auto area = c.group.addRect(c.w / 2, c.y + h / 2, c.w, h);
  area->visible = false;
  area->hitTestableWhenHidden = true;
  area->name = "ad";
  area->set("idx", idx);
  area->set("tipo", "AD");
  area->set("nr", member(item, "nr"));
  if (c.listener) area->onTap = c.listener;
  picture(c, Json{{"nr", member(item, "nr")}}, idx, text(doc, "adsImg"), aw, ah,
          {c.w / 2, c.y + h / 2}, "AD");
  c.y += h;
}

}  // namespace

std::shared_ptr<Group> homeNewsV3(const Json& doc, TapListener listener) {
  Globals& g = globals();
  auto group = makeGroup();
  group->name = "homeNews";
  Column c{*group, listener, rt().device().contentWidth, g.margin, g.gap, g.yhome};
  const Json& news = member(doc, "news");
  bool ads = number(doc, "ads") == 1;
  double adsOrder = number(doc, "adsOrder");
  if (news.is_array()) {
    for (std::size_t i = 0; i < news.size(); ++i) {
      const Json& item = news[i];
      int idx = static_cast<int>(i + 1);
      std::string tipo = text(item, "tipo");
      c.y += tipo == "P" ? pollSlot(c, item, idx) : itemSlot(c, item, idx, tipo);
      if (ads && idx == adsOrder) adSlot(c, doc, item, idx);
    }
  }
  g.yhome = c.y;
  return group;
}

}  // namespace korva::win
