// What color.cpp offers: `color`.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// Fills the object with colour `index` (from 1) of acolor of globals.
void color(DisplayObject& obj, int index);

}  // namespace korva::win
