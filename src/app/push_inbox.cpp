#include "app/push_inbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/push_socket.h"

namespace korva {

using namespace push_socket;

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
  PayloadCheck check;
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
    auto event = check(text, why);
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

PushInbox::PushInbox(const std::string& dataDir, PayloadCheck check, const std::string& platform)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.platform = platform;
  m.check = std::move(check);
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

}  // namespace korva
