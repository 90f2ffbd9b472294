/*
 * Turns the state of a running app into one JSON document and writes such documents to disk.
 * `makeDump` reads the runtime, walks each scene view twice, once for the visible live marks and
 * once for the full object tree, and sorts the flat log into groups. Nothing here changes the
 * runtime. Numbers such as times, bounds and alpha are rounded, and several optional keys are left
 * out when they have nothing to say, which keeps dumps short and easy to compare.
 */
#include "driver/dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/dump_values.h"

namespace korva::driver {
namespace {

using dumps::round2;
double round3(double v) {
  // Adding 0.0 turns a negative zero into a plain one: -0.0004 rounds to -0.0, which would
  // otherwise be printed with its sign.
  return std::round(v * 1000) / 1000 + 0.0;
}

std::string hexColor(const Color& c) {
  // Clamping first keeps each channel within two hex digits, so the longest result, `#rrggbbaa`,
  // fills the buffer exactly with its terminator. A channel of 0.5 gives 127.5, rounded to 128, or
  // `80`.
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char buf[10];
  // Opacity is judged after rounding, so an alpha of 0.999 also gets the short form without alpha
  // digits.
  if (byte(c.a) == 255)
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  else
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

const char* dirName(BaseDir d) {
  switch (d) {
    case BaseDir::Documents:
      return "documents";
    case BaseDir::Caches:
      return "caches";
    case BaseDir::Resource:
      return "resource";
    case BaseDir::Temporary:
      return "temporary";
  }
  return "resource";
}

Json paintJson(const Paint& p) {
  switch (p.kind) {
    case Paint::Kind::None:
      return nullptr;
    case Paint::Kind::Solid:
      return hexColor(p.color);
    case Paint::Kind::Gradient:
      return Json{{"gradient", {hexColor(p.color), hexColor(p.color2)}},
                  {"direction", p.direction}};
    case Paint::Kind::Image: {
      Json j{{"image", p.image}};
      // The resource directory is the unwritten default; a reader of the dump takes a missing
      // `dir` as that.
      if (p.imageDir != BaseDir::Resource) j["dir"] = dirName(p.imageDir);
      return j;
    }
  }
  return nullptr;
}

double screenRotation(const DisplayObject& obj) {
  double r = obj.rotation;
  for (const Group* p = obj.parent(); p; p = p->parent()) r += p->rotation;
  // `fmod` keeps the sign of the sum, hence the shift below: 350 plus a parent's 20 gives 10, and
  // -30 gives 330.
  r = std::fmod(r, 360.0);
  return round2(r < 0 ? r + 360 : r);
}

// The runtime's log kinds and their groups in a dump, in the dump's order.
struct LogGroup {
  const char* kind;
  const char* group;
};
constexpr LogGroup kLogGroups[] = {
    {"request", "requests"},    {"scene", "scenes"}, {"key", "keys"},     {"alert", "alerts"},
    {"open", "opens"},          {"share", "shares"}, {"video", "videos"}, {"push", "push"},
    {"analytics", "analytics"}, {"file", "files"},   {"note", "notes"}};

const char* pluralOf(const std::string& kind) {
  for (const auto& g : kLogGroups)
    if (kind == g.kind) return g.group;
  return nullptr;
}

// Puts the entry's own fields beside its time. Data that is not an object goes under `data`, and
// null data leaves the time alone. A field named `t` would replace the entry's time.
Json stamped(const LogEntry& e) {
  Json j{{"t", round2(e.timeMs)}};
  if (e.data.is_object())
    for (auto it = e.data.begin(); it != e.data.end(); ++it) j[it.key()] = it.value();
  else if (!e.data.is_null())
    j["data"] = e.data;
  return j;
}

Json requestEntry(const LogEntry& e, const std::string& baseUrl) {
  Json j{{"t", round2(e.timeMs)}};
  std::string url = e.data.value("url", "");
  if (!baseUrl.empty() && url.rfind(baseUrl, 0) == 0) {
    std::string rest = url.substr(baseUrl.size());
    std::size_t q = rest.find('?');
    // Without a question mark `q` is npos, and `substr` then takes the whole rest as the path.
    j["path"] = rest.substr(0, q);
    j["query"] = q == std::string::npos ? "" : rest.substr(q + 1);
  } else {
    j["url"] = url;
  }
  for (auto it = e.data.begin(); it != e.data.end(); ++it)
    if (it.key() != "url") j[it.key()] = it.value();
  return j;
}

}  // namespace

// The live marks that show under `root`: the game each marks and its screen box.
void collectLiveMarks(const DisplayObject& obj, Json& out) {
  // Returning here drops the whole subtree, since children of a hidden group do not show either.
  // Parents of the starting object are not looked at.
  if (!obj.visible) return;
  if (obj.name == "liveMark") {
    Bounds b = obj.worldBounds();
    out.push_back({{"nr", obj.field("nr")},
                   {"bounds", {round2(b.xMin), round2(b.yMin), round2(b.xMax), round2(b.yMax)}}});
    // A mark's own children are not searched, so marks nested inside it are not listed.
    return;
  }
  if (obj.kind() == ObjectKind::Group || obj.kind() == ObjectKind::ScrollView)
    for (const auto& c : static_cast<const Group&>(obj).children()) collectLiveMarks(*c, out);
}

Json liveMarks(const DisplayObject& root) {
  Json out = Json::array();
  collectLiveMarks(root, out);
  return out;
}

// Describes an object and, for groups and scroll views, everything below it by recursion. Hidden
// objects are included with `visible` false, unlike in the live mark list.
Json objectTree(const DisplayObject& obj) {
  Bounds b = obj.worldBounds();
  Json j{{"kind", kindName(obj.kind())}};
  if (!obj.name.empty()) j["name"] = obj.name;
  j["bounds"] = {round2(b.xMin), round2(b.yMin), round2(b.xMax), round2(b.yMax)};
  j["rotation"] = screenRotation(obj);
  j["alpha"] = round3(obj.effectiveAlpha());
  j["visible"] = obj.effectivelyVisible();
  if (obj.kind() == ObjectKind::Text) {
    const auto& t = static_cast<const Text&>(obj);
    j["text"] = t.text();
    j["font"] = t.font();
    j["fontSize"] = t.fontSize();
    Bounds ink = t.worldInk();
    j["ink"] = {round2(ink.xMin), round2(ink.yMin), round2(ink.xMax), round2(ink.yMax)};
    if (t.ellipsized()) j["ellipsized"] = true;
  }
  if (obj.kind() == ObjectKind::Image) {
    const auto& im = static_cast<const Image&>(obj);
    j["image"] = im.file;
    if (im.baseDir != BaseDir::Resource) j["dir"] = dirName(im.baseDir);
    if (im.hasTint) j["tint"] = hexColor(im.tint);
  }
  // A scroll view's fill is its background.
  const Paint& paint = obj.kind() == ObjectKind::ScrollView
                           ? static_cast<const ScrollView&>(obj).background
                           : obj.fill;
  // A paint of kind None comes back as null and gets no `fill` key.
  if (Json fill = paintJson(paint); !fill.is_null()) j["fill"] = std::move(fill);
  if (obj.kind() == ObjectKind::Line) j["stroke"] = hexColor(obj.strokeColor);
  if (!obj.fields.empty()) j["fields"] = obj.fields;
  if (obj.onTap) j["tap"] = true;
  if (obj.kind() == ObjectKind::ScrollView) {
    const auto& s = static_cast<const ScrollView&>(obj);
    Point p = s.contentPosition();
    j["scrollHeight"] = round2(s.scrollHeight());
    j["content"] = {round2(p.x), round2(p.y)};
  }
  if (obj.kind() == ObjectKind::Group || obj.kind() == ObjectKind::ScrollView) {
    const auto& g = static_cast<const Group&>(obj);
    Json children = Json::array();
    // Children are listed front to back, so the last child comes first. Testing before the
    // decrement lets the unsigned index end at 0 without wrapping: three children are visited as
    // 2, 1, 0, and an empty group not at all.
    for (std::size_t i = g.numChildren(); i-- > 0;) children.push_back(objectTree(*g.child(i)));
    j["children"] = std::move(children);
  }
  return j;
}

Json groupedLogs(const std::deque<LogEntry>& log, const std::string& baseUrl) {
  Json out = Json::object();
  // Each known group exists even when nothing was logged for it, so readers find an empty array
  // instead of a missing key.
  for (const auto& g : kLogGroups) out[g.group] = Json::array();
  std::map<int, std::size_t> alertIndex;  // alert id -> position in "alerts"
  for (const auto& e : log) {
    if (e.kind == "request") {
      out["requests"].push_back(requestEntry(e, baseUrl));
      continue;
    }
    // A press is logged as a second alert entry with the same id. It is folded into the entry that
    // showed the alert, so one alert stays one item. If no earlier entry has that id, the press
    // falls through and is listed by itself.
    if (e.kind == "alert" && e.data.contains("pressed")) {
      auto it = alertIndex.find(e.data.value("id", 0));
      if (it != alertIndex.end()) {
        Json& shown = out["alerts"][it->second];
        shown["pressed"] = e.data["pressed"];
        shown["index"] = e.data.value("index", 0);
        shown["pressedT"] = round2(e.timeMs);
        continue;
      }
    }
    // The size must be read before the push below, because it is the position the new entry is
    // about to take. If an id comes again, later presses go to the newer entry.
    if (e.kind == "alert") alertIndex[e.data.value("id", 0)] = out["alerts"].size();
    const char* key = pluralOf(e.kind);
    // A kind missing from the table is filed under its own name; `push_back` turns the null that
    // `[]` creates there into an array.
    out[key ? key : e.kind].push_back(stamped(e));
  }
  return out;
}

Json makeDump(Runtime& rt, const DumpContext& context) {
  Json d = Json::object();
  d["timeMs"] = round2(rt.nowMs());
  d["frame"] = rt.frameNumber();
  d["baseUrl"] = context.baseUrl;
  const DeviceInfo& dev = rt.device();
  d["device"] = {{"profile", dev.profile},      {"platform", dev.platformName},
                 {"model", dev.model},          {"simulator", dev.isSimulator},
                 {"width", dev.contentWidth},   {"height", dev.contentHeight},
                 {"pixelScale", dev.pixelScale}};
  SceneManager& sm = rt.scenes();
  d["scene"] = {{"current", sm.current()},
                {"previous", sm.previous()},
                {"transitioning", sm.isTransitioning()}};
  d["globals"] = context.globals;

  // Scene views in the scene layer, front to back.
  Json scenes = Json::array();
  const Group& layer = sm.layer();
  auto names = sm.loadedNames();
  for (std::size_t i = layer.numChildren(); i-- > 0;) {
    const auto& view = layer.child(i);
    std::string name = view->name;
    Scene* scene = nullptr;
    // The loaded scene is found by comparing view groups, not names, and its registered name then
    // replaces the view's. A view that matches no loaded scene keeps its own name and gets no
    // facts.
    for (const auto& n : names)
      if (Scene* s = sm.get(n); s && s->viewGroup() == view) name = n, scene = s;
    Json entry = {{"name", name}, {"current", name == sm.current()}};
    if (scene)
      for (const auto& [key, value] : scene->facts.items()) entry[key] = value;
    // Written after the facts, so a fact called `liveMarks` or `tree` cannot replace these,
    // whereas one called `name` or `current` does replace the value above.
    entry["liveMarks"] = liveMarks(*view);
    entry["tree"] = objectTree(*view);
    scenes.push_back(std::move(entry));
  }
  d["scenes"] = std::move(scenes);
  // Whatever the stage holds besides the scenes (drawn over them when in front).
  Json overlays = Json::array();
  const Group& stage = rt.stage();
  for (std::size_t i = stage.numChildren(); i-- > 0;)
    if (stage.child(i) != sm.layerGroup()) overlays.push_back(objectTree(*stage.child(i)));
  d["overlays"] = std::move(overlays);

  // Web pages over the scenes, oldest (drawn first) first.
  Json pages = Json::array();
  if (rt.services().webViews)
    for (const auto& view : rt.services().webViews->views()) pages.push_back(view->describe());
  d["webViews"] = std::move(pages);

  d["activityIndicator"] = rt.activityIndicator();
  d["statusBar"] = {{"shown", rt.statusBar().shown},
                    {"style", rt.statusBar().style},
                    {"height", rt.statusBarHeight()}};
  if (const Alert* a = rt.openAlert())
    d["alert"] = {
        {"id", a->id}, {"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
  else
    d["alert"] = nullptr;
  d["logs"] = groupedLogs(rt.logEntries(), context.baseUrl);
  if (rt.callLog().dropped() > 0) d["logsDropped"] = rt.callLog().dropped();
  return d;
}

bool writeJsonFile(const std::string& file, const Json& doc, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  // The replace handler substitutes invalid UTF-8 in strings; the default handler would throw and
  // no dump would be written.
  out << doc.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
  // caught by the check below.
  out.close();
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace korva::driver
