// The in-app notifications of the home document, as the home screen calls them.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// Shows the notifications of the home document (`anot`, with `aopen`, `head`, `hnr`, `aweb`)
// in `layer`, the home screen's notification layer: the banners that drop in under the status
// bar, or the automatic opening of a lone entry. The home screen calls it once, after its feed
// is built, when `anot` has at least one entry.
void notifications(const Json& homeDocument, const std::shared_ptr<Group>& layer);

}  // namespace korva::win
