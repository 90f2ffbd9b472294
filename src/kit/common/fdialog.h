// What fdialog.cpp offers: `fdialog`.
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

}  // namespace korva::win
