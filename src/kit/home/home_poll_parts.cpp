/*
 * Makes the controls and texts of the polls and turns an item's vote counts into percentages and
 * bar widths. The counts pass from `count` through `total` into `percent` and `barWidth`, and
 * `grow` animates a bar to the width it is given.
 */
#include "kit/home/home_poll_parts.h"

#include <cmath>

#include "kit/common/values.h"
#include "platform/runtime.h"

namespace korva::win::polls {

std::shared_ptr<Control> newControl(Group& parent, double x, double y, double w, double h) {
  auto c = std::make_shared<Control>();
  c->setSize(w, h);
  c->fill = Paint::solid({1, 1, 1, 1});
  c->x = x;
  c->y = y;
  parent.insert(c);
  return c;
}

double count(const Json& item, int option) {
  static const char* const keys[] = {"v1", "v2", "v3", "v4"};
  // Options count from 1, so one outside 1 to 4 yields 0 instead of indexing past `keys`.
  if (option < 1 || option > 4) return 0;
  return number(item, keys[option - 1]);
}

double total(const Json& item) {
  return count(item, 1) + count(item, 2) + count(item, 3) + count(item, 4);
}

std::string countText(double value) {
  return jsonText(Json(value));
}

std::string percent(double count, double total) {
  // Written as a negation so that a NaN total also ends here, before the division.
  if (!(total > 0)) return "0%";
  // 1 of 8 votes is 12.5, and adding 0.5 before the floor gives 13; 7 of 8 gives 88, so the shares
  // shown can add up to 101.
  double p = std::floor(count * 100 / total + 0.5);
  if (!std::isfinite(p)) p = 0;
  return countText(p) + "%";
}

double barWidth(double count, double total, double usable) {
  if (!(total > 0)) return 0;
  double w = usable * count / total;
  return std::isfinite(w) ? w : 0;
}

void grow(const std::shared_ptr<Rect>& bar, double width, double delayMs) {
  bar->setWidth(2);
  rt().tweens().to(bar,
                   {.width = width, .time = 600, .delay = delayMs, .easing = Easing::OutBounce});
}

std::shared_ptr<Text> textAt(Group* parent, const std::string& s, double x, double top,
                             double width, double size, const std::string& font, Color color,
                             int maxLines) {
  auto t = makeText({.text = s,
                     .x = x,
                     .y = top,
                     .width = std::max(0.0, width),
                     .font = font,
                     .fontSize = size,
                     .maxLines = maxLines});
  // With a null parent the text is returned uninserted, for the caller to place.
  if (parent) parent->insert(t);
  t->anchorX = 0;
  t->anchorY = 0;
  t->fill = color;
  return t;
}

}  // namespace korva::win::polls
