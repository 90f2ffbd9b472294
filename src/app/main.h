// Start-up: runs once when the app is launched, before the first screen is created.
#pragma once

#include <optional>

#include "app/settings.h"
#include "platform/runtime.h"
#include "platform/types.h"

namespace korva {

// The scene that start-up moves to.
inline const std::string kHomeScene = "scene_HomeV2";

// Sets the defaults of globals, configures the service addresses, fills the device profile,
// shows the status bar, installs onNotification (handing it the launch notification, if any),
// copies the preferences of "prefs.json" into globals and moves to the home screen.
// Each step is noted in the runtime log as {"start": step}.
void startApp(Runtime& runtime, const Settings& settings,
              const std::optional<Json>& launchNotification);

}  // namespace korva
