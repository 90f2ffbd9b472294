/*
 * Appends entries and drops the oldest while there are more than the capacity, counting each drop;
 * capacity 0 skips the trimming.
 */
#include "platform/call_log.h"

namespace korva {

void CallLog::setCapacity(std::size_t capacity) {
  capacity_ = capacity;
  trim();
}

void CallLog::add(double timeMs, std::string kind, Json data) {
  entries_.push_back({timeMs, std::move(kind), std::move(data)});
  trim();
}

void CallLog::trim() {
  if (capacity_ == 0) return;
  while (entries_.size() > capacity_) {
    entries_.pop_front();
    ++dropped_;
  }
}

}  // namespace korva
