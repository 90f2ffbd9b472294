/*
 * Keeps push state in one JSON file and appends analytics events to another. The push constructor
 * loads the token or makes one, changes to the subscriptions save the whole state, and poll, run
 * once a frame, writes a new token and answers a waiting registration. Saving uses the runtime's
 * writer once there is a runtime and writes directly before that.
 */
#include "backend/desktop/local_services.h"

#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/durable_file.h"
#include "platform/json_read.h"
#include "platform/runtime.h"

namespace korva::desktop {

namespace {
// Gives 64 hex digits, eight draws of four bytes each, lowest byte first: a draw of 0x12345678
// adds "78563412".
std::string newToken() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string t;
  for (int i = 0; i < 8; ++i) {  // 32 random bytes
    std::uint32_t v = rd();
    for (int j = 0; j < 4; ++j, v >>= 8) {
      t += hex[(v >> 4) & 0xf];
      t += hex[v & 0xf];
    }
  }
  return t;
}

std::uint64_t currentFrame() {
  return hasRuntime() ? rt().frameNumber() : 0;
}
}  // namespace

DesktopPush::DesktopPush(std::string platformName, std::string stateFile)
    : platform_(std::move(platformName)), file_(std::move(stateFile)) {
  // Leaves token_ empty when the file is absent, damaged or has no text under "token"; a new token
  // is then made.
  load();
  if (token_.empty()) {
    // Kept by the first frame, through the runtime's writer (see poll).
    token_ = newToken();
    unsaved_ = true;
  }
}

DesktopPush::~DesktopPush() {
  if (unsaved_) save();
}

void DesktopPush::load() {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream buf;
  buf << in.rdbuf();
  Json doc = parseJson(buf.str());
  if (!doc.is_object()) return;  // a damaged file starts afresh
  // Each field is checked by itself, so a bad token does not lose the subscriptions.
  if (auto t = doc.find("token"); t != doc.end() && t->is_string()) token_ = t->get<std::string>();
  if (auto s = doc.find("subscriptions"); s != doc.end() && s->is_array())
    for (const auto& topic : *s)
      if (topic.is_string()) subscriptions_.insert(topic.get<std::string>());
}

void DesktopPush::save() {
  // Every save carries the token too, so a subscription made before the first poll spares poll the
  // write.
  unsaved_ = false;
  Json doc{{"token", token_}, {"subscriptions", subscriptions_}};
  // With the replace handler, invalid UTF-8 in a topic becomes a replacement character instead of
  // throwing.
  std::string bytes = doc.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
  // Inside a frame through the runtime's writer; before the runtime exists (a first start's
  // token) at once.
  if (hasRuntime()) {
    rt().writer().write(file_, std::move(bytes));
    return;
  }
  std::string error;
  writeFileDurably(file_, bytes, error);
}

void DesktopPush::registerForPush() {
  // Asking again before the answer still brings one event, counted from the latest request.
  pendingRegistration_ = true;
  askedInFrame_ = currentFrame();
}

void DesktopPush::subscribe(const std::string& topic) {
  // A topic already in the set is not inserted, and the file is left alone.
  if (subscriptions_.insert(topic).second) save();
}

void DesktopPush::unsubscribe(const std::string& topic) {
  if (subscriptions_.erase(topic)) save();
}

std::optional<std::string> DesktopPush::deviceToken() {
  if (platform_ == "android" || registered_) return token_;
  return std::nullopt;
}

void DesktopPush::poll() {
  if (unsaved_ && hasRuntime()) save();
  // poll runs once a frame; a registration asked for in frame N is answered in frame N + 1.
  if (!pendingRegistration_ || currentFrame() <= askedInFrame_ || !hasRuntime()) return;
  // Both flags change before the delivery, so code it runs can already read the token or register
  // again without losing that request.
  pendingRegistration_ = false;
  registered_ = true;
  rt().deliverNotification(Json{{"type", "remoteRegistration"}, {"token", token_}});
}

void DesktopAnalytics::logEvent(const std::string& name) {
  std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  // Opened in append mode for each event and closed on return, so earlier lines stay; the dump
  // escapes line breaks in a name, which keeps one event to one line.
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  if (out)
    out << Json{{"time", stamp}, {"event", name}}.dump(-1, ' ', false,
                                                       Json::error_handler_t::replace)
        << '\n';
}

}  // namespace korva::desktop
