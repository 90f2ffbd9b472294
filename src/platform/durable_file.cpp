/*
 * Writes a file so that its target name goes straight from the old content to the new.
 * prepareFileDurably puts the bytes under a temporary name and flushes them, replaceWithPrepared
 * renames that file over the target, and syncFolderOf then flushes the folder entry;
 * writeFileDurably runs the three in that order. The order matters: a rename ahead of the flush
 * could leave the target's name on unwritten data. The naming and recognising functions share one
 * pattern, which lets removeStaleTemporaries find what an interrupted write left.
 */
#include "platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace korva {

namespace fs = std::filesystem;

namespace {

// Lowercase only, as "%x" prints it. An empty string passes, so the caller has to fix the length
// first.
bool isHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// NAME.part-XXXXXXXXXXXXXXXX with a name before it.
bool endsInPartSuffix(std::string_view name) {
  constexpr std::string_view kPart = ".part-";
  constexpr std::size_t kDigits = 16;
  // The suffix takes 6 + 16 = 22 characters, so a name needs at least 23. This also keeps the
  // subtraction below from wrapping.
  if (name.size() <= kPart.size() + kDigits) return false;
  std::string_view tail = name.substr(name.size() - kPart.size() - kDigits);
  return tail.substr(0, kPart.size()) == kPart && isHex(tail.substr(kPart.size()));
}

std::uint64_t freshSuffix() {
  // Unique within the process (a counter) and across processes (a random start).
  static std::atomic<std::uint64_t> next{std::random_device{}() * 0x9E3779B97F4A7C15ULL};
  // The step is odd, so the counter runs through all 2^64 values before one repeats.
  return next.fetch_add(0x9E3779B97F4A7C15ULL);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A signal arrived before any byte was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, and the caller builds its message from errno.
      if (n == 0) errno = EIO;
      return false;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string temporaryPathFor(const std::string& target) {
  fs::path path(target);
  char suffix[17];
  // Zero padding keeps the suffix at 16 digits, the length endsInPartSuffix expects; the
  // terminator fills the 17th byte.
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(freshSuffix()));
  return (path.parent_path() / ("." + path.filename().string() + ".part-" + suffix)).string();
}

bool isTemporaryName(std::string_view name) {
  if (endsInPartSuffix(name)) return true;
  if (name.size() < 2 || name[0] != '.') return false;
  std::size_t tmp = name.rfind(".tmp");
  // At least one character must stand between the dot and ".tmp": ".a.tmp12" has it at index 2 and
  // passes, ".tmp12" at index 0 does not.
  return tmp != std::string_view::npos && tmp > 1 && isDigits(name.substr(tmp + 4));
}

namespace {
std::atomic<void (*)()> gFlushObserver{nullptr};
}  // namespace

void observeDiskFlushes(void (*observer)()) {
  gFlushObserver = observer;
}

bool syncFile(int fd, std::string& error) {
  // Loaded once, so the pointer tested is the pointer called even if another thread changes it. A
  // flush retried after a signal is still told once.
  if (auto observer = gFlushObserver.load()) observer();
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot flush (a pipe, some special mounts) has nothing to lose.
    if (errno == EINVAL || errno == EROFS) return true;
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool syncFolderOf(const std::string& path, std::string& error) {
  std::string folder = fs::path(path).parent_path().string();
  // A bare file name such as "a.txt" has no parent part; its folder is the current one.
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = syncFile(fd, error);
  ::close(fd);
  return ok;
}

bool prepareFileDurably(const std::string& target, std::string_view bytes, std::string& tmp,
                        std::string& error) {
  int fd = -1;
  // O_EXCL refuses a name already in use, and only that failure earns another name, up to 8 in
  // all. Other errors would meet the next name too.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = temporaryPathFor(target);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = writeAll(fd, bytes);
  if (!ok) error = "cannot write " + tmp + ": " + std::strerror(errno);
  std::string syncError;
  if (ok && !syncFile(fd, syncError)) {
    ok = false;
    error = "cannot flush " + tmp + ": " + syncError;
  }
  // Close can report a write error that came late, so it counts as a failure, but it doesn't
  // replace an earlier message.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = "cannot write " + tmp + ": " + std::strerror(errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool replaceWithPrepared(const std::string& tmp, const std::string& target, std::string& error) {
  if (::rename(tmp.c_str(), target.c_str()) == 0) return true;
  // The message is made before the unlink, which could overwrite errno.
  error = "cannot rename into " + target + ": " + std::strerror(errno);
  ::unlink(tmp.c_str());
  return false;
}

bool writeFileDurably(const std::string& target, std::string_view bytes, std::string& error) {
  std::string tmp;
  if (!prepareFileDurably(target, bytes, tmp, error)) return false;
  if (!replaceWithPrepared(tmp, target, error)) return false;
  // The new name is in place; flushing the folder makes it stay after a power loss. A failure
  // here leaves a whole file either way, so it is not reported as a failed write.
  std::string syncError;
  syncFolderOf(target, syncError);
  return true;
}

std::size_t removeStaleTemporaries(const std::string& folder, fs::file_time_type before) {
  std::size_t removed = 0;
  std::error_code ec;
  if (folder.empty()) return 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!isTemporaryName(it->path().filename().string())) continue;
    if (!it->is_regular_file(fileEc) || fileEc) continue;
    fs::file_time_type written = it->last_write_time(fileEc);
    // A file stamped exactly `before` stays. One whose type or time can't be read is skipped, and
    // the sweep goes on.
    if (fileEc || written >= before) continue;
    if (fs::remove(it->path(), fileEc)) ++removed;
  }
  return removed;
}

}  // namespace korva
