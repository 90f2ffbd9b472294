/*
 * Drives a running app through a list of shots and returns a ShotResult for each picture, failed
 * ones included. takeShots goes back to the home screen unless a shot continues the one before,
 * hands the steps to Runner, lets the screen settle, then saves the PNG and reads requests and
 * marks from a dump. Taps are only queued, so the host has to advance before the next step can
 * build on them. Once `ok` turns false, the shot's remaining steps and pages are skipped, while
 * the next shot starts anew.
 */
#include "tools/gallery_shots.h"

#include <algorithm>

#include "app/globals.h"
#include "app/service.h"
#include "driver/dump.h"
#include "driver/tap_text.h"
#include "platform/scroll_view.h"
#include "screens/routes.h"
#include "tools/gallery_checks.h"
#include "tools/json_values.h"

namespace korva::tools {

Json resultJson(const ShotResult& r) {
  return {{"id", r.id},   {"title", r.title},       {"group", r.group}, {"scene", r.scene},
          {"png", r.png}, {"requests", r.requests}, {"marks", r.marks}, {"error", r.error}};
}

ShotResult resultFromJson(const Json& j) {
  ShotResult r;
  r.id = json::text(j, "id");
  r.title = json::text(j, "title");
  r.group = json::text(j, "group");
  r.scene = json::text(j, "scene");
  r.png = json::text(j, "png");
  // Anything but an array is ignored and leaves the empty array that ShotResult starts with.
  if (json::at(j, "requests").is_array()) r.requests = j["requests"];
  if (json::at(j, "marks").is_array()) r.marks = j["marks"];
  r.error = json::text(j, "error");
  return r;
}

namespace {

// A few frames: enough for queued input to be handled.
constexpr double kInputMs = 50;

const screens::Route* routeNamed(const std::string& name) {
  for (const screens::Route& r : screens::routeTable())
    if (r.name == name) return &r;
  return nullptr;
}

screens::Target targetFrom(const Json& t) {
  screens::Target out;
  auto field = [&](const char* key, std::optional<std::string>& into) {
    // Only a text or a number fills a field. An absent key, a null or a boolean leaves it unset,
    // which stays distinct from an empty text.
    if (json::at(t, key).is_string() || json::at(t, key).is_number()) into = json::text(t, key);
  };
  field("url", out.url);
  field("title", out.title);
  field("surl", out.surl);
  field("nr", out.nr);
  field("team", out.team);
  field("IOCfilter", out.IOCfilter);
  field("IOCname", out.IOCname);
  return out;
}

// Every wanted field has to be present and equal, compared through jsonText rather than by JSON
// type; further fields of the object don't matter.
bool matches(const DisplayObject& o, const Json& fields) {
  if (!o.fields.is_object() || !fields.is_object()) return false;
  for (const auto& [key, value] : fields.items()) {
    auto it = o.fields.find(key);
    if (it == o.fields.end() || jsonText(*it) != jsonText(value)) return false;
  }
  return true;
}

bool isAncestor(const DisplayObject& a, const DisplayObject& of) {
  for (const Group* p = of.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

// The front-most object with those fields and a tap listener that a tap at its centre reaches.
std::optional<Point> tappable(Runtime& rt, const Json& fields) {
  std::optional<Point> found;
  const Bounds window{0, 0, rt.device().contentWidth, rt.device().contentHeight};
  std::function<void(const std::shared_ptr<DisplayObject>&)> walk =
      [&](const std::shared_ptr<DisplayObject>& o) {
        if (found) return;
        // A hidden object counts only when it is marked hitTestableWhenHidden, as the close marks
        // of the banners are; any other has to be visible with some alpha left.
        if (o->onTap && matches(*o, fields) &&
            (o->hitTestableWhenHidden || (o->effectivelyVisible() && o->effectiveAlpha() > 0))) {
          Bounds b = o->worldBounds();
          Point c{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
          // The front-most hit at the centre must be the object itself or something inside it. A
          // box from x 10 to 50 is probed at 30; if a panel covers that point, the walk goes on to
          // other objects.
          auto hits = rt.hitTest(c.x, c.y);
          if (window.contains(c.x, c.y) && b.width() >= 2 && b.height() >= 2 && !hits.empty() &&
              (hits.front().get() == o.get() || isAncestor(*o, *hits.front()))) {
            found = c;
            return;
          }
        }
        if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
          const auto& g = static_cast<const Group&>(*o);
          // From last to first, as later children lie in front. Hidden groups are entered too,
          // unlike in mainScroll, because a target inside may take hits while hidden.
          for (std::size_t i = g.numChildren(); i-- > 0;) walk(g.child(i));
        }
      };
  walk(rt.stageGroup());
  return found;
}

// The tallest visible scroll view of the current scene on screen: the screen's list (not a
// panel parked beside the screen).
std::shared_ptr<ScrollView> mainScroll(Runtime& rt) {
  Scene* scene = rt.scenes().currentScene();
  if (!scene) return nullptr;
  const double width = rt.device().contentWidth;
  std::shared_ptr<ScrollView> best;
  std::function<void(const std::shared_ptr<DisplayObject>&)> walk =
      [&](const std::shared_ptr<DisplayObject>& o) {
        if (!o->effectivelyVisible()) return;
        if (o->kind() == ObjectKind::ScrollView) {
          auto s = std::static_pointer_cast<ScrollView>(o);
          Bounds b = s->worldBounds();
          // One unit of slack at both edges: at a width of 320, a panel that starts at x 319 or
          // beyond, or ends at 1 or before, is off screen.
          bool onScreen = b.xMin < width - 1 && b.xMax > 1;
          if (onScreen && (!best || s->viewHeight() > best->viewHeight())) best = s;
        }
        if (o->kind() == ObjectKind::Group || o->kind() == ObjectKind::ScrollView) {
          const auto& g = static_cast<const Group&>(*o);
          for (std::size_t i = 0; i < g.numChildren(); ++i) walk(g.child(i));
        }
      };
  walk(scene->view().shared_from_this());
  return best;
}

// The title of the alert that a feed made for another version of the app brings.
constexpr const char* kUpdateAlertTitle = "KORVA";

// Carries out steps on the host, which has to outlive it. The keys of a step are tried in a fixed
// order and the first known one decides, so a step with both go and wait only moves.
class Runner {
 public:
  Runner(driver::Host& host, std::string baseUrl) : host_(host), baseUrl_(std::move(baseUrl)) {}

  // False with the reason when a step cannot be made.
  bool step(const Json& s, std::string& error) {
    Runtime& rt = host_.runtime();
    if (s.contains("go")) {
      const screens::Route* r = routeNamed(json::text(s, "go"));
      // The comma operator stores the reason and yields false. A false without a reason means that
      // the host stopped advancing, which takeShots reports as "the app ended".
      if (!r) return error = "no screen " + json::text(s, "go"), false;
      screens::go(r->name, targetFrom(json::at(s, "target")), Effect::None, 0);
      return advance(kInputMs);
    }
    if (s.contains("story")) {
      screens::go(screens::scene::Web,
                  {.url = service::storyUrl(json::text(s, "story")),
                   .title = "KORVA",
                   .surl = json::text(s, "surl")},
                  Effect::None, 0);
      return advance(kInputMs);
    }
    if (s.contains("tap")) {
      int times = std::max(1, static_cast<int>(json::number(s, "times")));
      for (int i = 0; i < times; ++i) {
        // Looked up anew for every tap, as the tap before may have moved, covered or removed the
        // object.
        auto at = tappable(rt, s["tap"]);
        if (!at) return error = "nothing to tap with the fields " + s["tap"].dump(), false;
        rt.queueTap(at->x, at->y);
        if (!advance(kInputMs)) return false;
      }
      return true;
    }
    if (s.contains("tapText")) {
      auto at = driver::findTapText(rt, json::text(s, "tapText"));
      if (!at) return error = "no text " + json::text(s, "tapText") + " on screen", false;
      rt.queueTap(at->x, at->y);
      return advance(kInputMs);
    }
    if (s.contains("closeBanners")) {
      // Each close mark is a hidden target with isOpen 0; the banners close one at a time.
      for (int i = 0; i < 20; ++i) {
        // Finding no mark is success, even in the first round. The cap of 20 ends the loop if a
        // mark stays tappable, and the 400 ms let a banner go before the next search.
        auto at = tappable(rt, {{"isOpen", 0}});
        if (!at) break;
        rt.queueTap(at->x, at->y);
        if (!advance(400)) return false;
      }
      return true;
    }
    if (s.contains("scrollTop")) {
      if (auto scroll = mainScroll(rt)) scroll->scrollTo(0, 0);
      return advance(kInputMs);
    }
    if (s.contains("wait")) return advance(json::number(s, "wait"));
    return error = "unknown step " + s.dump(), false;
  }

  // Zero or a negative time succeeds without touching the host, so a wait of 0 adds no frames.
  bool advance(double ms) { return ms <= 0 || host_.advance(ms, {}); }

  Json dump() {
    driver::DumpContext ctx;
    ctx.baseUrl = baseUrl_;
    ctx.globals = globals().toJson();
    return driver::makeDump(host_.runtime(), ctx);
  }

 private:
  driver::Host& host_;
  std::string baseUrl_;
};

// Keeps entries logged at or after `since` that have a path and are no downloads: with 5000, one
// at 4990 is dropped and one at 5000 kept. An entry without a time counts as 0.
Json requestsSince(const Json& dump, double since) {
  Json out = Json::array();
  const Json& logs = json::at(json::at(dump, "logs"), "requests");
  if (logs.is_array())
    for (const Json& r : logs)
      if (r.value("t", 0.0) >= since && r.contains("path") && !r.contains("download"))
        out.push_back({{"path", r["path"]}, {"query", r.value("query", "")}});
  return out;
}

}  // namespace

std::vector<ShotResult> takeShots(driver::Host& host, const std::string& baseUrl,
                                  const std::vector<Shot>& shots, const std::string& outDir,
                                  const std::string& prefix, std::ostream& progress,
                                  const ShotHooks& hooks) {
  Runner run(host, baseUrl);
  Runtime& rt = host.runtime();
  std::vector<ShotResult> results;
  const double w = rt.device().contentWidth, h = rt.device().contentHeight;
  Json previousRequests = Json::array();
  for (const Shot& shot : shots) {
    if (hooks.starting) hooks.starting(shot);
    const double since = rt.nowMs();
    std::string error;
    bool ok = true;
    // A shot of its own starts on the home screen with every other screen unloaded, so that
    // each one is made afresh from its document.
    if (!shot.continues) {
      if (rt.scenes().current() != std::string(screens::scene::HomeV2)) {
        screens::go(screens::scene::HomeV2, {}, Effect::None, 0);
        ok = run.advance(kInputMs);
      }
      for (const std::string& name : rt.scenes().loadedNames())
        if (name != std::string(screens::scene::HomeV2)) rt.scenes().remove(name);
      if (ok) ok = run.advance(kInputMs);
    }
    // The update alert belongs to its own shot: any other closes it wherever it comes up.
    auto closeUpdateAlert = [&] {
      if (shot.updateAlert) return;
      // Checked by title so that other alerts stay open. At most four presses, so an alert that
      // keeps coming back can't hold up the run.
      for (int i = 0; i < 4 && rt.openAlert() && rt.openAlert()->title == kUpdateAlertTitle; ++i)
        rt.pressAlertButton(1);
    };
    for (const Step& s : shot.steps) {
      closeUpdateAlert();
      if (ok) ok = run.step(s.spec, error);
    }
    if (ok) ok = run.advance(shot.settleMs);
    closeUpdateAlert();

    auto take = [&](const std::string& id, const std::string& title) {
      ShotResult r{id, title, shot.group, rt.scenes().current(), prefix + id + ".png"};
      std::string why;
      if (!ok) {
        r.error = error.empty() ? "the app ended" : error;
      } else if (!host.saveShot(outDir + "/" + r.png, why)) {
        r.error = why;
      }
      Json d = run.dump();
      r.requests = requestsSince(d, since);
      // A shot that goes on from another without asking anything shows that one's documents.
      if (r.requests.empty() && shot.continues) r.requests = previousRequests;
      // Updated on each take, so a chain of continued shots hands the same list on until one of
      // them asks for something.
      previousRequests = r.requests;
      r.marks = marksJson(visualChecks(d, w, h));
      if (hooks.taken) hooks.taken(r, d);
      progress << "shot " << id << std::endl;
      results.push_back(std::move(r));
    };
    take(shot.id, shot.title);
    // Further down the same screen, a screen at a time, until the end of its list.
    for (int page = 1; ok && page <= shot.pages; ++page) {
      auto scroll = mainScroll(rt);
      // contentY falls as the list moves up, down to minOffset at its end. With a view height of
      // 480, the first move goes from 0 to -380, which keeps 100 units of the previous page in
      // sight.
      if (!scroll || scroll->contentY() <= scroll->minOffset() + 1) break;
      scroll->scrollTo(scroll->contentY() - (scroll->viewHeight() - 100), 0);
      ok = run.advance(400);
      closeUpdateAlert();
      // The first page further down ends in -p2, as the shot itself is page one. `since` is
      // unchanged, so a page lists the requests made since the shot began.
      take(shot.id + "-p" + std::to_string(page + 1),
           shot.title + " (" + std::to_string(page + 1) + ")");
    }
  }
  return results;
}

}  // namespace korva::tools
