/*
 * Turns the dump of a rendered screen into marks, each a box in screen points with a kind and a
 * message. Text faults found by the driver are filtered to those that can be seen in the shot, and
 * a walk through the node tree adds the shortened texts. Both ways use the same box intersection
 * and visibility test. The marks can then be written as JSON, with the box as an array of four
 * numbers.
 */
#include "tools/gallery_checks.h"

#include <algorithm>
#include <optional>

#include "driver/screen_texts.h"

namespace korva::tools {

namespace {

// Order: xMin, yMin, xMax, yMax. Anything but four numbers gives nothing, and the caller skips it.
std::optional<Bounds> box(const Json& v) {
  if (!v.is_array() || v.size() != 4) return std::nullopt;
  for (const Json& n : v)
    if (!n.is_number()) return std::nullopt;
  return Bounds{v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
}

// Boxes that do not meet give a maximum below the minimum: x 0 to 10 with x 20 to 30 gives 20 to
// 10. onScreen reads that negative width as not visible.
Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

// More than half a point must show in both directions, so a sliver from rounding or a mere touch
// does not count.
bool onScreen(const Bounds& b, const Bounds& screen) {
  Bounds i = intersect(b, screen);
  return i.xMax - i.xMin > 0.5 && i.yMax - i.yMin > 0.5;
}

// Visible texts shortened to their room (their last line ends in an ellipsis).
void shortened(const Json& node, Bounds clip, std::vector<Mark>& out) {
  // A hidden or practically transparent node ends the walk here, so its children are not looked at
  // either.
  if (!node.is_object() || !node.value("visible", true) || node.value("alpha", 1.0) <= 0.01) return;
  // `clip` is passed by value: a scroll view narrows it for itself and its descendants, while
  // siblings keep the wider one. Text scrolled out of nested views is thus left out.
  if (node.value("kind", "") == "scrollView")
    if (auto b = box(node.value("bounds", Json()))) clip = intersect(clip, *b);
  if (node.value("kind", "") == "text" && node.value("ellipsized", false))
    if (auto ink = box(node.value("ink", Json())); ink && onScreen(*ink, clip))
      out.push_back({"shortened", *ink, node.value("text", ""),
                     "the text is longer than its room and is shortened"});
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const Json& c : *it) shortened(c, clip, out);
}

}  // namespace

std::vector<Mark> visualChecks(const Json& dump, double width, double height) {
  const Bounds screen{0, 0, width, height};
  std::vector<Mark> marks;
  // The tours' checks; a fault in a part of a list scrolled out of this shot is not on it.
  for (const driver::TextFault& f : driver::textFaultsOf(dump)) {
    if (f.kind == driver::TextFault::Leaves) {
      if (onScreen(f.ink, screen))
        marks.push_back({"leaves", f.ink, f.text, "the text leaves the screen"});
    } else {
      // Only the common area is marked and tested: two texts may each be partly visible while the
      // place where they overlap is scrolled away.
      Bounds both = intersect(f.ink, f.otherInk);
      if (onScreen(both, screen))
        marks.push_back({"overlaps", both, f.text + " / " + f.other, "two texts overlap"});
    }
  }
  // Only current scenes are walked, but overlays are walked whatever the scene.
  for (const Json& s : dump.value("scenes", Json::array()))
    if (s.value("current", false)) shortened(s.value("tree", Json()), screen, marks);
  for (const Json& o : dump.value("overlays", Json::array())) shortened(o, screen, marks);
  return marks;
}

Json marksJson(const std::vector<Mark>& marks) {
  Json out = Json::array();
  for (const Mark& m : marks)
    out.push_back({{"kind", m.kind},
                   {"box", {m.box.xMin, m.box.yMin, m.box.xMax, m.box.yMax}},
                   {"text", m.text},
                   {"message", m.message}});
  return out;
}

}  // namespace korva::tools
