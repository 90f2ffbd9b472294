// The phone's own notification banner: what the system shows at the top of the screen when a
// push notification arrives while the app runs. The platform draws it over the app, in the
// stage's display tree (so the window, the dumps and the shots all show it), for a few seconds;
// a tap on it hides it and runs what the system does for a tapped notification.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

namespace korva {

class Runtime;

struct SystemBannerContent {
  std::string app;    // the app's name, as the system shows it
  std::string title;  // the notification's title ("" = none)
  std::string text;   // its text ("" = none)
};

// The name of the banner's group in the stage (dumps show it among the overlays).
inline constexpr const char* kSystemBannerName = "system-notification";
// How long the banner stays when nobody taps it.
inline constexpr double kSystemBannerMs = 5000;

// Shows the banner, replacing one still shown; `onTap` runs after a tap has hidden it.
void showSystemBanner(Runtime& rt, const SystemBannerContent& content, std::function<void()> onTap);
// Whether a banner is shown now.
bool systemBannerShown(Runtime& rt);

// The banner's texts for a push payload: its title and text from the keys the push services
// use (title/body at the top, under "notification", "data" or "aps"/"alert"), or, with none,
// the notification number `number`.
SystemBannerContent pushBannerContent(const Json& payload, const std::string& app,
                                      const std::string& number);

// A push notification arriving while the app runs, as the phone's system takes it: the banner
// shows, and the event goes to the app's notification handler (Runtime::deliverNotification)
// at once; a tap on the banner hands it over again, as the system does for a tapped
// notification. With `previewOnly` the banner shows and the app hears nothing of it, on arrival
// or on a tap. `app` is the name the banner shows.
void receivePush(Runtime& rt, const Json& event, const std::string& app, bool previewOnly);

}  // namespace korva
