/*
 * Defines two shared weak references, which do not keep their display objects alive.
 */
#include "kit/chrome.h"

namespace korva::win {

std::weak_ptr<DisplayObject> live;
std::weak_ptr<DisplayObject> liveIcon;

}  // namespace korva::win
