// The korva executable's work, callable in-process: parse the command line and the script,
// start the embedded demo league when no service is named, build the headless or window
// services, start the app and run the script (or just the app).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/gallery.h"

namespace korva::driver {

// `args` are the arguments after the program name. Returns the exit code (see runner.h).
int korvaMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A gallery worker's run: the demo server on the job's folder, the app headless on the job's
// phone, the shots taken and their results written to the job's result file.
int runGalleryJob(const tools::GalleryJob& job, std::ostream& out, std::ostream& err,
                  const tools::ShotHooks& hooks = {});

// The demo league's folder and the generated resources: the build's own folders, else the
// ones installed next to the executable (../share/korva/demo and ../share/korva/res).
std::string defaultDemoRoot();
std::string defaultResourceDir();

}  // namespace korva::driver
