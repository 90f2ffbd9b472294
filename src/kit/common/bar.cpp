/*
 * Builds the top bar as one group, hands back its title and upper-cases UTF-8 text. `bar` runs the
 * title through `upper` while building, and `barTitle` later finds the caption by its place, so
 * the first three children must keep their order. A text set afterwards through `barTitle` gets no
 * upper-casing here.
 */
#include "kit/common/bar.h"

#include "app/app.h"
#include "app/globals.h"
#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::win {

// Works byte by byte and never changes the length: "ñ" is C3 B1 and becomes C3 91, "Ñ". The second
// byte is skipped once handled. "ÿ" (C3 BF) stays as it is, since its capital lies outside this
// two-byte range.
std::string upper(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE lower case, except U+00F7 (division sign): the capital is 0x20 lower.
      auto d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      ++i;
    }
  }
  return out;
}

std::shared_ptr<Group> bar(const std::string& title, const std::string& icon,
                           TapListener listener) {
  const Globals& g = globals();
  double w = rt().device().contentWidth;
  // With a `soffset` of 20 the bar ends at 64 and its row is centred at 42, leaving the top 20 as
  // plain background.
  double bottom = 44 + g.soffset;
  double mid = 22 + g.soffset;
  auto group = makeGroup();
  group->name = "bar";

  auto background = group->addRect(w / 2, bottom / 2, w, bottom);
  background->fill = Color{style::kBarGrey};
  app::returnTrue(*background);

  auto back = group->addRect(22, mid, 44, 44);
  back->fill = Color{style::kBarGrey};
  back->name = "back";
  if (listener) back->onTap = std::move(listener);

  // One line between the back button and the bar's right end, shortened to fit.
  auto caption = group->addText({.text = upper(title),
                                 .x = w / 2,
                                 .y = mid,
                                 .width = std::max(1.0, w - 2 * 50),
                                 .font = fonts::kBold,
                                 .fontSize = style::kBarTitleSize,
                                 .align = TextAlign::Center,
                                 .maxLines = 1});
  caption->fill = Color{style::kWhite};
  caption->name = "title";

  auto divider = group->addLine(0, bottom, w, bottom);
  divider->strokeColor = style::kBarGrey;

  if (!icon.empty()) {
    auto glyph = group->addText({.text = icon,
                                 .x = 22,
                                 .y = mid,
                                 .font = fonts::kIcons,
                                 .fontSize = style::kBarGlyphSize,
                                 .align = TextAlign::Center});
    glyph->fill = Color{style::kWhite};
  }

  auto middle = group->addRect(w / 2, mid, 44, 44);
  middle->visible = false;
  app::returnTrue(*middle);
  return group;
}

// The pointer belongs to the group, so it is good only while the group keeps that child. The kind
// is checked before the cast because another group may hold something else in third place.
Text* barTitle(const Group& bar) {
  constexpr std::size_t kTitle = 2;  // after the background and the back target
  if (bar.numChildren() <= kTitle) return nullptr;
  DisplayObject* t = bar.child(kTitle).get();
  return t && t->kind() == ObjectKind::Text ? static_cast<Text*>(t) : nullptr;
}

}  // namespace korva::win
