/*
 * Gives the push socket its place in the file system and the byte transfer over it. The directory
 * is resolved first, then made private, and the socket path inside it is turned into an address.
 * Failures here are reported through errno, which lastError reads, so it must be called before
 * another system call overwrites it.
 */
#include "app/push_socket.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace korva::push_socket {

namespace {
constexpr int kTimeoutSeconds = 3;
}  // namespace

std::string lastError() {
  return std::strerror(errno);
}

void privateDir(const std::string& dir) {
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    // Each prefix ending before a slash or at the end is made in turn: "/a/b" gives "/a", then
    // "/a/b".
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot create " + part + ": " + lastError());
  }
  struct stat st {};
  // lstat does not follow a link, so a symbolic link in the last place is refused even when it
  // leads to a directory of this user.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    throw std::runtime_error("the runtime directory is not a directory of this user: " + dir);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    throw std::runtime_error("cannot close the runtime directory to others: " + dir);
}

bool socketAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  // The terminating zero must fit too, so a path exactly as long as sun_path is refused.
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

bool readAll(int fd, std::string& out, std::size_t limit) {
  char buf[4096];
  while (true) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Only the peer ending its side counts as success; a timeout or error returns false with the
    // partial text left in `out`.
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
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; SIGPIPE would by default
    // end the process.
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string runtimeDir(const std::string& dataDir) {
  if (!dataDir.empty()) {
    std::string root = dataDir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // "/data//" gives "/data/run".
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

}  // namespace korva::push_socket
