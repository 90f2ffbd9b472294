/*
 * Turns a push payload into a banner laid over the app and hands the payload on to the app.
 * receivePush picks the fallback number, pushBannerContent chooses the texts, and showSystemBanner
 * builds the group and starts its timer. No variable here records the current banner: it is looked
 * up among the stage's children each time, so the stage is the only shared state. A tap, the timer
 * or a newer banner takes it down.
 */
#include "platform/system_banner.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/runtime.h"

namespace korva {

namespace {

constexpr double kMargin = 8, kPadding = 12, kRadius = 14;

// The banner's group keeps the timer that hides it.
class Banner : public Group {
 public:
  // 0 means no timer is set; the id counter in Timers starts at 1.
  TimerId timer = 0;
};

// The banner shown now: a group of the stage.
std::shared_ptr<Banner> shownBanner(Runtime& rt) {
  // Only the stage's direct children are searched, and the type identifies the banner, not its
  // name.
  for (const auto& child : rt.stage().children())
    if (auto banner = std::dynamic_pointer_cast<Banner>(child)) return banner;
  return nullptr;
}

void hide(Runtime& rt) {
  if (auto banner = shownBanner(rt)) {
    if (banner->timer) rt.timers().cancel(banner->timer);
    banner->remove();
  }
}

// Follows the keys one object at a time without copying the document. A missing key, or a value
// that is not an object while keys remain, gives "".
std::string textAt(const Json& j, std::initializer_list<const char*> path) {
  const Json* v = &j;
  for (const char* key : path) {
    if (!v->is_object()) return "";
    auto it = v->find(key);
    if (it == v->end()) return "";
    v = &*it;
  }
  // Objects, arrays, booleans and null count as no text.
  return v->is_string() || v->is_number() ? jsonText(*v) : "";
}

// The order of the paths is their precedence; an empty string found on one path lets the next be
// tried.
std::string firstOf(const Json& j,
                    std::initializer_list<std::initializer_list<const char*>> paths) {
  for (auto path : paths)
    if (std::string s = textAt(j, path); !s.empty()) return s;
  return "";
}

}  // namespace

SystemBannerContent pushBannerContent(const Json& p, const std::string& app,
                                      const std::string& number) {
  SystemBannerContent c;
  c.app = app;
  // A dotted name is one flat key, not a path: only separate list items descend into nested
  // objects.
  c.title = firstOf(p, {{"title"},
                        {"gcm.notification.title"},
                        {"notification", "title"},
                        {"data", "title"},
                        {"aps", "alert", "title"}});
  // "alert" itself comes last because it may be a plain string; when it is an object, that path
  // gives "".
  c.text = firstOf(p, {{"body"},
                       {"message"},
                       {"gcm.notification.body"},
                       {"notification", "body"},
                       {"data", "body"},
                       {"data", "message"},
                       {"aps", "alert", "body"},
                       {"aps", "alert"}});
  // A payload with a title alone keeps its empty text. With neither, number "123" gives
  // "Notificación 123".
  if (c.title.empty() && c.text.empty())
    c.text = number.empty() ? "Notificación" : "Notificación " + number;
  return c;
}

bool systemBannerShown(Runtime& rt) {
  return shownBanner(rt) != nullptr;
}

void showSystemBanner(Runtime& rt, const SystemBannerContent& content,
                      std::function<void()> onTap) {
  // Removing the old banner first keeps at most one on the stage, which shownBanner relies on, as
  // it returns the first it finds.
  hide(rt);
  const DeviceInfo& device = rt.device();
  // A content width of 320 gives a banner of 304 and texts of 280.
  const double width = std::max(120.0, device.contentWidth - 2 * kMargin);
  const double textWidth = width - 2 * kPadding;

  auto group = std::make_shared<Banner>();
  rt.stage().insert(group);
  group->name = kSystemBannerName;
  group->x = kMargin;
  group->y = device.statusBarHeight + 4;
  // The height of 10 is provisional; the real one is set once the texts have been measured.
  auto background = group->addRoundedRect(0, 0, width, 10, kRadius);
  background->anchorX = 0;
  background->anchorY = 0;
  background->fill = Color{0.97, 0.97, 0.97, 1};
  background->strokeColor = Color{0, 0, 0, 0.12};
  background->strokeWidth = 1;

  double y = kPadding;
  auto line = [&](const std::string& text, const std::string& font, double size, int lines,
                  Color colour) {
    // An empty text takes no height, so the lines below move up.
    if (text.empty()) return;
    TextOptions o;
    o.text = text;
    o.x = kPadding;
    o.y = y;
    o.width = textWidth;
    o.font = font;
    o.fontSize = size;
    o.maxLines = lines;
    auto t = group->addText(o);
    t->anchorX = 0;
    t->anchorY = 0;
    t->fill = colour;
    y += t->height() + 3;
  };
  line(content.app, fonts::kRegular, 12, 1, Color{0.42, 0.42, 0.45, 1});
  line(content.title, fonts::kBold, 15, 1, Color{0.05, 0.05, 0.05, 1});
  line(content.text, fonts::kRegular, 14, 2, Color{0.12, 0.12, 0.12, 1});
  // Takes off the gap after the last line. Text heights of 14, 18 and 34 bring y to 87, so the
  // height is 96.
  background->setHeight(y - 3 + kPadding);

  // The whole banner answers a tap, its texts included.
  std::weak_ptr<Banner> weak = group;
  // Held as a plain pointer, so the runtime must outlive the banner's handlers.
  Runtime* runtime = &rt;
  background->onTap = [runtime, weak, onTap](TapEvent&) {
    if (!alive(weak)) return false;
    // Hiding comes before onTap, so a banner that onTap shows is not removed by this same tap.
    hide(*runtime);
    if (onTap) onTap();
    return true;
  };
  for (const auto& child : group->children())
    if (child != background) child->onTap = background->onTap;

  group->timer = rt.timers().after(kSystemBannerMs, [weak] {
    if (auto g = alive(weak)) g->remove();
  });
}

void receivePush(Runtime& rt, const Json& event, const std::string& app, bool previewOnly) {
  // The banner's fallback names the number the device's platform reads (iOS from the fourth
  // character of gcm.notification.custom, Android all of jjparam).
  const bool iOS = rt.device().platformName == "ios";
  std::string number = textAt(event, {iOS ? "gcm.notification.custom" : "jjparam"});
  // "abc123" gives "123"; three characters or fewer give no number.
  if (iOS) number = number.size() > 3 ? number.substr(3) : "";
  Runtime* runtime = &rt;
  // The number is cut to 32 bytes, and the handler keeps its own copy of the event because a tap
  // comes after this call has returned.
  showSystemBanner(rt, pushBannerContent(event, app, number.substr(0, 32)),
                   [runtime, event, previewOnly] {
                     if (previewOnly) {
                       runtime->log("push", {{"banner", "tapped"}, {"previewOnly", true}});
                       return;
                     }
                     runtime->log("push", {{"banner", "tapped"}});
                     runtime->deliverNotification(event);
                   });
  if (previewOnly)
    rt.log("push", {{"banner", "shown"}, {"previewOnly", true}});
  else
    rt.deliverNotification(event);
}

}  // namespace korva
