// Runs a parsed script on a host, command by command. Input of a line is queued and reaches
// the app at the start of the next frame; only `wait` and `drag` let frames run.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/dump.h"
#include "driver/host.h"
#include "driver/script.h"

namespace korva::driver {

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // a shot or dump could not be written, a bad setup
inline constexpr int kExitBadScript = 2;  // a bad script line or command line
inline constexpr int kExitNotFound = 3;   // tap-text found no such text, alert-button no button

struct RunOptions {
  std::string baseUrl;            // the content service, named once at the top of a dump
  std::function<Json()> globals;  // the app's shared state for dumps; none = {}
  std::string dumpAtExit;         // a final dump when the run ends; "" = none
  std::string appName = "KORVA";  // what the system's notification banner names
};

class ScriptRunner {
 public:
  ScriptRunner(Host& host, RunOptions options, std::ostream& err);

  // Runs the commands until the last, `quit`, or the app's exit. Returns the exit code.
  int run(const std::vector<Command>& commands);
  // Without a script: frames for `ms` (infinity in a window: until it closes or the app exits).
  int runIdle(double ms);

  Json dump() const;

 private:
  Host& host_;
  RunOptions options_;
  std::ostream& err_;

  enum class Step { Next, Stop, Fail, NotFound };
  Step execute(const Command& c);
  // A drag; with `lift` false the finger stays down where it ended (until `lift`).
  Step drag(const Command& c, bool lift = true);
  int finish(int code);
  std::optional<Point> held_;  // where a finger held by drag-hold is
};

}  // namespace korva::driver
