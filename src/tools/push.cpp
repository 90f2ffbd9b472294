/*
 * Checks a push payload and passes it over a Unix socket to the window running with the same data
 * folder. Both ends go through checked: sendPush calls it before connecting, and PushInbox gives
 * its base class remoteNotification, which calls it without collecting warnings. Once the window
 * has answered, possibly naming its platform, sendPush adds warnings on what a device makes of the
 * payload. The exit code is 2 for a refused payload or a bad command line, 1 when delivery fails
 * and 0 otherwise.
 */
#include "tools/push.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <iostream>

#include "app/push.h"
#include "app/push_socket.h"
#include "platform/display.h"
#include "platform/json_read.h"
#include "tools/document_check.h"

namespace korva::tools {

using namespace push_socket;

namespace {

// The keys a payload's rules apply to: the payload's own, and those of its nested form
// {"data": {...}}, which the app reads as well (it looks for the number's key at any depth).
Json checkedView(const Json& payload) {
  // The const operator[] requires the key to exist, hence the contains test before it.
  const Json* data = payload.contains("data") ? &payload["data"] : nullptr;
  if (!data || !data->is_object()) return payload;
  Json view = payload;
  view.erase("data");
  // The outer keys win over nested ones: {"jjparam": "1", "data": {"jjparam": "2", "x": 3}}
  // becomes {"jjparam": "1", "x": 3}. Only one level is unfolded.
  for (const auto& [key, value] : data->items())
    if (!view.contains(key)) view[key] = value;
  return view;
}

// What a device of each platform makes of the payload: a warning per surprise.
std::vector<std::string> platformWarnings(const Json& payload, const std::string& platform) {
  std::vector<std::string> out;
  const Json view = checkedView(payload);
  const bool hasIos = view.contains("gcm.notification.custom"),
             hasAndroid = view.contains("jjparam");
  // True for two letters, "=" and at least one more character: "nr=8001" passes, while "nr=" and
  // "8001" do not.
  auto prefixed = [](const std::string& v) {
    return v.size() > 3 && std::isalpha(static_cast<unsigned char>(v[0])) &&
           std::isalpha(static_cast<unsigned char>(v[1])) && v[2] == '=';
  };
  if (hasIos) {
    // Without a prefix the first three characters are lost, so "8001" would be read as "1"; the
    // warning shows that remainder.
    const std::string v = jsonText(view["gcm.notification.custom"]);
    if (!prefixed(v))
      out.push_back("gcm.notification.custom \"" + v +
                    "\" has no prefix such as \"nr=\": an iOS device reads it from its fourth "
                    "character, \"" +
                    (v.size() > 3 ? v.substr(3) : "") + "\"");
  }
  if (hasAndroid) {
    const std::string v = jsonText(view["jjparam"]);
    if (prefixed(v))
      out.push_back("jjparam \"" + v +
                    "\" starts with a prefix: an Android device reads all of it, "
                    "\"" +
                    v + "\"");
  }
  // An empty platform, from a window that answered a plain "ok", matches neither this test nor the
  // next, so no missing-key warning is given.
  if (platform == "ios" && !hasIos)
    out.push_back(
        "the window is an iOS device, which reads gcm.notification.custom: this payload "
        "gives it no number");
  if (platform == "android" && !hasAndroid)
    out.push_back(
        "the window is an Android device, which reads jjparam: this payload gives it no "
        "number");
  return out;
}

std::optional<Json> checked(const std::string& text, std::string& why,
                            std::vector<std::string>* warnings) {
  // The size is tested before parsing, so an oversized text costs no parse.
  if (text.size() > kMaxPayload) {
    why = "the payload is over 64 KiB";
    return std::nullopt;
  }
  Json payload = parseJson(text);
  if (payload.is_discarded() || !payload.is_object()) {
    why = "the payload is not a JSON object";
    return std::nullopt;
  }
  auto mark = payload.find(kPreviewOnlyKey);
  // Only a JSON true counts as the mark; the string "true" or the number 1 does not. The key is
  // then removed in every case, so the rules below do not see it.
  const bool previewOnly = mark != payload.end() && mark->is_boolean() && mark->get<bool>();
  payload.erase(kPreviewOnlyKey);
  // The rules run on the flattened view, but the event further down is built from the payload
  // itself and keeps its nested form. The first error refuses the payload; warnings are dropped
  // when the caller passes null.
  for (const Finding& f : checkDocument(pushPayloadKind(), checkedView(payload), CheckContext{})) {
    std::string line = (f.path.empty() ? "" : f.path + ": ") + f.message;
    if (f.severity == Severity::Error) {
      why = line;
      return std::nullopt;
    }
    if (warnings) warnings->push_back(line);
  }
  Json event = Json::object();
  event["type"] = "remote";
  // Skipping the payload's own "type" keeps the value "remote" set above from being overwritten.
  for (const auto& [key, value] : payload.items())
    if (key != "type") event[key] = value;
  if (previewOnly) event[kPreviewOnlyKey] = true;
  return event;
}

}  // namespace

std::optional<Json> remoteNotification(const std::string& text, std::string& why) {
  return checked(text, why, nullptr);
}

PushInbox::PushInbox(const std::string& dataDir, const std::string& platform)
    : korva::PushInbox(dataDir, remoteNotification, platform) {}

int sendPush(const std::string& dataDir, const std::string& payloadText, std::ostream& out,
             std::ostream& err, bool previewOnly) {
  std::string why;
  std::vector<std::string> warnings;
  std::optional<Json> event = checked(payloadText, why, &warnings);
  if (!event) {
    err << "korva push: " << why << "; nothing was sent\n";
    return 2;
  }
  for (const std::string& w : warnings) err << "korva push: warning: " << w << '\n';
  const std::string path = pushSocket(dataDir);
  sockaddr_un addr{};
  // Failures of socket, address and connect share one message below, and the descriptor is closed
  // only if it was opened.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || !socketAddress(path, addr) ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    err << "korva push: no KORVA window runs with "
        << (dataDir.empty() ? std::string("the default data folder") : "the data folder " + dataDir)
        << " (nothing listens at " << path << ")\n";
    return 1;
  }
  // The owner is compared before the first write, so a window of another user receives nothing of
  // the payload.
  if (!sameUser(fd)) {
    ::close(fd);
    err << "korva push: the socket " << path << " belongs to another user; nothing was sent\n";
    return 1;
  }
  // Set before the first write or read, so that the limits cover the whole exchange.
  timeouts(fd);
  // A preview carries its mark; any other payload goes as it was written.
  std::string payload = payloadText;
  if (previewOnly) {
    // This text has already passed checked, so it parses to an object and can take the key.
    Json marked = parseJson(payloadText);
    marked[kPreviewOnlyKey] = true;
    payload = marked.dump();
  }
  std::string reply;
  // Shutting down the write side marks the end of the payload for the window, while the read side
  // stays open for the reply. Closing fd here instead would lose the answer.
  bool sent = writeAll(fd, payload) && ::shutdown(fd, SHUT_WR) == 0 && readAll(fd, reply, 4096);
  ::close(fd);
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  // "ok", or "ok PLATFORM" from a window that says which platform it is.
  std::string platform;
  // "ok ios" is split into the platform "ios" and a plain "ok", so both forms of success meet the
  // same test below.
  if (reply.rfind("ok ", 0) == 0) {
    platform = reply.substr(3);
    reply = "ok";
  }
  if (sent && reply == "ok") {
    // The preview mark is no part of what a device reads, so it goes before the warnings and
    // numbers are worked out.
    event->erase(kPreviewOnlyKey);
    for (const std::string& w : platformWarnings(*event, platform))
      err << "korva push: warning: " << w << '\n';
    if (previewOnly) {
      out << "korva push: shown as a preview in the window at " << path
          << " (the app's stored number is unchanged)\n";
      return 0;
    }
    out << "korva push: delivered to the app at " << path << " (an iOS device reads the number \""
        << notificationNumber(*event, true) << "\", an Android device \""
        << notificationNumber(*event, false) << "\")\n";
    return 0;
  }
  err << "korva push: " << (reply.empty() ? "the app did not answer" : reply) << '\n';
  return 1;
}

int pushMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const char* usage =
      "usage: korva push [--data DIR] [--preview-only] JSON\n"
      "  sends a remote notification to the KORVA window running with that data folder;\n"
      "  the window shows it as the phone's banner (--preview-only: only the banner, the app's\n"
      "  stored number stays); the nested form {\"data\": {...}} is taken too;\n"
      "  JSON is the payload, e.g. '{\"gcm.notification.custom\": \"8001\"}' (iOS) or\n"
      "  '{\"jjparam\": \"8001\"}' (Android); \"-\" reads it from standard input\n";
  std::string dataDir;
  std::optional<std::string> payload;
  bool previewOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--preview-only") {
      previewOnly = true;
    } else if (a == "--data" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else if (a.rfind("--data=", 0) == 0) {
      dataDir = a.substr(7);
    } else if (a == "--help") {
      out << usage;
      return 0;
    } else if (!payload && (a == "-" || a.rfind("--", 0) != 0)) {
      // A single "-" or text without a leading "--" is accepted once; a second payload is refused
      // below.
      payload = a;
    } else {
      err << "korva push: unexpected argument \"" << a << "\"\n" << usage;
      return 2;
    }
  }
  if (!payload) {
    err << "korva push: which payload?\n" << usage;
    return 2;
  }
  if (*payload == "-") {
    // Past the payload limit the rest is not read: the check refuses it anyway.
    std::string text(kMaxPayload + 1, '\0');
    std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount gives the bytes really read, which trims the unused zeros. The buffer holds one byte
    // more than the limit, so a longer input still exceeds it and is refused, not cut short and
    // sent.
    text.resize(static_cast<std::size_t>(std::cin.gcount()));
    payload = std::move(text);
  }
  return sendPush(dataDir, *payload, out, err, previewOnly);
}

}  // namespace korva::tools
