// The log of what the app asked of the platform: requests, moves, alerts, opened addresses,
// shares, videos, push and analytics calls, files written, notes. Dumps and tests read it. A
// capacity keeps a long run from growing without bound: the oldest entries go first.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/types.h"

namespace korva {

struct LogEntry {
  double timeMs = 0;
  std::string kind;  // "request", "scene", "key", "alert", "open", "share", "video", "push",
                     // "analytics", "file", "note"
  Json data;
};

class CallLog {
 public:
  // 0: unbounded (headless runs and tests, whose dumps read the whole run).
  explicit CallLog(std::size_t capacity = 0) : capacity_(capacity) {}
  void setCapacity(std::size_t capacity);
  std::size_t capacity() const { return capacity_; }

  void add(double timeMs, std::string kind, Json data);
  const std::deque<LogEntry>& entries() const { return entries_; }
  // How many of the oldest entries the capacity has dropped.
  std::size_t dropped() const { return dropped_; }

 private:
  std::deque<LogEntry> entries_;
  std::size_t capacity_ = 0, dropped_ = 0;
  void trim();
};

}  // namespace korva
