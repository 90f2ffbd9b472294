#include "app/push.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/globals.h"
#include "app/loadsave.h"
#include "platform/json_read.h"
#include "platform/runtime.h"

namespace korva {

namespace {

// A value as text, as the notification text shows it: texts as they are, whole numbers
// without a fraction, other numbers with up to 14 significant digits.
std::string valueText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.14g", v.get<double>());
    return buf;
  }
  return v.dump();
}

// A notification is a few kilobytes; the text of a hostile one stops growing here (each level
// adds to the prefix of every field below it, so a deep one would otherwise grow past its size).
constexpr std::size_t kMaxFlattenedText = std::size_t{16} << 20;

void flatten(const Json& table, const std::string& prefix, std::string& out) {
  auto field = [&](const std::string& name, const Json& v) {
    if (out.size() >= kMaxFlattenedText) return;
    if (v.is_structured()) {
      out += prefix + name;
      out += prefix + "{";
      flatten(v, prefix + "   ", out);
      out += prefix + "}";
    } else {
      out += prefix + name + ": " + valueText(v);
    }
  };
  if (table.is_object()) {
    for (const auto& [key, v] : table.items()) field(key, v);
  } else {
    // A list's fields are its positions from 1.
    for (std::size_t i = 0; i < table.size(); ++i) field(std::to_string(i + 1), table[i]);
  }
  out += "\n \n \n";
}

// The bytes of t from position `from` (counted from 1) on, at most n of them, cut at whole UTF-8
// characters: a character that the window starts or ends inside of is left out.
std::string charsFrom(const std::string& t, std::size_t from, std::size_t n) {
  if (from < 1 || from > t.size()) return "";
  auto continuation = [&t](std::size_t i) {
    return i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80;
  };
  std::size_t begin = from - 1, end = std::min(t.size(), begin + n);
  while (begin < end && continuation(begin)) ++begin;
  while (end > begin && continuation(end)) --end;  // `end` inside a character: back to its start
  return t.substr(begin, end - begin);
}

// The number after the first occurrence of `key`: `offset` positions past its last character.
std::string numberAfter(const std::string& t, const std::string& key, std::size_t offset) {
  std::size_t at = t.find(key);
  if (at == std::string::npos) return "";
  std::size_t last = at + key.size();  // position of the key's last character, from 1
  std::string number = charsFrom(t, last + offset, 32);
  // A value shorter than the window would run on into the flattened text that follows it
  // (the line breaks after a table, or the next field's "### " prefix): the number ends there.
  auto end = std::find_if(number.begin(), number.end(),
                          [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  number.erase(end, number.end());
  if (auto next = number.find("### "); next != std::string::npos) number.erase(next);
  return number;
}

void saveToken() {
  auto token = rt().pushToken();
  if (!token || token->empty()) return;
  globals().token = *token;
  loadsave::saveTable({{"token", *token}}, "token.json");
}

void alertIf(const std::string& beginning) {
  const Globals& g = globals();
  if (g.isAlert == 1) g.alert3(beginning + g.action + " = " + g.canal);
}

// Whether "notify.json" marks the first run (a missing file reads as notify 0).
bool isFirstRun() {
  Json record = loadsave::loadTable("notify.json");
  const Json* notify =
      record.is_object() && record.contains("notify") ? &record["notify"] : nullptr;
  return notify && notify->is_number() && notify->get<double>() == 0;
}

void onRegistration() {
  Globals& g = globals();
  if (g.isiOS) {
    g.remoteRegistration = 1;
    alertIf("remote Registration ");
    // Every switch made before registration completed, in order: a single slot would keep only
    // the last of them while "prefs.json" records them all.
    std::vector<Globals::TopicAction> pending = std::move(g.pendingTopics);
    g.pendingTopics.clear();
    for (const auto& a : pending) {
      if (a.action == "add") rt().pushSubscribe(a.canal);
      if (a.action == "del") rt().pushUnsubscribe(a.canal);
    }
    saveToken();
  }
  alertIf("SUBSCRITO ");
}

void onRemote(const Json& event) {
  Globals& g = globals();
  g.notif = "";
  if (g.isiOS || g.isAndroid) g.notif = notificationNumber(event, g.isiOS);
}

}  // namespace

bool isTopicCode(const std::string& code) {
  return !code.empty() && code.find(',') == std::string::npos;
}

namespace {
// Calls fn(entry, segment) for each entry of the list, the segment being the entry with the
// comma that ends it (none for an unterminated last entry).
template <class Fn>
void eachEntry(const std::string& topics, Fn fn) {
  std::size_t start = 0;
  while (start < topics.size()) {
    std::size_t comma = topics.find(',', start);
    std::size_t end = comma == std::string::npos ? topics.size() : comma + 1;
    std::string_view segment(topics.data() + start, end - start);
    std::string_view entry =
        comma == std::string::npos ? segment : segment.substr(0, end - start - 1);
    fn(entry, segment);
    start = end;
  }
}
}  // namespace

bool hasTopic(const std::string& topics, const std::string& code) {
  if (!isTopicCode(code)) return false;
  bool found = false;
  eachEntry(topics, [&](std::string_view entry, std::string_view) { found |= entry == code; });
  return found;
}

std::string addTopic(const std::string& topics, const std::string& code) {
  if (!isTopicCode(code)) return topics;
  std::string out = topics;
  if (!out.empty() && out.back() != ',') out += ',';
  return out + code + ",";
}

std::string removeTopic(const std::string& topics, const std::string& code) {
  if (!isTopicCode(code)) return topics;
  std::string out;
  eachEntry(topics, [&](std::string_view entry, std::string_view segment) {
    if (entry != code) out += segment;
  });
  return out;
}

std::string flattenNotification(const Json& event) {
  // Events come parsed within the depth bound; one nested deeper is read only for its type.
  std::string type;
  if (event.is_object() && event.contains("type")) type = valueText(event["type"]);
  std::string t = "Notification: " + type + "\n\n";
  if (event.is_structured() && withinDepth(event)) flatten(event, "### ", t);
  return t;
}

std::string notificationNumber(const Json& event, bool iOS) {
  std::string t = flattenNotification(event);
  return iOS ? numberAfter(t, "gcm.notification.custom", 6) : numberAfter(t, "jjparam", 3);
}

void onNotification(const Json& event) {
  if (!event.is_object()) return;
  auto type = event.find("type");
  if (type == event.end() || !type->is_string()) return;
  if (*type == "remoteRegistration") onRegistration();
  if (*type == "remote") onRemote(event);
}

void startPush() {
  Globals& g = globals();
  g.pendingTopics.clear();
  if (g.isiOS && isFirstRun()) g.pendingTopics.push_back({"add", kDefaultTopic});
}

void fnotifyUser() {
  Globals& g = globals();
  if (isFirstRun()) {
    loadsave::saveTable({{"notify", 1}}, "notify.json");
    if (g.isiOS) rt().pushRegister();
    if (g.isAndroid) {
      rt().pushSubscribe(kDefaultTopic);
      saveToken();
    }
  } else if (g.isiOS) {
    g.action = "xxx";
    g.canal = "xxx";
    rt().pushRegister();
  }
}

void fsetTopic(const std::string& code, const std::string& onOff) {
  Globals& g = globals();
  if (onOff != "ON" && onOff != "OFF") return;
  bool on = onOff == "ON";
  if (g.isiOS) {
    g.action = on ? "add" : "del";
    g.canal = code;
    if (g.remoteRegistration == 0) {
      g.pendingTopics.push_back({g.action, code});
      rt().pushRegister();
      return;
    }
    if (on)
      rt().pushSubscribe(code);
    else
      rt().pushUnsubscribe(code);
    alertIf(on ? "SUBSCRITO2 " : "SUBSCRITO3 ");
  } else if (g.isAndroid) {
    if (on)
      rt().pushSubscribe(code);
    else
      rt().pushUnsubscribe(code);
  }
}

}  // namespace korva
