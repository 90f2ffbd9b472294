/*
 * Lays out the social strip in four equal columns, each an undrawn tap area with a faint icon
 * centred on it, and hands the taps to one shared listener, which can tell the buttons apart by
 * `idx`.
 */
#include "kit/home/home_social.h"

#include <array>

#include "app/globals.h"
#include "kit/home/home_feed.h"
#include "platform/runtime.h"

namespace korva::win {

std::shared_ptr<Group> homeSocial(TapListener listener) {
  double w = rt().device().contentWidth;
  double top = globals().yhome;
  auto group = makeGroup();
  group->name = "homeSocial";

  auto band = group->addRect(w / 2, top + kHomeSocialHeight / 2, w, kHomeSocialHeight);
  band->fill = Paint::gradient({0, 0, 0, 0.8}, {0, 0, 0, 0}, "down");
  band->name = "socialBand";

  static const std::array<const char*, 4> kIcons{"twitter.png", "facebook.png", "instagram.png",
                                                 "youtube.png"};
  double column = w / 4;
  for (int i = 0; i < 4; ++i) {
    // At a width of 320 a column is 80, so the centres fall at 40, 120, 200 and 280.
    double cx = column * i + column / 2;
    double cy = top + 64;
    auto button = group->addRect(cx, cy, std::max(0.0, column - 10), 64);
    // Hidden so that only the icon shows; the next line keeps it open to taps.
    button->visible = false;
    button->hitTestableWhenHidden = true;
    button->name = "social";
    button->set("tipo", "S");
    button->set("idx", i + 1);
    if (listener) button->onTap = listener;
    auto icon = group->addImage(kIcons[static_cast<std::size_t>(i)], BaseDir::Resource, 34, 34);
    icon->x = cx;
    icon->y = cy;
    icon->alpha = 0.2;
  }
  return group;
}

}  // namespace korva::win
