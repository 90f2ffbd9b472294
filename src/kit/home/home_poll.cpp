// The plain poll (item `tipo` "P"): its vote form and its results, laid out alike so that the
// results drawn after a vote cover the form exactly.
#include "kit/home/home_poll.h"

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_poll_parts.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

using polls::Control;

// One option as measured by `layout`; the builder inserts the label itself, after the box or bar
// that must lie beneath it.
struct OptionRow {
  int option;                   // 1 to 4, kept when an option before it is absent
  std::shared_ptr<Text> label;  // measured, not yet inserted
  double top, height;
};

// The layout both builders share: the background (sized here, behind everything), the question
// at least 44 high 10 below the top, each option 10 below the previous element (44 high, or its
// text + 8), the button's place 20 below the last option and the background's bottom 10 below it.
struct PlainLayout {
  std::shared_ptr<Group> group;
  std::shared_ptr<Rect> background;
  std::vector<OptionRow> rows;
  // All in the coordinates of the `top` passed in; `buttonTop` is the upper edge of the button, or
  // of the total in the results.
  double top = 0, buttonTop = 0, bottom = 0;
};

constexpr double kBoxMin = 44;
constexpr double kButtonHeight = 64;

// Walks down from `top` with `y` as the bottom of the last element placed. With `top` 0, a
// question up to 44 high and two one-line options, `y` goes 54, 108, 162; the button then starts
// at 182 and the background ends at 256.
PlainLayout layout(double top, const Json& item, const char* name) {
  double w = rt().device().contentWidth;
  PlainLayout p;
  p.top = top;
  p.group = makeGroup();
  p.group->name = name;
  // Added first so that it stays behind everything; its height is known only after the options are
  // measured, hence the 0 here and the resizing at the end.
  p.background = p.group->addRect(w / 2, top, w, 0);
  p.background->fill = Color{style::kRowGrey};
  p.background->name = "pollBackground";
  auto question =
      polls::textAt(p.group.get(), text(item, "descrip"), 20, top + 10, w - 40,
                    polls::kQuestionSize, fonts::kBold, style::kWhite, polls::kQuestionLines);
  double y = top + 10 + std::max(kBoxMin, question->height());
  static const char* const keys[] = {"p1", "p2", "p3", "p4"};
  for (int option = 1; option <= 4; ++option) {
    std::string s = text(item, keys[option - 1]);
    // Only options 3 and 4 can be dropped; 1 and 2 keep their rows even when empty. A dropped row
    // takes no space, and the later one keeps its number.
    if (option > 2 && s.empty()) continue;
    y += 10;
    // From 54 to 10 inside the screen's right edge (the box ends 5 inside it).
    auto label = polls::textAt(nullptr, s, 54, 0, w - 54 - 10, polls::kOptionSize, fonts::kRegular,
                               style::kWhite, polls::kOptionLines);
    // A label 30 high gets the minimum 44, one 50 high gets 58. The label is then set in the
    // middle, so the second has 4 free above and below.
    double height = label->height() < kBoxMin ? kBoxMin : label->height() + 8;
    label->y = y + (height - label->height()) / 2;
    p.rows.push_back({option, label, y, height});
    y += height;
  }
  p.buttonTop = y + 20;
  p.bottom = p.buttonTop + kButtonHeight + 10;
  p.background->setSize(w, p.bottom - top);
  p.background->y = (top + p.bottom) / 2;
  return p;
}

}  // namespace

std::shared_ptr<Group> homePoll(double top, const Json& item, TapListener listener, int idx) {
  double w = rt().device().contentWidth;
  PlainLayout p = layout(top, item, "poll");
  std::vector<std::shared_ptr<Control>> boxes;
  for (const auto& row : p.rows) {
    auto box = polls::newControl(*p.group, w / 2, row.top + row.height / 2, w - 10, row.height);
    box->alpha = 0.2;
    box->name = "pollOption";
    // The option's number, whereas the button's `idx` below is the item's place in the feed.
    box->set("idx", row.option);
    box->set("tipo", "P");
    box->set("nr", member(item, "nr"));
    if (listener) box->onTap = listener;
    auto mark = p.group->addImage("voteOff.png", BaseDir::Resource, 20, 20);
    mark->x = 27;
    mark->y = row.top + row.height / 2;
    mark->alpha = 0.4;
    mark->name = "pollMark";
    // Gives the box its own mark, so that code handling the box can reach the image.
    box->check = mark;
    p.group->insert(row.label);
    boxes.push_back(box);
  }
  double mid = p.buttonTop + kButtonHeight / 2;
  auto button = polls::newControl(*p.group, w / 2, mid, w - 40, kButtonHeight);
  button->fill = Color{globals().hexColor(globals().pcolor1)};
  button->alpha = 0.5;
  button->name = "pollButton";
  button->set("idx", idx);
  button->set("tipo", "VOTE");
  button->set("nr", member(item, "nr"));
  // The form's height and top travel with the button, so a tap handler can place the results
  // without measuring the form again.
  button->set("hh", p.bottom - top);
  button->set("yy", top);
  // No option is chosen yet: option numbers start at 1, so -1 matches none.
  button->set("fpollIDX", -1);
  if (listener) button->onTap = listener;
  p.group
      ->addText({.text = "VOTAR",
                 .x = w / 2,
                 .y = mid,
                 .font = fonts::kBold,
                 .fontSize = polls::kQuestionSize,
                 .align = TextAlign::Center})
      ->fill = Color{style::kWhite};
  // Done last because the button is created after the boxes; each box needs it to reach the shared
  // vote state.
  for (const auto& box : boxes) box->btn = button;
  return p.group;
}

// Calls the same `layout` as the form, so equal `top` and item give equal rows and height; the
// unnamed parameters play no part in it.
std::shared_ptr<Group> homePoll2(double top, double, const Json& item, TapListener listener, int) {
  double w = rt().device().contentWidth;
  PlainLayout p = layout(top, item, "pollResults");
  if (listener) p.background->onTap = listener;
  double sum = polls::total(item);
  for (const auto& row : p.rows) {
    double mid = row.top + row.height / 2;
    auto box = p.group->addRect(w / 2, mid, w - 10, row.height);
    box->fill = Color{style::kBandGrey};
    box->name = "pollOption";
    double votes = polls::count(item, row.option);
    // Without votes each bar is 1 wide and no share is computed. The full width w - 64 from x 54
    // ends at w - 10, 5 inside the box's right edge.
    double width = sum > 0 ? std::max(0.0, polls::barWidth(votes, sum, w - 64)) : 1;
    auto bar = p.group->addRect(54, mid, width, row.height - 10);
    bar->anchorX = 0;
    bar->fill = Color{globals().hexColor(globals().pcolor2)};
    bar->name = "pollBar";
    // The last argument follows the option number, not the row: 100, 300, 500, 700 for options 1
    // to 4.
    polls::grow(bar, width, 100 + 200 * (row.option - 1));
    p.group
        ->addText({.text = polls::percent(votes, sum),
                   .x = 5 + 27,
                   .y = mid,
                   .width = 54,
                   .font = fonts::kBold,
                   .fontSize = polls::kPercentSize,
                   .align = TextAlign::Center})
        ->fill = Color{style::kWhite};
    // Inserted after the bar so that the text stays readable on top of it.
    p.group->insert(row.label);
  }
  double mid = p.buttonTop + kButtonHeight / 2;
  // Takes exactly the place of the form's vote button, but has no listener of its own.
  auto faint = p.group->addRect(w / 2, mid, w - 40, kButtonHeight);
  faint->fill = Color{1, 1, 1, 0.2};
  faint->name = "pollTotal";
  p.group
      ->addText({.text = "TOTAL VOTOS: " + polls::countText(sum),
                 .x = w / 2,
                 .y = mid,
                 .font = fonts::kBold,
                 .fontSize = polls::kQuestionSize,
                 .align = TextAlign::Center})
      ->fill = Color{style::kWhite};
  return p.group;
}

}  // namespace korva::win
