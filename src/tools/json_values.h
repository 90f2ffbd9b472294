// Reading the tools' own JSON (jobs, steps, results, dumps) without the kit's document readers,
// which report what they read for the key coverage of the screens.
#pragma once

#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::tools::json {

inline const Json& at(const Json& j, const char* key) {
  static const Json none;
  if (!j.is_object()) return none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}
inline std::string text(const Json& j, const char* key) {
  const Json& v = at(j, key);
  return v.is_string() || v.is_number() ? jsonText(v) : "";
}
inline double number(const Json& j, const char* key) {
  const Json& v = at(j, key);
  return v.is_number() ? v.get<double>() : 0;
}
inline bool flag(const Json& j, const char* key) {
  const Json& v = at(j, key);
  return v.is_boolean() && v.get<bool>();
}

}  // namespace korva::tools::json
