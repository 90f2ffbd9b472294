// Push notifications by topic: the handler of notification events, the home screen's
// registration routine and the settings screen's topic switch. Platform choices follow the
// device profile in globals (isiOS, isAndroid).
#pragma once

#include <string>

#include "platform/types.h"

namespace korva {

// The default topic of every device.
inline const std::string kDefaultTopic = "KRV1";

// Handler of notification events: "remoteRegistration" carries out the pending topic actions
// (iOS) and stores the token; "remote" reads the notification number into notif of globals.
// Other types are ignored.
void onNotification(const Json& event);

// At start-up, before any notification event: on iOS the pending topic actions start with
// "add" of the default topic on the first run (per "notify.json"), and empty otherwise.
void startPush();

// Registration, run by the home screen once its document is laid out: the first run (per
// "notify.json") subscribes to the default topic; later runs on iOS only refresh the token.
void fnotifyUser();

// Switches a topic "ON" or "OFF" at the user's request (any other value does nothing). On iOS
// before the first registration event the action joins the pending list, carried out in order
// by that event.
void fsetTopic(const std::string& code, const std::string& onOff);

// The subscribed topics of `ioc` in globals: a text of entries, each followed by a comma
// ("KRV1,"). A code names a topic only when it is not empty and holds no comma.
bool isTopicCode(const std::string& code);
// Whether `code` is one of the entries (a whole entry, never part of one).
bool hasTopic(const std::string& topics, const std::string& code);
// The list with `code` and its comma appended (after a comma of its own when the list does not
// end with one); the list as it was for a code that names no topic.
std::string addTopic(const std::string& topics, const std::string& code);
// The list without any copy of the entry `code`; every other entry stays as it stood.
std::string removeTopic(const std::string& topics, const std::string& code);

// The text that a remote notification is searched in: "Notification: " + type + two line
// breaks, then the event's fields flattened with the prefix "### " (the fields stop at about
// 16 MiB of text; an event nested deeper than kMaxJsonDepth gives only the first line).
std::string flattenNotification(const Json& event);

// The notification number a remote notification gives on iOS (from the fourth character of the
// value of "gcm.notification.custom") or Android (the value of "jjparam"), up to 32 characters;
// "" when the event has no such key.
std::string notificationNumber(const Json& event, bool iOS);

}  // namespace korva
