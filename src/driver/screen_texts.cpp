#include "driver/screen_texts.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace korva::driver {

namespace {

constexpr double kSlack = 0.5;  // points of overlap or overhang that rounding may make
// Within a row, lines may touch within their leading (a percentage whose line box reaches 5
// into its label's, by design); a copy of a text under it is its shadow.
constexpr double kRowLeading = 5.5;

Bounds boundsOf(const Json& box) {
  return {box[0].get<double>(), box[1].get<double>(), box[2].get<double>(), box[3].get<double>()};
}

struct Row {
  Bounds box;
  double area() const { return box.width() * box.height(); }
};

struct Shown {
  std::string text;
  Bounds ink;
  int space;
  bool scrolled;  // inside a scroll view
  const Row* row = nullptr;
};

class Collector {
 public:
  std::vector<Shown> texts;
  std::map<int, std::vector<Row>> rows;  // by space

  void walk(const Json& node, int space, bool scrolled, bool top) {
    if (!node.is_object()) return;
    std::string kind = node.value("kind", "");
    if (kind == "scrollView") {
      space = next_++;
      scrolled = true;
    }
    bool takesTaps = node.value("tap", false) || node.contains("fields");
    if (takesTaps && (kind == "rect" || kind == "circle" || kind == "polygon"))
      rows[space].push_back({boundsOf(node["bounds"])});
    // Watermarks are decoration drawn larger than the screen on purpose, behind everything.
    bool decoration = node.value("name", "") == "watermark";
    if (kind == "text" && !decoration && node.value("visible", false) &&
        node.value("alpha", 0.0) > 0.01) {
      Bounds ink = boundsOf(node["ink"]);
      if (ink.width() > kSlack && !node.value("text", "").empty())
        texts.push_back({node.value("text", ""), ink, space, scrolled});
    }
    if (!node.contains("children")) return;
    for (const auto& child : node["children"])
      // Each layer of a screen (a child of its view) is a space of its own.
      walk(child, top ? next_++ : space, scrolled, false);
  }

  void assignRows() {
    for (Shown& t : texts) {
      double cx = (t.ink.xMin + t.ink.xMax) / 2, cy = (t.ink.yMin + t.ink.yMax) / 2;
      for (const Row& r : rows[t.space])
        if (r.box.contains(cx, cy) && (!t.row || r.area() < t.row->area())) t.row = &r;
    }
  }

 private:
  int next_ = 0;
};

std::string shortText(const std::string& s) {
  std::string out = s.size() > 40 ? s.substr(0, 40) + "..." : s;
  std::replace(out.begin(), out.end(), '\n', ' ');
  return "\"" + out + "\"";
}

std::string describe(const Bounds& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.1f %.1f %.1f %.1f]", b.xMin, b.yMin, b.xMax, b.yMax);
  return buf;
}

}  // namespace

std::vector<TextFault> textFaultsOf(const Json& dump) {
  double w = dump["device"]["width"].get<double>(), h = dump["device"]["height"].get<double>();
  std::string scene = dump["scene"]["current"].get<std::string>();
  Collector c;
  for (const auto& s : dump["scenes"]) {
    if (!s.value("current", false)) continue;
    // The layers are the children of the first group below the scene's view that has more than
    // one (a view may hold its layers in a group of their own).
    const Json* layers = &s["tree"];
    while (layers->contains("children") && (*layers)["children"].size() == 1 &&
           (*layers)["children"][0].value("kind", "") == "group")
      layers = &(*layers)["children"][0];
    c.walk(*layers, 0, false, true);
  }
  for (const auto& o : dump["overlays"]) c.walk(o, 1 << 20, false, false);
  c.assignRows();

  std::vector<TextFault> faults;
  std::vector<const Shown*> onScreen;
  for (const Shown& t : c.texts) {
    bool across = t.ink.xMax > 0 && t.ink.xMin < w;
    bool down = t.scrolled || (t.ink.yMax > 0 && t.ink.yMin < h);
    if (!across || !down) continue;  // out of sight
    onScreen.push_back(&t);
    bool inside = t.ink.xMin >= -kSlack && t.ink.xMax <= w + kSlack &&
                  (t.scrolled || (t.ink.yMin >= -kSlack && t.ink.yMax <= h + kSlack));
    if (!inside) faults.push_back({TextFault::Leaves, scene, t.text, t.ink});
  }
  for (std::size_t i = 0; i < onScreen.size(); ++i)
    for (std::size_t j = i + 1; j < onScreen.size(); ++j) {
      const Shown& a = *onScreen[i];
      const Shown& b = *onScreen[j];
      if (a.space != b.space) continue;
      bool sameRow = a.row && a.row == b.row;
      if (sameRow && a.text == b.text) continue;
      double across = std::min(a.ink.xMax, b.ink.xMax) - std::max(a.ink.xMin, b.ink.xMin);
      double down = std::min(a.ink.yMax, b.ink.yMax) - std::max(a.ink.yMin, b.ink.yMin);
      bool overlap = across > kSlack && down > (sameRow ? kRowLeading : kSlack);
      if (overlap) faults.push_back({TextFault::Overlaps, scene, a.text, a.ink, b.text, b.ink});
    }
  return faults;
}

std::string TextFault::line() const {
  if (kind == Leaves)
    return scene + ": " + shortText(text) + " leaves the screen at " + describe(ink);
  return scene + ": " + shortText(text) + " " + describe(ink) + " overlaps " + shortText(other) +
         " " + describe(otherInk);
}

std::vector<std::string> textFaults(const Json& dump) {
  std::vector<std::string> lines;
  for (const TextFault& f : textFaultsOf(dump)) lines.push_back(f.line());
  return lines;
}

}  // namespace korva::driver
