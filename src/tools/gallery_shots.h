// Takes the gallery's shots on a running headless app: follows each shot's steps, lets the
// screen settle, saves the PNG and reads the checks and the requests of that screen from a dump.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/host.h"
#include "tools/gallery_plan.h"

namespace korva::tools {

struct ShotResult {
  std::string id, title, group, scene;  // scene: the one the shot shows
  std::string png;                      // file name, relative to the output folder
  Json requests = Json::array();        // [{"path", "query"}] asked while reaching the shot
  Json marks = Json::array();           // visual checks (gallery_checks.h)
  std::string error;                    // why there is no shot
};

Json resultJson(const ShotResult& r);
ShotResult resultFromJson(const Json& j);

struct ShotHooks {
  std::function<void(const Shot& shot)> starting;  // before the shot's steps
  std::function<void(const ShotResult& result, const Json& dump)> taken;
};

// Runs the shots in order on `host` (the app started, on its home screen). PNGs go to
// `outDir`/`prefix` + id + ".png"; one line "shot ID" per shot goes to `progress`.
std::vector<ShotResult> takeShots(driver::Host& host, const std::string& baseUrl,
                                  const std::vector<Shot>& shots, const std::string& outDir,
                                  const std::string& prefix, std::ostream& progress,
                                  const ShotHooks& hooks = {});

}  // namespace korva::tools
