/*
 * Reads fields from JSON records whatever their type, and builds file names from codes. `text`,
 * `number` and `member` work alike: anything but a record gives the empty result at once;
 * otherwise the key is reported to the observer and then looked up, so missing keys are reported
 * too. `integer` passes through `number` and `toInt`.
 */
#include "kit/common/values.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/loadsave.h"
#include "platform/display.h"

namespace korva::win {

namespace {
// `member` and `at` return references, so their null has to outlive the call.
const Json kNull;
std::atomic<KeyReadObserver> keyObserver{nullptr};

void seen(const char* key) {
  if (KeyReadObserver o = keyObserver.load(std::memory_order_relaxed)) o(key);
}
}  // namespace

void observeKeyReads(KeyReadObserver observer) {
  keyObserver.store(observer);
}

std::string text(const Json& item, const char* key) {
  if (!item.is_object()) return "";
  seen(key);
  auto it = item.find(key);
  return it == item.end() ? "" : jsonText(*it);
}

double number(const Json& item, const char* key) {
  if (!item.is_object()) return 0;
  seen(key);
  auto it = item.find(key);
  if (it == item.end()) return 0;
  if (it->is_number()) {
    double d = it->get<double>();
    return std::isfinite(d) ? d : 0;
  }
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // `end` still at the start means that no number was found. Text after a number is ignored:
    // "12px" gives 12, "abc" gives 0.
    if (end == s.c_str() || !std::isfinite(d)) return 0;
    return d;
  }
  return 0;
}

int toInt(double d) {
  return saturatingCast<int>(d);
}

int integer(const Json& item, const char* key) {
  return toInt(number(item, key));
}

const Json& member(const Json& item, const char* key) {
  if (!item.is_object()) return kNull;
  seen(key);
  auto it = item.find(key);
  return it == item.end() ? kNull : *it;
}

const Json& at(const Json& list, int idx) {
  // In a list of 3, `idx` 3 reads element 2, while 0 and 4 give null.
  if (!list.is_array() || idx < 1 || static_cast<std::size_t>(idx) > list.size()) return kNull;
  return list[static_cast<std::size_t>(idx - 1)];
}

std::string logoFile(int size, const std::string& code) {
  return std::to_string(size) + "/" + loadsave::safeFileName(code + ".png");
}

bool hasMarker(const std::string& nr) {
  return loadsave::fileExists(nr + ".json", BaseDir::Temporary);
}

void writeMarker(const std::string& nr, int read) {
  loadsave::saveTable({{"read", read}}, nr + ".json", BaseDir::Temporary);
}

bool isWebAddress(const std::string& url) {
  auto startsWith = [&](const char* p) {
    std::size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace korva::win
