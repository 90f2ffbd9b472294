// What live.cpp offers: `live`, `liveIcon`.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// The label and the icon of the side menu's "EN VIVO" entry, stored by the home menu builder
// when it draws that entry; empty handles before the menu is built.
// They live in the app context.
std::weak_ptr<DisplayObject>& live();
std::weak_ptr<DisplayObject>& liveIcon();

}  // namespace korva::win
