// What destroy.cpp offers: `destroy`.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// Removes the children of a group one at a time, the first each time, until none is left.
// False (and nothing done) for an object that is no group or a group already removed.
bool destroy(DisplayObject* obj);

}  // namespace korva::win
