#include "http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace korva::demo {

namespace {

using Clock = std::chrono::steady_clock;

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    default:
      return "Unknown";
  }
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A request target or header value carries no control character.
bool printable(std::string_view s, bool allowSpace) {
  for (unsigned char c : s) {
    if (allowSpace && (c == ' ' || c == '\t')) continue;
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

struct Head {
  HttpRequest request;
  bool ok = false;
  bool http11 = false;
};

// The request line and the headers of `text` (without the blank line that ends them).
Head parseHead(std::string_view text) {
  Head head;
  std::size_t eol = text.find("\r\n");
  std::string_view line = text.substr(0, eol);
  std::size_t sp1 = line.find(' ');
  std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return head;
  head.request.method = std::string(line.substr(0, sp1));
  head.request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  std::string_view version = line.substr(sp2 + 1);
  if (head.request.method.empty() || head.request.target.empty() ||
      !printable(head.request.target, false) || !printable(head.request.method, false))
    return head;
  if (version == "HTTP/1.1")
    head.http11 = true;
  else if (version != "HTTP/1.0")
    return head;
  std::string_view rest = eol == std::string_view::npos ? "" : text.substr(eol + 2);
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    std::size_t colon = field.find(':');
    if (colon == 0 || colon == std::string_view::npos) return head;
    std::string_view name = field.substr(0, colon);
    if (name.find_first_of(" \t") != std::string_view::npos) return head;
    std::string_view value = trim(field.substr(colon + 1));
    if (!printable(value, true)) return head;
    head.request.headers.emplace_back(lower(name), std::string(value));
  }
  head.ok = true;
  return head;
}

// The Content-Length of a request: 0 when none; nothing when it is not one whole number or two
// disagree.
std::optional<unsigned long long> contentLength(const HttpRequest& request) {
  std::optional<unsigned long long> length;
  for (const auto& [name, value] : request.headers) {
    if (name != "content-length") continue;
    if (value.empty() || value.size() > 19 ||
        value.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    unsigned long long n = std::stoull(value);
    if (length && *length != n) return std::nullopt;
    length = n;
  }
  return length.value_or(0);
}

std::string encodeReply(const HttpReply& reply, bool head, bool keepAlive) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                    "\r\nContent-Type: " + reply.contentType +
                    "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!head) out += reply.body;
  return out;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return "";
}

struct HttpServer::Impl {
  struct Connection {
    int fd = -1;
    std::string in;  // received and not yet taken as a request
    Clock::time_point deadline;
    bool refused = false;      // answered with an error: dropping bytes until the close
    bool peerDone = false;     // the client has sent all it will (it may still read)
    std::size_t dropLeft = 0;  // how much more a refused connection may send
    std::size_t served = 0;
    ~Connection() { closeFd(fd); }
  };
  using ConnectionPtr = std::unique_ptr<Connection>;
  struct Job {
    ConnectionPtr connection;
    HttpRequest request;
    bool keepAlive = false;
  };

  HttpLimits limits;
  Handler handler;
  Logger logger;
  int listenFd = -1;
  int wakeFd = -1;
  std::thread io;
  std::vector<std::thread> workers;

  std::mutex mu;
  std::condition_variable jobReady;
  std::deque<Job> jobs;                 // guarded by mu
  std::vector<ConnectionPtr> returned;  // back from a worker for the next request; guarded by mu
  std::size_t busy = 0;                 // connections held by jobs and workers; guarded by mu
  std::vector<int> answering;           // sockets the workers write to; guarded by mu
  bool stopping = false;                // guarded by mu

  std::vector<ConnectionPtr> watched;  // the connection thread's own
  Clock::time_point acceptAgain;       // the connection thread's own: accept no sooner

  void wake() {
    std::uint64_t one = 1;
    ssize_t n = ::write(wakeFd, &one, sizeof one);
    (void)n;
  }

  bool isStopping() {
    std::lock_guard lock(mu);
    return stopping;
  }

  // ---- the connection thread ----

  void ioLoop() {
    std::vector<pollfd> fds;
    while (!isStopping()) {
      adoptReturned();
      const std::size_t open = watched.size() + busyCount();
      Clock::time_point now = Clock::now();
      const bool accepting = open < limits.maxConnections && now >= acceptAgain;
      fds.clear();
      fds.push_back({wakeFd, POLLIN, 0});
      fds.push_back({listenFd, static_cast<short>(accepting ? POLLIN : 0), 0});
      Clock::time_point next = now + std::chrono::seconds(1);
      if (!accepting)
        next = std::min(next, std::max(acceptAgain, now + std::chrono::milliseconds(50)));
      for (const auto& c : watched) {
        // One that has ended its side only waits for its deadline.
        fds.push_back({c->fd, static_cast<short>(c->peerDone ? 0 : POLLIN), 0});
        next = std::min(next, c->deadline);
      }
      int waitMs = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
      int ready = ::poll(fds.data(), fds.size(), std::max(0, waitMs));
      if (ready < 0 && errno != EINTR) break;
      if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        ssize_t n = ::read(wakeFd, &count, sizeof count);
        (void)n;
      }
      // Connections in the order they were polled; new ones are appended after this pass.
      const std::size_t polled = fds.size() - 2;
      std::vector<bool> gone(polled, false);
      now = Clock::now();
      for (std::size_t i = 0; i < polled; ++i) {
        Connection& c = *watched[i];
        if (fds[i + 2].revents != 0) {
          gone[i] = !readFrom(c);
          if (!gone[i] && !c.refused) gone[i] = !takeRequest(watched[i]);
        }
        // Too slow for its request, or a refused one's time is up.
        if (!gone[i] && watched[i] && c.deadline <= now) gone[i] = true;
      }
      std::size_t keep = 0;
      for (std::size_t i = 0; i < watched.size(); ++i) {
        bool drop = i < polled ? gone[i] || !watched[i] : false;
        if (!drop) watched[keep++] = std::move(watched[i]);
      }
      watched.resize(keep);
      if (fds[1].revents & POLLIN) acceptAll();
    }
    watched.clear();
  }

  std::size_t busyCount() {
    std::lock_guard lock(mu);
    return busy;
  }

  void adoptReturned() {
    std::vector<ConnectionPtr> back;
    {
      std::lock_guard lock(mu);
      back.swap(returned);
    }
    for (auto& c : back) {
      c->deadline = Clock::now() + std::chrono::milliseconds(limits.headMs);
      // A request sent right after the previous one may be here whole already.
      if (takeRequest(c) && c) watched.push_back(std::move(c));
    }
  }

  void acceptAll() {
    for (;;) {
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors or memory: the waiting connections stay queued a moment instead of
        // spinning on a listener that stays readable.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
          acceptAgain = Clock::now() + std::chrono::milliseconds(100);
        return;
      }
      if (watched.size() + busyCount() >= limits.maxConnections) {
        ::close(fd);
        continue;
      }
      int yes = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      c->deadline = Clock::now() + std::chrono::milliseconds(limits.headMs);
      watched.push_back(std::move(c));
    }
  }

  // Reads what has arrived. False when the connection is over (closed by the peer, an error,
  // or a refused one that sent enough).
  bool readFrom(Connection& c) {
    char buf[16384];
    for (;;) {
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      if (n == 0) {
        // A client may end its side once its request is out: that request is still answered.
        c.peerDone = true;
        return !c.refused;
      }
      if (c.refused) {
        if (static_cast<std::size_t>(n) >= c.dropLeft) return false;
        c.dropLeft -= static_cast<std::size_t>(n);
        continue;
      }
      c.in.append(buf, static_cast<std::size_t>(n));
      // Enough for the largest request allowed: the rest waits in the socket.
      if (c.in.size() > limits.maxHeadBytes + limits.maxBodyBytes + 4) return true;
    }
  }

  // Hands a whole request to the workers (the pointer is then empty) or waits for more. False
  // when the connection is to be closed now.
  bool takeRequest(ConnectionPtr& slot) {
    Connection& c = *slot;
    std::size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (c.in.size() > limits.maxHeadBytes) return refuse(c, {}, 431);
      return !c.peerDone;
    }
    if (end + 4 > limits.maxHeadBytes) return refuse(c, {}, 431);
    Head head = parseHead(std::string_view(c.in).substr(0, end));
    if (!head.ok) return refuse(c, head.request, 400);
    if (!head.request.header("transfer-encoding").empty()) return refuse(c, head.request, 411);
    std::optional<unsigned long long> length = contentLength(head.request);
    if (!length) return refuse(c, head.request, 400);
    if (*length > limits.maxBodyBytes) return refuse(c, head.request, 413);
    const std::size_t whole = end + 4 + static_cast<std::size_t>(*length);
    if (c.in.size() < whole) return !c.peerDone;  // the body is on its way
    c.in.erase(0, whole);
    std::string connection = lower(head.request.header("connection"));
    bool keepAlive = head.http11 ? connection != "close" : connection == "keep-alive";
    keepAlive = keepAlive && ++c.served < limits.maxRequestsPerConnection;
    {
      std::lock_guard lock(mu);
      ++busy;
      jobs.push_back({std::move(slot), std::move(head.request), keepAlive});
    }
    jobReady.notify_one();
    return true;
  }

  // Answers with an error and closes after a short while; bytes that still come are dropped
  // unread, up to a small amount, so that the client can read the answer before the close.
  bool refuse(Connection& c, const HttpRequest& request, int status) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::string(reason(status)) + "\n";
    if (!request.method.empty() && logger) logger(request, status);
    std::string bytes = encodeReply(reply, false, false);
    ssize_t n = ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)n;
    ::shutdown(c.fd, SHUT_WR);
    c.refused = true;
    c.in.clear();
    c.in.shrink_to_fit();
    c.dropLeft = limits.maxBodyBytes;
    c.deadline = Clock::now() + std::chrono::milliseconds(limits.refusalMs);
    return true;
  }

  // ---- the workers ----

  void workLoop() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mu);
        jobReady.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        answering.push_back(job.connection->fd);
      }
      bool keep = answer(job);
      std::lock_guard lock(mu);
      std::erase(answering, job.connection->fd);
      --busy;
      if (keep && !stopping) returned.push_back(std::move(job.connection));
      if (keep) wake();
    }
  }

  bool answer(Job& job) {
    HttpReply reply;
    const bool head = job.request.method == "HEAD";
    if (head || job.request.method == "GET") {
      try {
        handler(job.request, reply);
      } catch (...) {
        reply = HttpReply{};
        reply.status = 500;
        reply.body = "error\n";
      }
    } else {
      reply.status = 405;
      reply.headers.emplace_back("Allow", "GET, HEAD");
      reply.body = std::string(reason(405)) + "\n";
    }
    if (logger) logger(job.request, reply.status);
    std::string bytes = encodeReply(reply, head, job.keepAlive);
    return writeAll(job.connection->fd, bytes) && job.keepAlive;
  }

  bool writeAll(int fd, std::string_view bytes) const {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.writeMs);
    while (!bytes.empty()) {
      ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;  // the client does not read: it loses the answer
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 250)));
    }
    return true;
  }
};

HttpServer::HttpServer(HttpLimits limits, Handler handler, Logger logger)
    : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  impl_->handler = std::move(handler);
  impl_->logger = std::move(logger);
}

HttpServer::~HttpServer() {
  stop();
}

int HttpServer::start(int port) {
  Impl& d = *impl_;
  if (d.listenFd >= 0 || port < 0 || port > 65535) return 0;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  // Address reuse keeps quick restarts; no port sharing, so a busy port fails to bind.
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, d.limits.backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return 0;
  }
  d.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (d.wakeFd < 0) {
    ::close(fd);
    return 0;
  }
  d.listenFd = fd;
  d.stopping = false;
  d.io = std::thread([&d] { d.ioLoop(); });
  for (int i = 0; i < std::max(1, d.limits.workers); ++i)
    d.workers.emplace_back([&d] { d.workLoop(); });
  return ntohs(addr.sin_port);
}

void HttpServer::stop() {
  Impl& d = *impl_;
  if (d.listenFd < 0) return;
  {
    std::lock_guard lock(d.mu);
    d.stopping = true;
  }
  d.wake();
  d.jobReady.notify_all();
  // Answers being written are cut: their sockets are shut so that the writes end at once.
  {
    std::lock_guard lock(d.mu);
    for (int fd : d.answering) ::shutdown(fd, SHUT_RDWR);
  }
  if (d.io.joinable()) d.io.join();
  for (auto& w : d.workers) w.join();
  d.workers.clear();
  d.jobs.clear();
  d.returned.clear();
  d.busy = 0;
  closeFd(d.listenFd);
  closeFd(d.wakeFd);
}

}  // namespace korva::demo
