// Small shared pieces: the toast, a fill by colour index, the emptying of a group, and the two
// references into the home menu's "EN VIVO" entry.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace korva::win {

// A toast: a full-width band 88 high (grey 0.7) centred on the screen with `text` in white on
// one line. It is inserted into `parent` one screen height below its place, rises in 1000 ms
// with a bouncing ease-out and, 2500 ms after it was shown, drops out of sight in 400 ms.
// It stays in `parent` afterwards. Returns the toast's group.
std::shared_ptr<Group> fdialog(Group& parent, const std::string& text);

// Fills the object with colour `index` (from 1) of acolor of globals.
void color(DisplayObject& obj, int index);

// Removes the children of a group one at a time, the first each time, until none is left.
// False (and nothing done) for an object that is no group or a group already removed.
bool destroy(DisplayObject* obj);

// The label and the icon of the side menu's "EN VIVO" entry, stored by the home menu builder
// when it draws that entry; empty handles before the menu is built.
// They live in the app context.
std::weak_ptr<DisplayObject>& live();
std::weak_ptr<DisplayObject>& liveIcon();

}  // namespace korva::win
