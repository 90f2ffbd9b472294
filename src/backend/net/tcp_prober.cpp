/*
 * Checks whether a host accepts a TCP connection, sending no data over it. The probe resolves the
 * name, then tries the addresses one after another until one connects, each through a non-blocking
 * connect that polls for its outcome. One deadline, fixed before the lookup, is handed down, so a
 * slow address leaves less time for the next.
 */
#include "backend/net/tcp_prober.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace korva {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
  // Clamped at 0 because a negative timeout would make `poll` wait forever. The cast drops
  // fractions, so 0.9 ms left counts as expired.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// One non-blocking connect to `ai`, waited for until `deadline`. Returns 0 on success,
// otherwise the errno of the failure (ETIMEDOUT when the deadline passed).
int connectOnce(const addrinfo* ai, Clock::time_point deadline) {
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return errno;
  int err = 0;
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      // Remains the result when the deadline passes or `poll` returns 0; a ready socket or a
      // failed poll overwrites it.
      err = ETIMEDOUT;
      pollfd p{fd, POLLOUT, 0};
      for (;;) {
        int ms = remainingMs(deadline);
        if (ms <= 0) break;
        int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          err = errno;
        } else if (n > 0) {
          socklen_t len = sizeof(err);
          // Writability only means the connect has ended; SO_ERROR tells how, with 0 for success.
          if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        }
        break;
      }
    }
  }
  ::close(fd);
  return err;
}

}  // namespace

TcpProber::TcpProber(std::string host, int port, int timeoutMs)
    : host_(std::move(host)), port_(port), timeoutMs_(timeoutMs) {}

bool TcpProber::probe(std::string& errorText) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port_);
  int rc = ::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    errorText = rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc);
    return false;
  }
  int err = ETIMEDOUT;
  for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    if (remainingMs(deadline) <= 0) {
      err = ETIMEDOUT;
      break;
    }
    err = connectOnce(ai, deadline);
    if (err == 0) break;
  }
  ::freeaddrinfo(found);
  if (err == 0) return true;
  errorText = std::strerror(err);
  return false;
}

}  // namespace korva
