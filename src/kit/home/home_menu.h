// The home screen's side menu: the table of its entries and the builder of its rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/scroll_view.h"

namespace korva::win {

struct MenuEntry {
  std::string descrip;  // the label
  std::string tipo;     // what the menu dispatch does
  int idx = 0;          // the social link's number (1 to 4) of the "S" rows, else 0
  std::string glyph;    // icon font glyph
};

// The menu table, in the order the rows are drawn.
const std::vector<MenuEntry>& amenu();

inline constexpr double kMenuRowHeight = 64;

// Row fills: the plain gradient drawn with the menu, the plain gradient a row gets back once the
// menu has closed after it was chosen, and the highlight of the chosen row.
Paint menuRowPaint();
Paint menuRowRestPaint();
Paint menuRowHighlight();

// The side menu: a scroll view from bheight + soffset to the bottom of the screen, `wmenu` of
// globals wide, scrolling as high as its rows (at least its own height), with one 64-high row per
// entry of `amenu` carrying the entry's row number (from 1) as `idx` and its `tipo`; taps on the
// rows go to `listener`. The returned group's only child is that scroll view. Drawing "EN VIVO"
// stores its label and glyph in `live` and `liveIcon`.
std::shared_ptr<Group> homeMenu(TapListener listener);

// Colours the label and glyph of "EN VIVO" pure red while `isLive`, in the menu's grey otherwise.
void colourLive(bool isLive);

// The menu's scroll view inside a group built by homeMenu; null for any other group.
std::shared_ptr<ScrollView> menuScroll(const Group& menu);

}  // namespace korva::win
