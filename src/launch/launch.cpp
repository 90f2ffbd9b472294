/*
 * Turns the command line into a running app and an exit code. Tool words such as "lint" or
 * "gallery" are handed off first; otherwise the options and the whole script are parsed, a demo
 * league is served if no service was given, and `makeHost` builds a headless or a window host. On
 * that host the screens are registered, the app is started and a script runner takes over.
 * `runGalleryJob` takes the same path with fixed options and takes shots instead of running a
 * script. The demo server and the push inbox are created before the host and outlive it, because
 * the host uses them.
 */
#include "launch/launch.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/config.h"
#include "app/globals.h"
#include "app/main.h"
#include "backend/net/curl_http_client.h"
#include "backend/net/tcp_prober.h"
#include "demo_server.h"
#include "driver/headless_host.h"
#include "driver/runner.h"
#include "driver/script.h"
#include "launch/options.h"
#include "platform/device_profiles.h"
#include "platform/json_read.h"
#ifdef KORVA_HAVE_DESKTOP
#include "launch/window_host.h"
#endif
#include "app/push_inbox.h"
#include "screens/routes.h"
#include "tools/gallery.h"
#include "tools/lint.h"
#include "tools/push.h"

namespace korva::driver {
namespace {

namespace fs = std::filesystem;

// Headless, a transfer that has not finished within this real time fails.
constexpr int kHeadlessNetTimeoutMs = 10000;
// Headless without a script: a few frames, enough for start-up to have run.
constexpr int kIdleFrames = 5;

// Goes up from the running program through /proc: /usr/bin/korva with "res" gives
// /usr/share/korva/res. If the link cannot be read the result is empty, and `firstExistingDir`
// falls back to the built folder.
std::string installedDir(const char* leaf) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return (exe.parent_path().parent_path() / "share" / "korva" / leaf).string();
}

// An installed korva (PREFIX/bin) reads PREFIX/share/korva; one in the build tree has no such
// folder beside it and reads the folders it was built with. The installed layout comes first, so
// that a package built on this machine never reads the build tree it came from.
std::string firstExistingDir(const char* built, const char* leaf) {
  // With an error code `is_directory` does not throw; a folder that cannot be examined counts as
  // absent. The built path is returned without a check.
  std::error_code ec;
  std::string installed = installedDir(leaf);
  if (!installed.empty() && fs::is_directory(installed, ec)) return installed;
  return built;
}

// False means that the file could not be opened, and `out` is then unchanged. An empty file
// succeeds with an empty text.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buf;
  buf << in.rdbuf();
  out = buf.str();
  return true;
}

// Null when the settings give no target to probe; both kinds of host receive that null as it is.
std::shared_ptr<Prober> makeProber(const Settings& settings) {
  auto target = probeTarget(settings);
  if (!target) return nullptr;
  return std::make_shared<TcpProber>(target->host, target->port);
}

// Throws when a window is asked for in a build without one, so both callers wrap the call in a
// try. `inbox` may be null and plays no part in a headless host.
std::unique_ptr<Host> makeHost(const DriverOptions& o, const Settings& settings, PushInbox* inbox) {
  const AppConfig config = appConfig(settings);
  if (o.headless) {
    HeadlessConfig c;
    c.device = o.device;
    c.scale = o.scale;
    c.simulator = settings.simulator;
    c.today = o.todayDate;
    // Without a seed a headless run uses 1, so that runs repeat; the window host is handed the
    // empty optional instead.
    c.seed = o.seed.value_or(1);
    c.dataDir = o.dataDir;
    c.resourceDir = defaultResourceDir();
    CurlHttpClient::Options net;
    net.connectTimeoutMs = kHeadlessNetTimeoutMs;
    net.totalTimeoutMs = kHeadlessNetTimeoutMs;
    c.http = std::make_shared<CurlHttpClient>(net);
    c.prober = makeProber(settings);
    c.frameLog = o.frameLog;
    c.imageVariants = config.imageVariants;
    return std::make_unique<HeadlessHost>(std::move(c));
  }
#ifdef KORVA_HAVE_DESKTOP
  WindowConfig c;
  // Without --device the display decides (a phone's display its closest profile).
  c.desktop.device = o.deviceChosen ? o.device : "";
  c.desktop.scale = o.scale;  // 0: the display's
  // `getenv` returns null for an unset variable, so the pointer is tested before a string is made
  // of it. Values other than "1" leave the setting off.
  const char* scriptTouch = std::getenv("KORVA_SCRIPT_TOUCH");
  c.scriptTouch = scriptTouch && std::string(scriptTouch) == "1";
  c.desktop.dataDir = o.dataDir;
  c.desktop.resourceDir = defaultResourceDir();
  c.desktop.simulator = settings.simulator;
  c.desktop.title = config.displayName;
  c.desktop.applicationId = config.applicationId;
  c.desktop.imageVariants = config.imageVariants;
  c.today = o.todayDate;
  c.seed = o.seed;
  c.http = std::make_shared<CurlHttpClient>();
  c.prober = makeProber(settings);
  // The callback holds a plain pointer, so the inbox must outlive the host. `korvaMain` ensures
  // this by declaring it first, as locals are destroyed in reverse order.
  if (inbox) c.pushes = [inbox] { return inbox->take(); };
  c.frameLog = o.frameLog;
  c.pagesBeforeShots = o.pagesBeforeShots;
  return std::make_unique<WindowHost>(std::move(c));
#else
  throw std::runtime_error("this build has no window: run with --headless");
#endif
}

}  // namespace

// Serves the job's own folder, takes its shots and writes the results as a JSON list if a result
// file is named. The exit code tells of a server, host or result file that failed; the shots' own
// results do not change it.
int runGalleryJob(const tools::GalleryJob& job, std::ostream& out, std::ostream& err,
                  const tools::ShotHooks& hooks) {
  DriverOptions o;
  // With the web engine the shots are taken in windows, each waiting for its pages.
  o.headless = !job.webEngine;
  o.pagesBeforeShots = job.webEngine;
  o.device = job.device;
  o.deviceChosen = true;
  o.scale = job.scale;
  o.today = job.today;
  o.todayDate = parseDate(job.today);
  o.seed = 1;
  demo::DemoServerOptions d;
  d.root = job.root.string();
  d.today = job.today;
  // Declared before `host`, so the server still answers while the host is being destroyed.
  demo::DemoServer server(d);
  if (!server.start()) {
    err << "korva gallery-worker: cannot serve " << d.root << '\n';
    return kExitFailure;
  }
  Settings settings = o.settings;
  settings.service = server.baseUrl();
  settings.sister = settings.service;
  std::unique_ptr<Host> host;
  try {
    host = makeHost(o, settings, nullptr);
  } catch (const std::exception& e) {
    err << "korva gallery-worker: " << e.what() << '\n';
    return kExitFailure;
  }
  screens::registerScreens(host->runtime().scenes(), settings);
  startApp(host->runtime(), settings, std::nullopt);
  auto results =
      tools::takeShots(*host, settings.service, job.shots, job.outDir, job.prefix, out, hooks);
  Json list = Json::array();
  for (const auto& r : results) list.push_back(tools::resultJson(r));
  std::string error;
  if (!job.resultFile.empty() && !writeJsonFile(job.resultFile, list, error)) {
    err << "korva gallery-worker: " << error << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

std::string defaultDemoRoot() {
  return firstExistingDir(KORVA_DEMO_DIR, "demo");
}
std::string defaultResourceDir() {
  return firstExistingDir(KORVA_RES_DIR, "res");
}

int korvaMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Taken before any other work, so that the first-frame time includes parsing, the demo server
  // and the building of the host.
  const auto started = std::chrono::steady_clock::now();
  // The editors' tools: a first word names one.
  if (!args.empty() && args[0] == "lint")
    return tools::lintMain({args.begin() + 1, args.end()}, out, err, defaultResourceDir());
  if (!args.empty() && args[0] == "push")
    return tools::pushMain({args.begin() + 1, args.end()}, out, err);
  if (!args.empty() && args[0] == "gallery")
    return tools::galleryMain({args.begin() + 1, args.end()}, out, err, defaultResourceDir());
  // The worker takes exactly one argument, the job file; with any other count the words go on to
  // the ordinary command line.
  if (args.size() == 2 && args[0] == "gallery-worker") {
    std::string text;
    // A file that cannot be read becomes a null value, so it ends in the same message as a job
    // that is not an object.
    Json job = readFile(args[1], text) ? parseJson(text) : Json();
    if (!job.is_object()) {
      err << "korva gallery-worker: cannot read the job " << args[1] << '\n';
      return kExitFailure;
    }
    return runGalleryJob(tools::jobFromJson(job), out, err);
  }
  DriverOptions o;
  std::string error;
  if (!parseCommandLine(args, o, error)) {
    err << "korva: " << error << '\n' << kUsage;
    return kExitBadScript;
  }
  if (o.help) {
    out << kUsage;
    return kExitOk;
  }

#ifdef KORVA_HAVE_DESKTOP
  // Before the demo league's server, the network and the window start their threads.
  if (!o.headless) desktop::prepareProcess();
#endif

  // The whole script is parsed before anything runs.
  ParsedScript script;
  if (!o.script.empty()) {
    std::string source;
    if (!readFile(o.script, source)) {
      err << "korva: cannot read the script " << o.script << '\n';
      return kExitFailure;
    }
    // A script with an error ends with `kExitBadScript`, as a bad command line does, while one
    // that cannot be read ends with `kExitFailure`.
    script = parseScript(source);
    if (script.error) {
      err << "korva: " << o.script << ":" << script.error->line << ": " << script.error->message
          << '\n';
      return kExitBadScript;
    }
  }

  Settings settings = o.settings;
  std::unique_ptr<demo::DemoServer> demoServer;
  // The demo league runs only when no service was given. Its address is known once it has started,
  // so `service` is filled in here, before the host and the screens read the settings; a `sister`
  // given by the user is kept.
  if (settings.service.empty()) {
    demo::DemoServerOptions d;
    d.root = o.demoRoot.empty() ? defaultDemoRoot() : o.demoRoot;
    d.today = o.today;
    demoServer = std::make_unique<demo::DemoServer>(d);
    if (!demoServer->start()) {
      err << "korva: cannot start the demo league on " << d.root << '\n';
      return kExitFailure;
    }
    settings.service = demoServer->baseUrl();
    if (settings.sister.empty()) settings.sister = settings.service;
  }

  // A window listens for the editors' pushes (korva push) in its data folder's runtime directory.
  std::unique_ptr<PushInbox> inbox;
  if (!o.headless) {
    // A failure here is reported but does not end the run: `inbox` stays null and the window opens
    // without pushes. An unknown device gives an empty platform name.
    try {
      auto profile = deviceProfile(o.device);
      inbox = std::make_unique<tools::PushInbox>(o.dataDir, profile ? profile->platformName : "");
    } catch (const std::exception& e) {
      err << "korva: pushes cannot reach this window: " << e.what() << '\n';
    }
  }

  std::unique_ptr<Host> host;
  try {
    host = makeHost(o, settings, inbox.get());
  } catch (const std::exception& e) {
    err << "korva: " << e.what() << '\n';
    return kExitFailure;
  }
  if (o.printFirstFrameTime)
    host->onFirstFrame([&out, started] {
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
      char line[64];
      std::snprintf(line, sizeof line, "first frame: %.1f ms\n", ms);
      out << line << std::flush;
    });

  screens::registerScreens(host->runtime().scenes(), settings);
  startApp(host->runtime(), settings, o.launchNotification);

  RunOptions run;
  run.baseUrl = settings.service;
  run.appName = appConfig(settings).displayName;
  // Read through a function, so the runner gets the globals as they are when it asks, not as they
  // are now.
  run.globals = [] { return globals().toJson(); };
  run.dumpAtExit = o.dumpAtExit;
  ScriptRunner runner(*host, run, err);
  if (!o.script.empty()) return runner.run(script.commands);
  // Without a script a headless run ends after the time of `kIdleFrames` frames; a window gets no
  // time limit.
  return runner.runIdle(o.headless ? ticksToMs(kIdleFrames * kTicksPerFrame)
                                   : std::numeric_limits<double>::infinity());
}

}  // namespace korva::driver
