// Loopback sockets for the network tests: listeners, a port with nothing behind it, and a
// listener whose backlog is full so that a further connect hangs until its timeout.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace korva::test {

inline sockaddr_in loopbackAddress(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A listening socket on 127.0.0.1 with a port of the system's choice.
class Listener {
 public:
  explicit Listener(int backlog = 16) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopbackAddress(0);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
  }
  ~Listener() {
    for (int c : clients_) ::close(c);
    ::close(fd_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }
  int fd() const { return fd_; }

  // Fills the accept queue (never accepted), so that further connects get no answer.
  void fillBacklog() {
    for (int i = 0; i < 2; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in a = loopbackAddress(port_);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      clients_.push_back(c);
    }
    usleep(20000);
  }

  // True when a connection is waiting to be accepted.
  bool hasConnection() const {
    timeval tv{0, 50000};
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd_, &set);
    return ::select(fd_ + 1, &set, nullptr, nullptr, &tv) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> clients_;
};

// A loopback port that had a listener a moment ago and has none now.
inline int closedPort() {
  Listener l;
  return l.port();
}

}  // namespace korva::test
