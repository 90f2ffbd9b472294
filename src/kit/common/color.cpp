/*
 * Paints an object from the shared palette, read at call time.
 */
#include "kit/common/color.h"

#include "app/globals.h"

namespace korva::win {

void color(DisplayObject& obj, int index) {
  obj.fill = Color{globals().acolorAt(index)};
}

}  // namespace korva::win
