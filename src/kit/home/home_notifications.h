// The in-app notifications of the home document, as the home screen calls them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// What opening a notification does by its `type`, given its `url` as the parameter (the route
// table's notification table, handed in by the home screen).
using NotificationOpener = std::function<void(const std::string& type, const std::string& param)>;

// Shows the notifications of the home document (`anot`, with `aopen`) in `layer`, the home
// screen's notification layer: the banners that drop in under the status bar, or the automatic
// opening of a lone entry. The home screen calls it once, after its feed is built, when `anot`
// has at least one entry.
void notifications(const Json& homeDocument, const std::shared_ptr<Group>& layer,
                   NotificationOpener opener);

}  // namespace korva::win
