// Checks of the texts a dump shows on one screen: no visible text leaves the screen, and no two
// visible texts overlap. A text's extent is its `ink` (the box of its laid-out lines). A row is
// the smallest tappable object (or one with tap fields) under the middle of a text; texts under
// none are rows of their own. Within one row, lines may touch within their leading and a text
// may lie on a copy of itself (its shadow). Texts are compared with the texts of the same
// space only: one scroll view's content (checked whole, not only the part scrolled into view,
// and across the screen's width only), or one layer of the screen outside scroll views (checked
// against the whole screen), since a layer may cover another. The tours check every screen with
// it; the editors' gallery marks what it finds on its shots.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace korva::driver {

struct TextFault {
  enum Kind { Leaves, Overlaps } kind;
  std::string scene;
  std::string text;
  Bounds ink;
  std::string other;  // Overlaps: the other text and its extent
  Bounds otherInk;
  // "scene_Ticket: "…" leaves the screen at [x0 y0 x1 y1]", "… overlaps …".
  std::string line() const;
};

// The faults of the current scene of a dump, and of the stage's overlays. Texts wholly off the
// screen (parked out of sight, or in a menu slid away) are not on screen and are not looked at.
std::vector<TextFault> textFaultsOf(const Json& dump);
// The same as readable lines.
std::vector<std::string> textFaults(const Json& dump);

}  // namespace korva::driver
