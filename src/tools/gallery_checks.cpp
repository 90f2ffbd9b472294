#include "tools/gallery_checks.h"

#include <algorithm>
#include <optional>

namespace korva::tools {

namespace {

struct Seen {
  Bounds ink;
  std::string text;
  bool glyph;
  int layer;  // texts of different layers (a menu over the feed) are not compared
};

std::optional<Bounds> box(const Json& v) {
  if (!v.is_array() || v.size() != 4) return std::nullopt;
  for (const Json& n : v)
    if (!n.is_number()) return std::nullopt;
  return Bounds{v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
}

Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

bool empty(const Bounds& b) {
  return b.xMax - b.xMin <= 0.5 || b.yMax - b.yMin <= 0.5;
}

// Visible texts below `node`, clipped by the scroll views they scroll in.
void collect(const Json& node, Bounds clip, int layer, std::vector<Seen>& out) {
  if (!node.is_object() || !node.value("visible", true) || node.value("alpha", 1.0) <= 0.02) return;
  const std::string kind = node.value("kind", "");
  if (kind == "scrollView")
    if (auto b = box(node.value("bounds", Json()))) clip = intersect(clip, *b);
  if (kind == "text") {
    auto ink = box(node.value("ink", Json()));
    std::string text = node.value("text", "");
    if (ink && !text.empty() && !empty(intersect(*ink, clip)))
      out.push_back({*ink, text, node.value("font", "") == "fontawesome-webfont.ttf", layer});
    if (node.value("ellipsized", false) && ink) out.push_back({*ink, "\x01" + text, false, layer});
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const Json& c : *it) collect(c, clip, layer, out);
}

// Each child of a scene's view, and each overlay, is a layer of its own.
// A scene's view that holds one group is that group's layers.
void collectLayers(const Json& root, const Bounds& screen, int& layer, std::vector<Seen>& out) {
  const Json* node = &root;
  while (node->is_object() && node->contains("children") && (*node)["children"].size() == 1 &&
         (*node)["children"][0].value("kind", "") == "group")
    node = &(*node)["children"][0];
  auto it = node->find("children");
  if (!node->is_object() || it == node->end() || !it->is_array()) return;
  for (const Json& c : *it) collect(c, screen, layer++, out);
}

}  // namespace

std::vector<Mark> visualChecks(const Json& dump, double width, double height) {
  std::vector<Seen> texts;
  const Bounds screen{0, 0, width, height};
  int layer = 0;
  if (dump.contains("scenes"))
    for (const Json& s : dump["scenes"])
      if (s.value("current", false)) collectLayers(s.value("tree", Json()), screen, layer, texts);
  if (dump.contains("overlays"))
    for (const Json& o : dump["overlays"]) collect(o, screen, layer++, texts);

  std::vector<Mark> marks;
  std::vector<const Seen*> shown;
  for (const Seen& t : texts) {
    if (t.text.rfind("\x01", 0) == 0) {
      marks.push_back(
          {"shortened", t.ink, t.text.substr(1), "the text is shortened to fit its room"});
      continue;
    }
    shown.push_back(&t);
    if (t.ink.xMin < -1 || t.ink.xMax > width + 1)
      marks.push_back({"leaves", t.ink, t.text, "the text runs off the screen"});
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const Seen& a = *shown[i];
      const Seen& b = *shown[j];
      if (a.layer != b.layer || a.text == b.text || a.glyph || b.glyph) continue;
      Bounds both = intersect(a.ink, b.ink);
      if (both.xMax - both.xMin > 1 && both.yMax - both.yMin > 1)
        marks.push_back({"overlaps", both, a.text + " / " + b.text, "two texts overlap"});
    }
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
