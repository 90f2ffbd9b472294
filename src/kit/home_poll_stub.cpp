// PROVISIONAL: a minimal stand-in for the poll builders and handlers, to be replaced by the polls'
// own implementation. It lays out the plain polls with their real heights (the feed's slots depend
// on them) and draws the question, the options and the button area; it selects nothing and
// records no vote. The picture polls draw nothing over their picture.
#include "app/globals.h"
#include "kit/home_poll.h"
#include "kit/style.h"
#include "kit/values.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

std::shared_ptr<Text> pollText(Group& g, const std::string& s, double x, double top, double width,
                               double size, const std::string& font) {
  auto t = newText(&g, {.text = s, .x = x, .y = top, .width = std::max(1.0, width), .font = font,
                        .fontSize = size});
  t->anchorX = 0;
  t->anchorY = 0;
  t->setFillColor(style::kWhite);
  return t;
}

// The plain poll's layout: question (at least 44 high) 10 below the top, each option 10 below
// the previous element (44 high, or its text + 8), the button area 20 below the last option,
// 64 high, and the background reaching 10 below it.
std::shared_ptr<Group> plainPoll(double top, const Json& item, const std::string& buttonText) {
  double w = rt().device().contentWidth;
  auto group = newGroup();
  group->name = "poll";
  auto background = newRect(group.get(), w / 2, top, w, 0);
  background->setFillColor(style::kRowGrey);
  auto question = pollText(*group, text(item, "descrip"), 20, top + 10, w - 40, style::kHeadingSize, fonts::kBold);
  double y = top + 10 + std::max(44.0, question->height());
  for (const char* key : {"p1", "p2", "p3", "p4"}) {
    std::string option = text(item, key);
    if (option.empty()) continue;
    y += 10;
    auto label = pollText(*group, option, 54, y, w - 44, style::kCellSize, fonts::kRegular);
    double box = label->height() < 44 ? 44 : label->height() + 8;
    label->y = y + (box - label->height()) / 2;
    auto frame = newRect(group.get(), w / 2, y + box / 2, w - 10, box);
    frame->setFillColor({1, 1, 1, 0.2});
    y += box;
  }
  double button = y + 20;
  auto area = newRect(group.get(), w / 2, button + 32, w - 40, 64);
  area->setFillColor(globals().hexColor(globals().pcolor1));
  area->alpha = 0.5;
  auto caption = newText(group.get(), {.text = buttonText, .x = w / 2, .y = button + 32, .font = fonts::kBold,
                                       .fontSize = style::kHeadingSize, .align = TextAlign::Center});
  caption->setFillColor(style::kWhite);
  double bottom = button + 64 + 10;
  background->setSize(w, bottom - top);
  background->y = (top + bottom) / 2;
  return group;
}

double total(const Json& item) {
  return number(item, "v1") + number(item, "v2") + number(item, "v3") + number(item, "v4");
}

}  // namespace

std::shared_ptr<Group> homePoll(double top, const Json& item, TapListener, int) {
  return plainPoll(top, item, "VOTAR");
}

std::shared_ptr<Group> homePoll2(double top, double, const Json& item, TapListener, int) {
  return plainPoll(top, item, "TOTAL VOTOS: " + asText(Json(total(item))));
}

std::shared_ptr<Group> homePollArt(double, const Json&, TapListener, int, double) { return newGroup(); }

std::shared_ptr<Group> homePollArtChart(double, const Json&, TapListener, int, double, bool) {
  return newGroup();
}

bool homePollTap(TapEvent&, Json&, Group&) { return true; }

}  // namespace korva::win
