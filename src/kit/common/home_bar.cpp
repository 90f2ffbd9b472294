/*
 * Builds the home screen's bar from `bheight` and `soffset`, layering a fading background, a
 * hidden menu target with its glyph, and the centred logo. The target is added before the glyph
 * and shares its centre, so the visible sign and the tappable square coincide.
 */
#include "kit/common/home_bar.h"

#include <cmath>

#include "app/app.h"
#include "app/fa.h"
#include "app/globals.h"
#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::win {

std::shared_ptr<Group> homeBar(const std::string&, const std::string&, TapListener listener, bool) {
  const Globals& g = globals();
  double w = rt().device().contentWidth;
  double bh = g.bheight;
  // With a `bheight` of 64 and a `soffset` of 20 the background ends at 128, while the row itself
  // is centred at 52.
  double bottom = bh + g.soffset + 44;
  double mid = bh / 2 + g.soffset;
  auto group = makeGroup();
  group->name = "homeBar";

  auto background = group->addRect(w / 2, bottom / 2, w, bottom);
  background->fill = Paint::gradient({0, 0, 0, 1}, {0, 0, 0, 0}, "down");
  app::returnTrue(*background);

  auto target = group->addRect(bh / 2, mid, bh, bh);
  target->visible = false;
  // The square is never drawn, so this flag is what lets it receive taps.
  target->hitTestableWhenHidden = true;
  target->name = "menu";
  if (listener) target->onTap = std::move(listener);

  auto glyph = group->addText({.text = fa::menu,
                               .x = bh / 2,
                               .y = mid,
                               .font = fonts::kIcons,
                               .fontSize = style::kMenuGlyphSize,
                               .align = TextAlign::Center});
  glyph->fill = Color{style::kWhite};

  // The logo's 165 x 256 proportions fitted to the bar height, less 6 each way: 93 x 58.
  double logoW = std::floor(256 * bh / 165) - 6;
  double logoH = bh - 6;
  auto logo = group->addImage("krv128.png", BaseDir::Resource, logoW, logoH);
  logo->x = w / 2;
  logo->y = mid - 4;
  return group;
}

}  // namespace korva::win
