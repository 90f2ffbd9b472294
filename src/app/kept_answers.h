// The last good answer of every document address, kept in the caches directory so that a screen
// can be built from it when the app is offline or the service cannot be reached. One file per
// address ("answer-" and 16 hexadecimal digits of the address's hash, ".json"): a first line
// naming the store's format, a line of JSON with the address, when the answer was kept and its
// length, then the body exactly as it came. Files are written whole or not at all; a file whose
// lines or length do not match counts as absent. All kept answers together stay under a cap,
// the oldest going first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace korva::kept {

inline constexpr std::size_t kCapBytes = 20u * 1024 * 1024;

// A kept answer: its decoded document and when it was kept (ms since the Unix epoch).
struct Answer {
  Json document;
  double keptAtMs = 0;
};

// The device's clock: ms since the Unix epoch (DeviceInfo's wallClockMs, else the system's).
double wallClockMs();

// The file name of an address's kept answer.
std::string fileNameFor(const std::string& url);

// An answer file's bytes and what they say (for the store and its tests).
std::string encode(const std::string& url, std::string_view body, double keptAtMs);
// The body and the time kept of a whole file for `url`; nothing when the file is not one.
std::optional<std::pair<std::string, double>> decode(std::string_view bytes,
                                                     const std::string& url);

class Store {
 public:
  // Keeps its files directly in `folder`, which it creates when missing.
  explicit Store(std::string folder, std::size_t capBytes = kCapBytes);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Keeps `body` as the last good answer of `url`, in place of the one before; then, while all
  // kept answers together are over the cap, drops the oldest. A body over the cap on its own is
  // not kept (and the address's older answer goes).
  void keep(const std::string& url, std::string_view body);
  // Whether an answer of `url` is kept.
  bool has(const std::string& url);
  // Reads and decodes the kept answer of `url` away from the event thread; `done` gets it (or
  // nothing when none is kept, the file is not whole or not JSON) in the next frame, never in
  // this call.
  void read(const std::string& url, std::function<void(std::optional<Answer>)> done);

  // Forgets every kept answer (their files go).
  void clear();
  void setCap(std::size_t bytes);
  std::size_t totalBytes();
  std::size_t count();
  const std::string& folder() const { return folder_; }

 private:
  struct Entry {
    std::size_t bytes = 0;
    double keptAtMs = 0;
  };
  std::string folder_;
  std::size_t cap_;
  bool scanned_ = false;
  std::map<std::string, Entry> entries_;  // by file name
  std::size_t total_ = 0;
  // Reads still on their way: their results are taken in the next frame.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);

  void scan();
  void forget(std::string file);
  void dropOldestOver(const std::string& keep);
};

// The app's store, in the caches directory of the running platform (made at first use, dropped
// with the app's state).
Store& store();

}  // namespace korva::kept
