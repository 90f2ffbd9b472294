/*
 * Rewrites a JSON text by replacing one-member objects keyed "$number" or "$calendar" with the
 * values they stand for. A cheap text scan runs first, then a size check, then the parse and a
 * recursive walk that edits the tree in place. The walk reports whether it changed anything, and
 * without a change the caller gets its original text back byte for byte. Nothing is kept between
 * calls: today's date is passed down to the calendar builder, which turns day offsets into dates.
 */
#include "directives.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "placeholders.h"

namespace korva::demo {
namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;

// The ordered type looks keys up one by one and the walks below recurse: a document nested
// deeper than the app reads, or with an object of more members than any document has, is served
// as it is, unexpanded. One pass over the text, outside strings.
constexpr std::size_t kMaxDepth = 256;
constexpr long kMaxMembers = 5000;

// Counts commas, not members: an object passes with 5000 commas, so with 5001 members, and fails
// at the next comma. Malformed text may pass, as the parser rejects it later.
bool expandable(const std::string& text) {
  // Per open object or array: its members so far (objects) or -1 (arrays, which hold any number).
  std::vector<long> members;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // Tested before the push: 256 open levels pass, the 257th is refused.
      if (members.size() >= kMaxDepth) return false;
      members.push_back(c == '{' ? 0 : -1);
    } else if (c == '}' || c == ']') {
      if (!members.empty()) members.pop_back();
    } else if (c == ',' && !members.empty() && members.back() >= 0 &&
               ++members.back() > kMaxMembers) {
      return false;
    }
  }
  return true;
}

constexpr int kMaxDayOffset = 3660;  // ten years either way

std::string textOr(const Json& directive, const char* key, const char* fallback) {
  auto it = directive.find(key);
  return it != directive.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Takes 3, "3", "+3" or "-3"; nothing for other types, trailing characters or an offset out of
// range, and the caller then leaves the game out.
std::optional<int> dayOffset(const Json& game) {
  auto it = game.find("day");
  if (it == game.end()) return std::nullopt;
  long long value = 0;
  if (it->is_number_integer()) {
    value = it->get<long long>();
  } else if (it->is_string()) {
    const std::string text = it->get<std::string>();
    // from_chars accepts a minus sign but no plus.
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // Also bounds the month list, which grows with the furthest offset.
  if (value < -kMaxDayOffset || value > kMaxDayOffset) return std::nullopt;
  return static_cast<int>(value);
}

// Tries a whole number first, so "7" gives 7 and not 7.0; "7.5" stops at the point, fails the end
// test and is read as a real.
Json numberFrom(const Json& value) {
  if (!value.is_string()) return value;
  const std::string text = value.get<std::string>();
  long long whole = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return whole;
  double real = 0;
  auto [endReal, errorReal] = std::from_chars(text.data(), text.data() + text.size(), real);
  if (!text.empty() && errorReal == std::errc() && endReal == text.data() + text.size())
    return real;
  return value;
}

Json calendarFrom(const Json& directive, sys_days today) {
  if (!directive.is_object()) return Json::array();
  const std::string monthFormat = textOr(directive, "mes", "%^B %Y");
  const std::string labelFormat = textOr(directive, "label", "%A %-d de %B");
  const std::string dateFormat = textOr(directive, "date", "%Y-%m-%d");

  std::map<int, Json> gamesByOffset;  // day offset -> games of that day, in document order
  auto games = directive.find("games");
  if (games != directive.end() && games->is_array()) {
    for (const Json& game : *games) {
      const auto offset = game.is_object() ? dayOffset(game) : std::nullopt;
      if (!offset) continue;
      Json copy = game;
      copy.erase("day");
      copy["d"] = formatDate(today + days(*offset), dateFormat);
      // A new entry starts as null, which push_back turns into an array.
      gamesByOffset[*offset].push_back(std::move(copy));
    }
  }

  auto monthOf = [](sys_days day) {
    const year_month_day date(day);
    return date.year() / date.month();
  };
  // Starting from today's month keeps it in the range even without games, so the list is never
  // empty and front() below is valid.
  year_month first = monthOf(today), last = first;
  if (!gamesByOffset.empty()) {
    first = std::min(first, monthOf(today + days(gamesByOffset.begin()->first)));
    last = std::max(last, monthOf(today + days(gamesByOffset.rbegin()->first)));
  }

  Json all = Json::array();
  int todayIndex = 1;
  for (year_month ym = first; ym <= last; ym += months(1)) {
    const sys_days firstDay(ym / 1);
    const sys_days lastDay(ym / std::chrono::last);
    // With a list from March and today in May, two months are already in, so the index is 3.
    if (ym == monthOf(today)) todayIndex = static_cast<int>(all.size()) + 1;
    Json month = {{"mes", formatDate(firstDay, monthFormat)},
                  {"offset", weekday(firstDay).c_encoding() + 1},
                  {"days", Json::array()}};
    for (sys_days day = firstDay; day <= lastDay; day += days(1)) {
      auto it = gamesByOffset.find(static_cast<int>((day - today).count()));
      month["days"].push_back({{"d", formatDate(day, labelFormat)},
                               {"g", it != gamesByOffset.end() ? it->second : Json::array()}});
    }
    all.push_back(std::move(month));
  }
  all.front()["mesidx"] = todayIndex;
  return all;
}

// Expands directives below `value` in place; true when anything changed.
bool expand(Json& value, sys_days today) {
  if (value.is_array()) {
    bool changed = false;
    // The call stands before the ||, so a change in one item does not skip the next ones.
    for (Json& item : value) changed = expand(item, today) || changed;
    return changed;
  }
  if (!value.is_object()) return false;
  // A directive key beside other members is ordinary data.
  if (value.size() == 1) {
    if (auto it = value.find("$number"); it != value.end()) {
      // The new value is complete before the assignment destroys the object that the iterator
      // points into.
      value = numberFrom(*it);
      return true;
    }
    if (auto it = value.find("$calendar"); it != value.end()) {
      value = calendarFrom(*it, today);
      return true;
    }
  }
  bool changed = false;
  for (auto& [key, item] : value.items()) changed = expand(item, today) || changed;
  return changed;
}

}  // namespace

std::string expandDirectives(const std::string& text, sys_days today) {
  if (text.find("\"$") == std::string::npos) return text;
  if (!expandable(text)) return text;
  Json document = Json::parse(text, nullptr, false);
  // Also reached by plain text such as "$5", which passes the scan but holds no directive.
  if (document.is_discarded() || !expand(document, today)) return text;
  // Compact output; invalid UTF-8 is replaced where dump would throw by default.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace korva::demo
