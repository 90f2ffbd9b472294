/*
 * Draws the side menu from one fixed table and later recolours or finds parts of what it drew. The
 * builder walks the table in order, so an entry's position decides both where its row stands and
 * the number its taps carry. The row of tipo "XXX" is remembered in shared state while it is
 * built; the recolouring works through that state and changes nothing until a menu exists.
 */
#include "kit/home/home_menu.h"

#include <algorithm>

#include "app/fa.h"
#include "app/globals.h"
#include "kit/common/live.h"
#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {
constexpr double kMenuFriction = 0.978;
constexpr double kMenuLabelSize = 16;
constexpr Color kMenuText{0.6, 0.6, 0.6, 1};
constexpr Color kMenuLine{1, 1, 1, 0.1};
}  // namespace

// Built on the first call and shared from then on, so the reference stays valid. A row carries its
// position and not the entry's own `idx`: for TWITTER the row says 10, and its social number 1 is
// found at `amenu()[10 - 1].idx`.
const std::vector<MenuEntry>& amenu() {
  static const std::vector<MenuEntry> entries{
      {"NOTICIAS", "NOT", 0, fa::newspaper},   {"VIDEOS", "VID", 0, fa::video2},
      {"CALENDARIO", "CAL3", 0, fa::calendar}, {"POSICIONES", "POS", 0, fa::fa_random},
      {"LIDERES", "LID", 0, fa::tropy},        {"EQUIPOS", "EQU", 0, fa::users},
      {"EN VIVO", "XXX", 0, fa::live},         {"TICKETS", "TIK", 0, fa::ticket},
      {"CONFIGURACION", "SET", 0, fa::gear},   {"TWITTER", "S", 1, fa::twitter},
      {"FACEBOOK", "S", 2, fa::facebook},      {"INSTAGRAM", "S", 3, fa::instagram},
      {"YOUTUBE", "S", 4, fa::youtube},
  };
  return entries;
}

Paint menuRowPaint() {
  return Paint::gradient({0, 0, 0, 1}, {0, 0, 0, 0.2}, "right");
}
// Differs from menuRowPaint only at the right end, which fades out fully instead of stopping at
// 0.2.
Paint menuRowRestPaint() {
  return Paint::gradient({0, 0, 0, 1}, {0, 0, 0, 0}, "right");
}
Paint menuRowHighlight() {
  return Paint::gradient({78 / 255.0, 17 / 255.0, 17 / 255.0, 1},
                         {78 / 255.0, 17 / 255.0, 17 / 255.0, 0}, "right");
}

std::shared_ptr<Group> homeMenu(TapListener listener) {
  const Globals& g = globals();
  const DeviceInfo& d = rt().device();
  double top = g.bheight + g.soffset;
  double w = g.wmenu;
  ScrollViewOptions o;
  o.left = 0;
  o.top = top;
  o.width = w;
  o.height = d.contentHeight - top;
  o.scrollWidth = w;
  // The rows' height, so that it scrolls no further than its last row.
  o.scrollHeight = std::max(o.height, kMenuRowHeight * static_cast<double>(amenu().size()));
  o.friction = kMenuFriction;
  o.horizontalScrollDisabled = true;
  o.background = Paint::none();
  auto scroll = makeScrollView(o);
  scroll->name = "menuScroll";

  const auto& entries = amenu();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& e = entries[i];
    // Rows are placed by their centre: the first at 32, the second at 96.
    double cy = kMenuRowHeight * static_cast<double>(i) + kMenuRowHeight / 2;
    Group& content = scroll->content();
    auto row = content.addRect(w / 2, cy, w, kMenuRowHeight);
    row->fill = menuRowPaint();
    row->name = "menuRow";
    row->set("idx", static_cast<int>(i + 1));
    row->set("tipo", e.tipo);
    if (listener) row->onTap = listener;

    auto glyph = content.addText({.text = e.glyph,
                                  .x = 34,
                                  .y = cy,
                                  .font = fonts::kIcons,
                                  .fontSize = style::kMenuGlyphSize,
                                  .align = TextAlign::Center});
    glyph->fill = kMenuText;
    auto label = content.addText(
        {.text = e.descrip, .x = 64, .y = cy, .font = fonts::kBold, .fontSize = kMenuLabelSize});
    label->anchorX = 0;
    label->fill = kMenuText;
    label->name = "menuLabel";
    // A hairline 2 above the row's bottom edge (the centre + 32), 22 short of the menu on either
    // side; the clamp keeps a menu narrower than 44 from giving a negative width.
    auto line = content.addRect(w / 2, cy + 30, std::max(0.0, w - 44), 1);
    line->fill = kMenuLine;
    // Matched by `tipo`, so the entry may move within the table; a second "XXX" entry would
    // replace the first here.
    if (e.tipo == "XXX") {
      live() = label;
      liveIcon() = glyph;
    }
  }
  auto group = makeGroup();
  group->name = "homeMenu";
  group->insert(scroll);
  return group;
}

void colourLive(bool isLive) {
  Color c = isLive ? Color{1, 0, 0, 1} : kMenuText;
  // The label and the glyph are checked separately, so one that is gone does not stop the other
  // from being coloured.
  if (auto label = alive(live())) label->fill = c;
  if (auto icon = alive(liveIcon())) icon->fill = c;
}

std::shared_ptr<ScrollView> menuScroll(const Group& menu) {
  // The count is tested before child 0 is read, and the kind before the cast, which does no check
  // of its own.
  if (menu.numChildren() == 0 || menu.child(0)->kind() != ObjectKind::ScrollView) return nullptr;
  return std::static_pointer_cast<ScrollView>(menu.child(0));
}

}  // namespace korva::win
