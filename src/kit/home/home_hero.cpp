/*
 * Builds the hero as two things over one rectangle, an invisible tap area and a picture request.
 * The cursor is read before anything is placed and set once at the end, so a section built
 * afterwards starts below the hero.
 */
#include "kit/home/home_hero.h"

#include "app/globals.h"
#include "kit/common/values.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::win {

std::shared_ptr<Group> homeHero(const Json& doc, TapListener listener) {
  Globals& g = globals();
  double w = rt().device().contentWidth;
  double ww = number(doc, "ww"), hh = number(doc, "hh");
  double h = sizeRule(ww, hh, w);
  double top = g.yhome;
  auto group = makeGroup();
  group->name = "homeHero";

  auto area = group->addRect(w / 2, top + h / 2, w, h);
  // Hidden yet still hit-tested, so taps land even while no picture is shown.
  area->visible = false;
  area->hitTestableWhenHidden = true;
  area->name = "hero";
  area->set("idx", 0);
  area->set("tipo", "H");
  area->set("nr", member(doc, "nr"));
  area->set("url", member(doc, "surl"));
  if (listener) area->onTap = listener;

  // The overlays of kind "H" read the title and the head line; the rest of the document stays out.
  Json item = {
      {"nr", member(doc, "nr")}, {"descrip", text(doc, "descrip")}, {"head", text(doc, "head")}};
  Picture p{.file = text(doc, "img"),
            .ww = ww,
            .hh = hh,
            .centre = {w / 2, top + h / 2},
            .group = group,
            .idx = 0,
            .item = std::move(item),
            .kind = std::string(1, 'H'),
            .listener = listener};
  if (h > 0) requestPicture(std::move(p), Completion::Net);

  // `top` is not part of the sum: this is the hero's bottom only when the cursor came in at
  // bheight + soffset.
  g.yhome = h + g.bheight + g.soffset;
  return group;
}

}  // namespace korva::win
