#include "app/loadsave.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/globals.h"
#include "platform/file_checks.h"
#include "platform/json_read.h"
#include "platform/runtime.h"

namespace korva::loadsave {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxName = 128;

bool validDir(BaseDir d) {
  return d == BaseDir::Documents || d == BaseDir::Caches || d == BaseDir::Resource ||
         d == BaseDir::Temporary;
}

bool plainName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName || name[0] == '.') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

// Unsigned overflow wraps, so the result depends only on the bytes. It names files on disk: with
// other constants, files saved earlier would no longer be found.
std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// ".jpg" of ".../x.jpg": 1 to 8 letters or digits after the last dot of the last component,
// that dot not being the component's first character.
std::string plainExtension(const std::string& name) {
  // Cutting to the last component first keeps a folder's dot out: "a.b/c" gives "", while
  // "a/b.tar.gz" gives ".gz".
  std::size_t slash = name.find_last_of("/\\");
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  std::size_t dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string ext = last.substr(dot + 1);
  if (ext.empty() || ext.size() > 8) return "";
  for (unsigned char c : ext)
    if (!std::isalnum(c)) return "";
  return "." + ext;
}

// "" when the directory does not exist on this platform (a backend without resources).
std::string fullPath(const std::string& fileName, BaseDir dir) {
  if (rt().dirs().path(dir).empty()) return "";
  return rt().path(safeFileName(fileName), dir);
}

}  // namespace

// A notify of 0 is what push.cpp takes for a first run, so a missing "notify.json" leads to
// registration; another value here would stop that.
Json defaultRecord() {
  return {{"notify", 0},  {"login", 0}, {"read", ""},   {"topics", ""}, {"ioc", "KRV1,"},
          {"fav", "ZEB"}, {"star", ""}, {"starNR", ""}, {"token", ""}};
}

std::string safeFileName(const std::string& name) {
  if (plainName(name)) return name;
  char hex[17];
  // Zero padding keeps the digits at 16, which with the terminator fill hex exactly. "a/b.jpg"
  // becomes "safe-", the digits and ".jpg".
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(name)));
  return "safe-" + std::string(hex) + plainExtension(name);
}

std::string pathFor(const std::string& fileName, BaseDir dir) {
  if (!validDir(dir)) throw InvalidLocation("Attempted to load a table from an invalid location");
  return fullPath(fileName, dir);
}

bool fileExists(const std::string& fileName, BaseDir dir) {
  std::string path = pathFor(fileName, dir);
  // A file whose write is on its way exists already.
  if (!path.empty() && rt().writer().pending(path)) return true;
  return isReadableFile(path);
}

bool saveTable(const Json& table, const std::string& fileName, std::optional<BaseDir> dir) {
  BaseDir d = dir.value_or(DocumentsDirectory);
  if (!validDir(d)) throw InvalidLocation("Attempted to save a table to an invalid location");
  std::string target = fullPath(fileName, d);
  // Files shipped with the app are read-only.
  if (target.empty() || d == ResourceDirectory) return false;
  // Under a temporary name beside the target, flushed to the disk, then renamed over it; in a
  // window on the writer's own thread, so that the frame does not wait for the disk.
  if (!rt().writer().write(target, table.dump(-1, ' ', false, Json::error_handler_t::replace)))
    return false;
  rt().log("file", {{"path", target}, {"by", "saveTable"}});
  return true;
}

Json loadTable(const std::string& fileName, std::optional<BaseDir> dir) {
  BaseDir d = dir.value_or(DocumentsDirectory);
  if (!validDir(d)) throw InvalidLocation("Attempted to load a table from an invalid location");
  std::string path = fullPath(fileName, d);
  if (path.empty()) return defaultRecord();
  // A write still on its way is what the file holds.
  std::optional<std::string> bytes = rt().writer().pending(path);
  if (!bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return defaultRecord();
    std::stringstream buf;
    buf << in.rdbuf();
    bytes = buf.str();
  }
  Json decoded = parseJson(*bytes);
  if (decoded.is_discarded()) return defaultRecord();
  return decoded;
}

bool loadJSON(const std::string& url, Listener listener, const FetchOptions& options) {
  auto offlineNow = std::make_shared<bool>(false);
  auto answered = [url, listener = std::move(listener), options, offlineNow](bool online) {
    if (options.wanted && !options.wanted()) return;
    if (!online) {
      *offlineNow = true;
      if (!options.quiet) {
        globals().alert();
        globals().fload(false);
      }
      if (options.offline) options.offline();
      return;
    }
    auto called = std::make_shared<bool>(false);
    rt().httpGetJson(url, [listener, called](const HttpResponse& event) {
      if (*called) return;
      *called = true;
      if (listener) listener(event);
    });
  };
  globals().isOnlineThen(std::move(answered));
  return !*offlineNow;
}

bool loadJSON(const std::string& url, Listener listener, bool quiet) {
  return loadJSON(url, std::move(listener), FetchOptions{.quiet = quiet});
}

}  // namespace korva::loadsave
