#include "app/globals.h"
#include "kit/chrome.h"

namespace korva::win {

void color(DisplayObject& obj, int index) { obj.setFillColor(globals().acolorAt(index)); }

}  // namespace korva::win
