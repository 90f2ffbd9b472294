// The korva executable's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/services.h"
#include "platform/types.h"

namespace korva::driver {

struct DriverOptions {
  bool headless = false;
  Settings settings;              // --service, --sister, --probe, --simulator, --config
  std::string dataDir;            // --data
  std::string device = "ios";     // --device
  bool deviceChosen = false;      // --device was given (a window otherwise takes the display's)
  double scale = 0;               // --scale; 0 = the default (headless 2, a window what fits)
  bool pagesBeforeShots = false;  // (the gallery's windows) a shot waits for the pages to load
  std::string demoRoot;           // --demo-root; "" = the build's demo/ folder
  std::string today;              // --today YYYY-MM-DD; "" = the machine's date
  std::optional<LocalDate> todayDate;
  std::optional<std::uint32_t> seed;       // --seed; none = fixed headless, random in a window
  std::string dumpAtExit;                  // --dump-at-exit
  std::optional<Json> launchNotification;  // --launch-notification
  bool printFirstFrameTime = false;
  std::string frameLog;  // --frame-log FILE: one line of times a frame
  std::string script;    // --script
  bool help = false;     // --help
};

// Parses the arguments after the program name; false with the reason when one is bad.
// "--flag value" and "--flag=value" are both accepted.
bool parseCommandLine(const std::vector<std::string>& args, DriverOptions& out, std::string& error);

// "YYYY-MM-DD" as a date of the calendar; nothing when malformed.
std::optional<LocalDate> parseDate(const std::string& text);

extern const char* const kUsage;

}  // namespace korva::driver
