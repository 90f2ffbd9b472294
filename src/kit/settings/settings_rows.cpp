/*
 * Builds the settings list in one pass, moving a single centre line `y` down through headings and
 * rows. Each control is an image with an invisible, larger target above it, both carrying the
 * row's `idx` so that a tap can be matched to its images. On the way the pass records in globals
 * where the stars stand.
 */
#include "kit/settings/settings_rows.h"

#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"

namespace korva::win {

namespace {

constexpr double kRow = 64;

std::shared_ptr<Image> image(Group& g, const char* file, double x, double y, double w, double h,
                             int idx, const char* name) {
  auto i = g.addImage(file, BaseDir::Resource, w, h);
  i->x = x;
  i->y = y;
  i->set("idx", idx);
  i->name = name;
  return i;
}

std::shared_ptr<Rect> target(Group& g, double x, double y, int idx, const char* name,
                             const TapListener& listener) {
  auto t = g.addRect(x, y, 60, 60);
  t->fill = Paint::none();  // it only takes the taps
  t->set("idx", idx);
  t->name = name;
  t->onTap = listener;
  return t;
}

}  // namespace

std::shared_ptr<Group> config(const Json& list, TapListener onSwitch, TapListener onStar) {
  Globals& g = globals();
  auto group = makeGroup();
  group->name = "config";
  if (!list.is_array()) return group;
  double w = rows::contentWidth();
  double y = 32;
  bool starSeen = false;
  std::string previous;
  // Headings depend on neighbouring rows only, so a `grupo` that returns later gets a second
  // heading. The first heading is centred at 32, its first row at 96 and the next row at 160.
  for (std::size_t i = 0; i < list.size(); ++i) {
    int idx = static_cast<int>(i) + 1;
    const Json& row = list[i];
    std::string grupo = text(row, "grupo");
    if (i == 0 || grupo != previous) {
      rows::left(*group, grupo, 20, y, 0, style::kHeadingSize, fonts::kBold)->name = "heading";
      y += kRow;
    }
    previous = grupo;
    rows::band(*group, y, kRow, style::kRowGrey)->name = "row";

    bool starred = text(row, "tipo") != "B";
    bool lit = number(row, "onoff2") == 1;
    // The image is added even for a row without a star, at alpha 0.
    auto star = image(*group, lit ? kStarOn : kStarOff, 22, y, 30, 30, idx, "starImage");
    star->alpha = !starred ? 0 : lit ? 1 : kStarOffAlpha;
    if (starred) {
      // Must directly follow the star image: the child count is that image's position from 1 only
      // until the target is added. With several lit rows the last one wins.
      if (lit) g.starIDX = static_cast<int>(group->numChildren());
      target(*group, 22, y, idx, "star", onStar);
      if (!starSeen) g.ystar = y;
      starSeen = true;
    }

    auto logo = group->addImage(teamLogo(64, text(row, "ioc")), BaseDir::Resource, 40, 40);
    logo->x = 72;
    logo->y = y;
    logo->name = "logo";
    // The name ends 64 short of the right edge, just clear of the switch target, which begins at w
    // - 61.
    rows::left(*group, text(row, "descrip"), 112, y, std::max(1.0, w - 112 - 64), style::kCellSize)
        ->setMaxLines(2);

    bool on = number(row, "onoff") == 1;
    image(*group, on ? kSwitchOn : kSwitchOff, w - 31, y, 42, 26, idx, "switchImage");
    target(*group, w - 31, y, idx, "switch", onSwitch);
    rows::hairline(*group, y + kRow / 2);
    y += kRow;
  }
  return group;
}

}  // namespace korva::win
