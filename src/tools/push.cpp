#include "tools/push.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/push.h"
#include "platform/display.h"
#include "platform/json_read.h"
#include "tools/document_check.h"

namespace korva::tools {

namespace {

// A payload is a few hundred bytes; anything past this is refused unread.
constexpr std::size_t kMaxPayload = 64 * 1024;
constexpr int kTimeoutSeconds = 3;

std::string lastError() {
  return std::strerror(errno);
}

// Creates `dir` and its missing parents (mode 0700), then makes sure it is a directory of this
// user's own, closed to everyone else.
void privateDir(const std::string& dir) {
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create " + part + ": " + lastError());
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    throw std::runtime_error("the runtime directory is not a directory of this user: " + dir);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    throw std::runtime_error("cannot close the runtime directory to others: " + dir);
}

bool socketAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool sameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

void timeouts(int fd) {
  timeval tv{kTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Reads until the peer closes its side; false past `limit` bytes or on an error (the sender's
// end, which waits for the answer with a blocking socket).
bool readAll(int fd, std::string& out, std::size_t limit) {
  char buf[4096];
  while (true) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > limit) return false;
  }
}

bool writeAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The keys a payload's rules apply to: the payload's own, and those of its nested form
// {"data": {...}}, which the app reads as well (it looks for the number's key at any depth).
Json checkedView(const Json& payload) {
  const Json* data = payload.contains("data") ? &payload["data"] : nullptr;
  if (!data || !data->is_object()) return payload;
  Json view = payload;
  view.erase("data");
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
  auto prefixed = [](const std::string& v) {
    return v.size() > 3 && std::isalpha(static_cast<unsigned char>(v[0])) &&
           std::isalpha(static_cast<unsigned char>(v[1])) && v[2] == '=';
  };
  if (hasIos) {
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
  const bool previewOnly = mark != payload.end() && mark->is_boolean() && mark->get<bool>();
  payload.erase(kPreviewOnlyKey);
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
  for (const auto& [key, value] : payload.items())
    if (key != "type") event[key] = value;
  if (previewOnly) event[kPreviewOnlyKey] = true;
  return event;
}

}  // namespace

std::string runtimeDir(const std::string& dataDir) {
  if (!dataDir.empty()) {
    std::string root = dataDir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root + "/run";
  }
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/korva";
  // Without a runtime directory, the user's state directory: a path under /tmp could be taken
  // by another user first.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/korva/run";
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  if (h.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  return (h.empty() ? std::string("/nonexistent") : h) + "/.local/state/korva/run";
}

std::string pushSocket(const std::string& dataDir) {
  return runtimeDir(dataDir) + "/push.sock";
}

std::optional<Json> remoteNotification(const std::string& text, std::string& why) {
  return checked(text, why, nullptr);
}

// --- the app's end ----------------------------------------------------------------------------

// Connections are read side by side on the inbox's thread, each with a deadline for its whole
// payload: a sender that drips its bytes or sends nothing holds its connection for 2 s at most,
// and at most kMaxConnections are open (the oldest goes for a new one), so that `korva push`
// gets through whatever other clients of the same user do.
constexpr auto kPayloadDeadline = std::chrono::seconds(2);
constexpr std::size_t kMaxConnections = 16;

struct PushInbox::Impl {
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd;
    Clock::time_point deadline;
    std::string text;
  };

  std::string path;
  std::string platform;  // told to each sender
  int listenFd = -1;
  int wake[2] = {-1, -1};
  std::thread thread;
  std::mutex mutex;
  std::vector<Json> queue;
  std::vector<Connection> open;  // oldest first; only the inbox's thread touches it

  void serve() {
    std::vector<pollfd> fds;
    while (true) {
      Clock::time_point now = Clock::now();
      int timeout = -1;
      for (const auto& c : open) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(c.deadline - now).count();
        timeout = timeout < 0 ? static_cast<int>(std::max<long long>(0, left))
                              : std::min(timeout, static_cast<int>(std::max<long long>(0, left)));
      }
      fds.assign({{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}});
      for (const auto& c : open) fds.push_back({c.fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), timeout) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents) break;
      // Connections first (their slots in `fds` follow `open`), then the deadlines, then new ones.
      std::vector<Connection> still;
      now = Clock::now();
      for (std::size_t i = 0; i < open.size(); ++i) {
        Connection& c = open[i];
        if (fds[i + 2].revents && !readSome(c)) continue;
        if (now >= c.deadline) {
          refuse(c.fd, "the payload did not arrive whole within 2 s");
          continue;
        }
        still.push_back(std::move(c));
      }
      open = std::move(still);
      if (fds[0].revents & POLLIN) acceptAll();
    }
    for (const auto& c : open) ::close(c.fd);
    open.clear();
  }

  static void refuse(int fd, const std::string& why) {
    writeAll(fd, "refused: " + why + "\n");
    ::close(fd);
  }

  void acceptAll() {
    while (true) {
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      if (!sameUser(fd)) {
        refuse(fd, "only processes of the app's own user may send pushes");
        continue;
      }
      if (open.size() >= kMaxConnections) {
        refuse(open.front().fd, "too many connections at once");
        open.erase(open.begin());
      }
      open.push_back({fd, Clock::now() + kPayloadDeadline, {}});
    }
  }

  // Reads what has arrived; false when the connection is done with (answered and closed).
  bool readSome(Connection& c) {
    char buf[4096];
    while (true) {
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n > 0) {
        c.text.append(buf, static_cast<std::size_t>(n));
        if (c.text.size() > kMaxPayload) {
          refuse(c.fd, "the payload is over 64 KiB");
          return false;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0) {
        ::close(c.fd);
        return false;
      }
      handle(c.fd, c.text);  // the sender closed its side: the payload is whole
      ::close(c.fd);
      return false;
    }
  }

  void handle(int fd, const std::string& text) {
    std::string why;
    auto event = remoteNotification(text, why);
    if (!event) {
      writeAll(fd, "refused: " + why + "\n");
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(std::move(*event));
    }
    writeAll(fd, platform.empty() ? "ok\n" : "ok " + platform + "\n");
  }
};

PushInbox::PushInbox(const std::string& dataDir, const std::string& platform)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.platform = platform;
  privateDir(runtimeDir(dataDir));
  m.path = pushSocket(dataDir);
  sockaddr_un addr{};
  if (!socketAddress(m.path, addr))
    throw std::runtime_error("the socket path is too long: " + m.path);

  // A socket left by an app that ended is taken over; one that answers belongs to a running app.
  int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    bool answered = ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(probe);
    if (answered)
      throw std::runtime_error("another KORVA window already listens for pushes at " + m.path);
  }
  struct stat st {};
  if (::lstat(m.path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) throw std::runtime_error("not a socket: " + m.path);
    ::unlink(m.path.c_str());
  }

  m.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m.listenFd < 0) throw std::runtime_error("cannot make a socket: " + lastError());
  if (::bind(m.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(m.path.c_str(), 0600) != 0 || ::listen(m.listenFd, 64) != 0 ||
      ::fcntl(m.listenFd, F_SETFL, O_NONBLOCK) != 0 || ::pipe2(m.wake, O_CLOEXEC) != 0) {
    std::string why = lastError();
    ::close(m.listenFd);
    ::unlink(m.path.c_str());
    throw std::runtime_error("cannot listen at " + m.path + ": " + why);
  }
  m.thread = std::thread([&m] { m.serve(); });
}

PushInbox::~PushInbox() {
  Impl& m = *impl_;
  char c = 1;
  if (::write(m.wake[1], &c, 1) < 0) {
    // The thread is stopped below either way: closing its descriptors wakes poll too.
  }
  if (m.thread.joinable()) m.thread.join();
  ::close(m.listenFd);
  ::close(m.wake[0]);
  ::close(m.wake[1]);
  ::unlink(m.path.c_str());
}

std::vector<Json> PushInbox::take() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<Json> out;
  out.swap(impl_->queue);
  return out;
}

const std::string& PushInbox::socketPath() const {
  return impl_->path;
}

// --- the sender -------------------------------------------------------------------------------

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
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || !socketAddress(path, addr) ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    err << "korva push: no KORVA window runs with "
        << (dataDir.empty() ? std::string("the default data folder") : "the data folder " + dataDir)
        << " (nothing listens at " << path << ")\n";
    return 1;
  }
  if (!sameUser(fd)) {
    ::close(fd);
    err << "korva push: the socket " << path << " belongs to another user; nothing was sent\n";
    return 1;
  }
  timeouts(fd);
  // A preview carries its mark; any other payload goes as it was written.
  std::string payload = payloadText;
  if (previewOnly) {
    Json marked = parseJson(payloadText);
    marked[kPreviewOnlyKey] = true;
    payload = marked.dump();
  }
  std::string reply;
  bool sent = writeAll(fd, payload) && ::shutdown(fd, SHUT_WR) == 0 && readAll(fd, reply, 4096);
  ::close(fd);
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  // "ok", or "ok PLATFORM" from a window that says which platform it is.
  std::string platform;
  if (reply.rfind("ok ", 0) == 0) {
    platform = reply.substr(3);
    reply = "ok";
  }
  if (sent && reply == "ok") {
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
    text.resize(static_cast<std::size_t>(std::cin.gcount()));
    payload = std::move(text);
  }
  return sendPush(dataDir, *payload, out, err, previewOnly);
}

}  // namespace korva::tools
