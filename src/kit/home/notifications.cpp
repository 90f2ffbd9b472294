#include "kit/home/notifications.h"

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_notifications.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr Color kBannerGrey{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};
constexpr Color kDescripGrey{0.8, 0.8, 0.8, 1};
constexpr double kBannerAlpha = 0.96;
constexpr double kTitleSize = 16;
constexpr double kDescripSize = 14;
// A banner shows at most two lines of title and three of description, so that it never grows
// over the screen.
constexpr int kTitleLines = 2;
constexpr int kDescripLines = 3;
constexpr double kDescripTop = 32;
constexpr double kDescripGap = 3;  // below a title of more than one line

bool seen(const Json& entry) {
  return hasMarker(text(entry, "nr"));
}

void mark(const Json& entry, int read) {
  writeMarker(text(entry, "nr"), read);
}

void setSn(Json& entry, const char* value) {
  if (entry.is_object()) entry["sn"] = value;
}

std::shared_ptr<Text> bannerText(const std::string& s, double top, double size,
                                 const std::string& font, Color color, int maxLines) {
  auto t = makeText({.text = s,
                     .x = 20,
                     .y = top,
                     .width = rt().device().contentWidth - 55,
                     .font = font,
                     .fontSize = size,
                     .maxLines = maxLines});
  t->anchorX = 0;
  t->anchorY = 0;
  t->fill = color;
  return t;
}

// The banners on screen and what a tap on them changes.
class Stack : public std::enable_shared_from_this<Stack> {
 public:
  Stack(Json anot, NotificationOpener opener)
      : anot_(std::move(anot)), opener_(std::move(opener)) {}

  // Places the banners of `group` (one child group per entry): the unseen ones with `sn` "1"
  // drop in one below the other from `soffset` down, the others wait out of sight to the right.
  // Returns how many dropped in.
  int place(Group& group) {
    double w = rt().device().contentWidth;
    double y = globals().soffset;
    for (std::size_t i = 0; i < group.numChildren() && i < anot_.size(); ++i) {
      auto banner = std::static_pointer_cast<Group>(group.child(i));
      double height = banner->numChildren() ? banner->child(0)->height() : 0;
      banners_.push_back(banner);
      heights_.push_back(height);
      positions_.push_back(0);
      Json& entry = anot_[i];
      bool shown = text(entry, "sn") == "1";
      if (shown && !seen(entry)) {
        rt().tweens().to(banner, {.y = y, .time = 300, .delay = 300, .easing = Easing::InQuad});
        positions_.back() = y;
        y += height;
        ++count_;
      } else {
        banner->x = w + 100;
        if (shown) setSn(entry, "0");
      }
    }
    return count_;
  }

  void setCover(const std::shared_ptr<Rect>& cover) { cover_ = cover; }

  bool tap(const TapEvent& event) {
    if (guard_ || !event.target) return true;
    int i = integer(event.target->fields, "idx") - 1;
    if (i < 0 || static_cast<std::size_t>(i) >= banners_.size()) return true;
    Json& entry = anot_[static_cast<std::size_t>(i)];
    // A banner already dealt with (collapsed, or never shown) takes no second tap.
    if (text(entry, "sn") != "1") return true;
    guard_ = true;
    bool open = number(event.target->fields, "isOpen") == 1;
    setSn(entry, "0");
    mark(entry, open ? 1 : 0);
    collapse(static_cast<std::size_t>(i));
    --count_;
    closeGap(static_cast<std::size_t>(i));
    if (count_ == 0) hideCover();
    if (open)
      rt().timers().after(0, [entry, opener = opener_] { openNotification(entry, opener); });
    return true;
  }

 private:
  Json anot_;
  NotificationOpener opener_;
  std::vector<std::weak_ptr<Group>> banners_;
  std::vector<double> heights_, positions_;
  std::weak_ptr<Rect> cover_;
  int count_ = 0;
  bool guard_ = false;

  void collapse(std::size_t i) {
    auto banner = alive(banners_[i]);
    if (!banner) {
      guard_ = false;
      return;
    }
    // The guard lasts until the collapse has finished; the collapsed banner is then hidden, so
    // that no band of squashed text stays under the status bar.
    rt().tweens().to(banner, {.scaleY = 0.01,
                              .time = 200,
                              .delay = 5,
                              .easing = Easing::InOutQuad,
                              .onComplete = [weak = weak_from_this(), done = banners_[i]] {
                                if (auto b = done.lock()) b->visible = false;
                                if (auto s = weak.lock()) s->guard_ = false;
                              }});
  }

  // The later banners still shown move up, in list order, from the tapped banner's place.
  void closeGap(std::size_t tapped) {
    double y = positions_[tapped];
    for (std::size_t j = tapped + 1; j < banners_.size(); ++j) {
      if (text(anot_[j], "sn") != "1") continue;
      if (auto banner = alive(banners_[j])) {
        rt().tweens().cancelTarget(banner.get());
        rt().tweens().to(banner, {.y = y, .time = 200, .easing = Easing::InOutQuad});
      }
      positions_[j] = y;
      y += heights_[j];
    }
  }

  void hideCover() {
    if (auto cover = alive(cover_))
      rt().tweens().to(cover, {.y = -globals().soffset,
                               .alpha = 0.0,
                               .time = 150,
                               .delay = 205,
                               .easing = Easing::InOutQuad});
    rt().setStatusBar(true, "light");
  }
};

}  // namespace

std::shared_ptr<Group> notifications(const Json& anot, TapListener listener) {
  double w = rt().device().contentWidth;
  auto root = makeGroup();
  root->name = "notifications";
  if (!anot.is_array()) return root;
  int idx = 0;
  for (const Json& entry : anot) {
    ++idx;
    auto group = root->addGroup();
    group->name = "notification";
    auto title =
        bannerText(text(entry, "title"), 10, kTitleSize, fonts::kBold, style::kWhite, kTitleLines);
    // 32 from the top, or below a title that takes more room.
    double descripTop = std::max(kDescripTop, 10 + title->height() + kDescripGap);
    auto descrip = bannerText(text(entry, "descrip"), descripTop, kDescripSize, fonts::kRegular,
                              kDescripGrey, kDescripLines);
    double sum = title->height() + descrip->height();
    double height = sum + 10 >= 64 ? sum + 20 : 74;

    auto banner = group->addRect(w / 2, 0, w + 2, height);
    banner->anchorY = 0;
    banner->fill = kBannerGrey;
    banner->alpha = kBannerAlpha;
    banner->name = "banner";
    banner->set("idx", idx);
    banner->set("isOpen", 1);
    if (listener) banner->onTap = listener;
    rows::hairline(*group, height);
    group->insert(title);
    group->insert(descrip);
    auto cancel = group->addImage("cancel.png", BaseDir::Resource, 10, 10);
    cancel->x = w - 15;
    cancel->y = height / 2;
    cancel->setTint(style::kMidGrey);
    auto target = group->addRect(w - 32, height / 2, 64, height - 10);
    target->visible = false;
    target->hitTestableWhenHidden = true;
    target->name = "bannerClose";
    target->set("idx", idx);
    target->set("isOpen", 0);
    if (listener) target->onTap = listener;
  }
  return root;
}

void notifications(const Json& homeDocument, const std::shared_ptr<Group>& layer,
                   NotificationOpener opener) {
  const Json& anot = member(homeDocument, "anot");
  if (!layer || !anot.is_array() || anot.empty()) return;

  // A lone notification marked for automatic opening opens by itself, once, without a banner.
  if (anot.size() == 1 && text(homeDocument, "aopen") == "1") {
    const Json& entry = anot[0];
    if (!seen(entry))
      rt().timers().after(150, [entry, opener] { openNotification(entry, opener); });
    return;
  }

  rt().setStatusBar(false);
  auto stack = std::make_shared<Stack>(anot, std::move(opener));
  // The banners' listeners own the stack; it holds the banners only through weak handles.
  auto banners = notifications(anot, [stack](TapEvent& e) { return stack->tap(e); });
  int shown = stack->place(*banners);
  layer->insert(banners);

  double w = rt().device().contentWidth;
  double soffset = globals().soffset;
  auto cover = layer->addRect(w / 2, 0, w + 2, soffset);
  cover->anchorY = 0;
  cover->fill = kBannerGrey;
  cover->alpha = kBannerAlpha;
  cover->name = "statusCover";
  stack->setCover(cover);
  if (shown == 0) {
    cover->y = -100;
    rt().setStatusBar(true, "light");
  }
}

void openNotification(const Json& entry, const NotificationOpener& opener) {
  mark(entry, 1);
  globals().notifHead = text(entry, "title");
  if (opener) opener(text(entry, "type"), text(entry, "url"));
}

}  // namespace korva::win
