// The in-app notifications of the home document: dark banners that drop in from under the status
// bar and stack over the top of the home screen, and the opening of a notification by its type.
// The home screen's entry point, `notifications(homeDocument, layer)`, is declared in
// kit/home/home_notifications.h; these are the pieces it is made of.
#pragma once

#include <memory>
#include <string>

#include "kit/home/home_notifications.h"
#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The banners of `anot`, one group per entry in list order, every group at the top edge of the
// screen. Each holds: the banner (full width + 2, dark grey at 0.96, its top edge at 0, `idx`
// the entry's position from 1 and `isOpen` 1), a separator at its bottom, the `title` in white
// (20 from the left, 10 from the top) and the `descrip` in light grey (32 from the top), both
// wrapped at the content width - 55; the grey close mark "cancel.png" centred 15 from the right
// edge; and the invisible close target, 64 wide and the banner's height - 10 high, centred 32
// from the right edge (`idx`, `isOpen` 0). The banner is as high as its two texts + 20 when
// they measure 54 or more together, else 74. Taps on the banner and its close target go to
// `listener`.
std::shared_ptr<Group> notifications(const Json& anot, TapListener listener);

// Opens a notification entry: writes its marker file (`read` = 1), sets `notifHead` of globals to
// its `title` and hands its `type` and `url` to `opener`.
void openNotification(const Json& entry, const NotificationOpener& opener);

}  // namespace korva::win
