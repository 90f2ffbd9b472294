// Push notifications by topic: the handler of notification events, the home screen's
// registration routine and the settings screen's topic switch. Platform choices follow the
// device profile in globals (isiOS, isAndroid).
#pragma once

#include <string>

#include "platform/types.h"

namespace korva {

// The default topic of every device.
inline const std::string kDefaultTopic = "KRV1";

// Handler of notification events: "remoteRegistration" carries out the pending topic action
// (iOS) and stores the token; "remote" reads the notification number into notif of globals.
// Other types are ignored.
void onNotification(const Json& event);

// Registration, run by the home screen once its document is laid out: the first run (per
// "notify.json") subscribes to the default topic; later runs on iOS only refresh the token.
void fnotifyUser();

// Switches a topic "ON" or "OFF" at the user's request (any other value does nothing).
void fsetTopic(const std::string& code, const std::string& onOff);

// The text that a remote notification is searched in: "Notification: " + type + two line
// breaks, then the event's fields flattened with the prefix "### " (the fields stop at about
// 1 MiB of text; an event nested deeper than kMaxJsonDepth gives only the first line).
std::string flattenNotification(const Json& event);

}  // namespace korva
