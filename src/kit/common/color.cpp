#include "app/globals.h"
#include "kit/common/shared_pieces.h"

namespace korva::win {

void color(DisplayObject& obj, int index) {
  obj.fill = Color{globals().acolorAt(index)};
}

}  // namespace korva::win
