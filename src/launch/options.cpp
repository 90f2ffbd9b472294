/*
 * Turns the argument list into DriverOptions in one pass from left to right, stopping at the first
 * bad argument with a message in `error`. Each argument is split into a key and perhaps an inline
 * value. Plain switches are then set in the loop, names in valueFlags go through applyValue, which
 * checks and converts them, and the remaining keys go to applyFlag, which works on `settings`.
 * Options are stored as they are met, so a failed parse leaves the earlier ones set.
 */
#include "launch/options.h"

#include <charconv>
#include <set>

#include "platform/device_profiles.h"
#include "platform/json_read.h"

namespace korva::driver {

const char* const kUsage =
    "usage: korva [--headless] [--service URL] [--sister URL] [--data DIR] [--device NAME]\n"
    "             [--scale N] [--config FILE] [--probe HOST[:PORT]] [--simulator]\n"
    "             [--demo-root DIR] [--today YYYY-MM-DD] [--seed N] [--dump-at-exit FILE]\n"
    "             [--launch-notification JSON] [--print-first-frame-time] [--script FILE]\n"
    "             [--frame-log FILE] [--refresh-seconds N]\n"
    "       korva lint DIR [--json] [--today YYYY-MM-DD] [--teams FILE]\n"
    "       korva push [--data DIR] [--preview-only] JSON\n"
    "       korva gallery DIR --out OUT [--today YYYY-MM-DD] [--jobs N] [--scale S] [--device D]\n";

namespace {

// A name added here also needs a branch in applyValue: without one its value is accepted and
// silently dropped.
const std::set<std::string>& valueFlags() {
  static const std::set<std::string> flags{
      "data",   "device",   "scale",        "demo-root",
      "today",  "seed",     "dump-at-exit", "launch-notification",
      "script", "frame-log"};
  return flags;
}

// Succeeds only when the whole text is one number: "12x" stops short of `end` and fails, as do a
// leading "+" or space. A minus sign is accepted, so callers check the range.
bool parseInt(const std::string& text, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool applyValue(DriverOptions& o, const std::string& key, const std::string& value,
                std::string& error) {
  if (value.empty()) {
    error = "--" + key + " needs a value";
    return false;
  }
  if (key == "data") {
    o.dataDir = value;
  } else if (key == "device") {
    if (!deviceProfile(value)) {
      error = "unknown device \"" + value + "\" (" + deviceProfileList() + ")";
      return false;
    }
    o.device = value;
    o.deviceChosen = true;
  } else if (key == "scale") {
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, o.scale);
    // The range test is negated so that NaN, which from_chars can read and which fails every
    // comparison, is refused too.
    if (value.empty() || ec != std::errc() || ptr != end || !(o.scale >= 0.5 && o.scale <= 8)) {
      error = "--scale: expected a number from 0.5 to 8, got \"" + value + "\"";
      return false;
    }
  } else if (key == "demo-root") {
    o.demoRoot = value;
  } else if (key == "today") {
    o.todayDate = parseDate(value);
    if (!o.todayDate) {
      error = "--today: expected YYYY-MM-DD, got \"" + value + "\"";
      return false;
    }
    o.today = value;
  } else if (key == "seed") {
    long long n = 0;
    // Checked in the wider type before the cast, which would otherwise wrap 4294967296 to 0.
    if (!parseInt(value, n) || n < 0 || n > 0xffffffffLL) {
      error = "--seed: expected a whole number from 0 to 4294967295, got \"" + value + "\"";
      return false;
    }
    o.seed = static_cast<std::uint32_t>(n);
  } else if (key == "dump-at-exit") {
    o.dumpAtExit = value;
  } else if (key == "launch-notification") {
    Json j = parseJson(value);
    if (j.is_discarded() || !j.is_object()) {
      error = "--launch-notification: expected a JSON object";
      return false;
    }
    o.launchNotification = std::move(j);
  } else if (key == "script") {
    o.script = value;
  } else if (key == "frame-log") {
    o.frameLog = value;
  }
  return true;
}

}  // namespace

std::optional<LocalDate> parseDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  long long y = 0, m = 0, d = 0;
  if (!parseInt(text.substr(0, 4), y) || !parseInt(text.substr(5, 2), m) ||
      !parseInt(text.substr(8, 2), d))
    return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (m < 1 || m > 12 || d < 1) return std::nullopt;
  // 2000 is a leap year and 1900 is not, so 1900-02-29 exceeds its 28 days and is refused.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int days = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d > days) return std::nullopt;
  return LocalDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

bool parseCommandLine(const std::vector<std::string>& args, DriverOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0 || arg.size() < 3) {
      error = "unexpected argument \"" + arg + "\"";
      return false;
    }
    std::size_t eq = arg.find('=');
    // Splits at the first '=' only: "--scale=2" gives "scale" and "2", and any later '=' stays in
    // the value.
    std::string key = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::optional<std::string> inlineValue;
    if (eq != std::string::npos) inlineValue = arg.substr(eq + 1);

    bool takesValue = valueFlags().count(key) > 0 || flagTakesValue(key);
    std::string value;
    if (takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, and steps past it so that the loop does
        // not read it as a flag.
        value = args[++i];
      } else {
        error = "--" + key + " needs a value";
        return false;
      }
    } else if (inlineValue && key != "simulator") {
      // "simulator" alone may come with or without a value, and never takes the next argument as
      // one.
      error = "--" + key + " takes no value";
      return false;
    }

    if (key == "headless") {
      o.headless = true;
    } else if (key == "print-first-frame-time") {
      o.printFirstFrameTime = true;
    } else if (key == "help") {
      o.help = true;
    } else if (valueFlags().count(key)) {
      if (!applyValue(o, key, value, error)) return false;
    } else {
      std::string why;
      // A bare "--simulator" arrives here with an empty value.
      if (!applyFlag(o.settings, "--" + key, takesValue ? value : inlineValue.value_or(""), &why)) {
        error = why.empty() ? "unknown flag --" + key : why;
        return false;
      }
    }
  }
  return true;
}

}  // namespace korva::driver
