/*
 * Looks the index up in globals and replaces the object's whole fill.
 */
#include "app/globals.h"
#include "kit/chrome.h"

namespace korva::win {

void color(DisplayObject& obj, int index) {
  obj.fill = Color{globals().acolorAt(index)};
}

}  // namespace korva::win
