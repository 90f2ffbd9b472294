#include "app/main.h"

#include <filesystem>

#include "app/context.h"
#include "app/globals.h"
#include "app/loadsave.h"
#include "app/push.h"
#include "app/service.h"
#include "platform/durable_file.h"

namespace korva {

namespace {

void note(Runtime& runtime, const char* step) {
  runtime.log("note", {{"start", step}});
}

// A preference as text: a text as it is, a number written out; anything else is "".
std::string prefText(const Json& prefs, const char* key) {
  auto it = prefs.find(key);
  if (it == prefs.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return it->dump();
  return "";
}

// Removes what a kill during a save or a download left behind: the app's own temporary files,
// written before this start, in the folders it writes to. Nothing else is touched.
void removeLeftovers(Runtime& runtime) {
  const auto start = std::filesystem::file_time_type::clock::now();
  std::size_t removed = 0;
  for (BaseDir dir : {BaseDir::Documents, BaseDir::Caches, BaseDir::Temporary})
    removed += removeStaleTemporaries(runtime.dirs().path(dir), start);
  if (removed > 0) runtime.log("note", {{"removedTemporaryFiles", removed}});
}

}  // namespace

void startApp(Runtime& runtime, const Settings& settings,
              const std::optional<Json>& launchNotification) {
  // The push facility and the shared state, with its defaults.
  removeLeftovers(runtime);
  resetAppContext();
  Globals& g = globals();
  service::configure(settings.service, settings.sister);
  note(runtime, "globals");
  // The app writes no console output of its own, so there is no print to silence here.

  runtime.setStatusBar(false);
  runtime.setStageBackground({0, 0, 0, 1});
  note(runtime, "statusBarHidden");

  const DeviceInfo& device = runtime.device();
  g.isSimulator = device.isSimulator || settings.simulator;
  g.isAndroid = device.platformName == "android";
  g.isiOS = device.platformName == "ios";
  g.platform = std::string(g.isAndroid ? "A" : "I");
  g.isColor = true;
  g.bg = 8;
  note(runtime, "deviceProfile");

  runtime.setStatusBar(true, "light");
  g.isStatus = true;
  g.soffset = runtime.statusBarHeight();
  g.soffset2 = g.soffset / 2;
  note(runtime, "statusBarShown");

  runtime.setStageBackground({1, 1, 1, 1});

  g.urlFotos = service::configured() ? service::urlFotos() : "";
  g.url = g.urlFotos;
  g.isReady = false;
  g.style = std::string("3");
  if (!service::configured())
    runtime.log("note", {{"service", "none"},
                         {"message",
                          "no content service is configured: every fetch takes the offline path"}});

  startPush();
  runtime.setNotificationListener(onNotification);
  note(runtime, "notificationListener");
  if (launchNotification) runtime.deliverNotification(*launchNotification);

  Json prefs = loadsave::loadTable("prefs.json");
  if (!prefs.is_object()) prefs = loadsave::defaultRecord();
  g.ioc = prefText(prefs, "ioc");
  g.fav = prefText(prefs, "fav");
  g.star = prefText(prefs, "star");
  g.starNR = prefText(prefs, "starNR");
  note(runtime, "prefs");

  runtime.scenes().moveTo(kHomeScene);
  note(runtime, "home");
}

}  // namespace korva
