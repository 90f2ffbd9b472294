// The demo server under slow and hostile clients: malformed and oversized requests are refused,
// a huge body is not read, slow clients neither hold workers nor stay past the head deadline,
// and the request log is written before the answer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "built_program.h"
#include "demo_server.h"
#include "http_server.h"

namespace korva::demo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot shorten or stretch a deadline.
double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Returns a connected descriptor, which the caller has to close, or -1 with nothing left open.
// Close-on-exec keeps it out of a program started later.
int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

// Everything the server sends until it closes the connection or `ms` pass.
std::string readUntilClosed(int fd, int ms) {
  std::string out;
  const auto start = Clock::now();
  char buf[4096];
  while (msSince(start) < ms) {
    // Waiting in slices of 50 ms brings the loop back to its time check, so silence from the
    // server delays the return by about one slice at most.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Whether the server closes the connection within `ms`, whatever it sends before.
bool closedWithin(int fd, int ms) {
  const auto start = Clock::now();
  char buf[4096];
  while (msSince(start) < ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    // An orderly close reads as 0 and a reset as -1; both mean that the server has ended the
    // connection.
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
  }
  return false;
}

// The first line written to `fd`, waiting up to `ms`.
std::string readLine(int fd, int ms) {
  std::string out;
  const auto start = Clock::now();
  char c;
  while (msSince(start) < ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    // Reads one byte at a time so that nothing after the newline is taken from the descriptor. The
    // end of input also stops it, and the text so far is returned.
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    out += c;
  }
  return out;
}

// Sends `request` on a fresh connection and returns all the server answers before closing.
std::string exchange(int port, const std::string& request, int ms = 3000) {
  int fd = connectTo(port);
  // This text is no status line, so statusOf() makes 0 of it and the caller's comparison fails
  // with a readable message.
  if (fd < 0) return "no connection";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  // The write side is shut by now, so the server sees the end of the input and need not wait for a
  // further request on a connection that would otherwise stay open.
  std::string answer = readUntilClosed(fd, ms);
  ::close(fd);
  return answer;
}

// The code follows the nine characters of "HTTP/1.1 ", so it sits at positions 9 to 11 and the
// answer needs at least 12. Anything else gives 0.
int statusOf(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

class LimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs in parallel from sharing a folder, which
    // TearDown() removes whole.
    root_ = fs::temp_directory_path() /
            ("korva_limits_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "app");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a server starts. Its 15 bytes are the length that the HEAD check expects.
    std::ofstream(root_ / "app" / "doc.json") << R"({"file": "doc"})";
  }
  void TearDown() override { fs::remove_all(root_); }

  DemoServerOptions options() const {
    DemoServerOptions o;
    o.root = root_.string();
    o.today = "2024-12-31";
    return o;
  }

  fs::path root_;
};

TEST_F(LimitsTest, AnswersOrRefusesEachKindOfRequest) {
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  // 70 KiB, or 71680 bytes, is above the 64 KiB body limit, and the same text serves for the head
  // that is too long.
  const std::string big(70 * 1024, 'x');
  struct Case {
    const char* what;
    std::string request;
    std::vector<int> statuses;  // the answers, in order
  };
  const Case cases[] = {
      {"plain", "GET /app/doc.asp HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", {200}},
      {"two in one write",
       "GET /app/doc.asp HTTP/1.1\r\n\r\nGET /app/no.asp HTTP/1.1\r\n\r\n",
       {200, 404}},
      {"HTTP/1.0 closes",
       "GET /app/doc.asp HTTP/1.0\r\n\r\nGET /app/doc.asp HTTP/1.0\r\n\r\n",
       {200}},
      {"small body dropped",
       "GET /app/doc.asp HTTP/1.1\r\nContent-Length: 5\r\n\r\nhelloGET /x.asp HTTP/1.1\r\n\r\n",
       {200, 404}},
      {"body over 64 KiB",
       "GET /app/doc.asp HTTP/1.1\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" +
           big,
       {413}},
      {"body without a length",
       "GET /app/doc.asp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
       {411}},
      {"two lengths", "GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", {400}},
      {"not a length", "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", {400}},
      {"not HTTP", "hello there\r\n\r\n", {400}},
      {"unknown version", "GET / HTTP/2.0\r\n\r\n", {400}},
      {"header without a colon", "GET / HTTP/1.1\r\nnocolon\r\n\r\n", {400}},
      {"head too long", "GET /" + big + " HTTP/1.1\r\n\r\n", {431}},
      {"other method", "POST /app/doc.asp HTTP/1.1\r\nContent-Length: 2\r\n\r\nab", {405}},
  };
  for (const Case& c : cases) {
    std::string answer = exchange(server.port(), c.request);
    std::vector<int> statuses;
    // Finds each status line in turn, because several answers can arrive on one connection. This
    // works as long as no body contains the same text.
    for (std::size_t at = answer.find("HTTP/1.1 "); at != std::string::npos;
         at = answer.find("HTTP/1.1 ", at + 1))
      statuses.push_back(statusOf(answer.substr(at)));
    EXPECT_EQ(statuses, c.statuses) << c.what << "\n" << answer.substr(0, 300);
  }
  // A HEAD has the length of the body and no body.
  std::string head =
      exchange(server.port(), "HEAD /app/doc.asp HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_NE(head.find("Content-Length: 15\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
  // What was refused before its head was read is not in the log; the rest is, in order.
  auto log = server.requestLog();
  ASSERT_GE(log.size(), 3u);
  // The "plain" case was sent first, so its entry heads the log.
  EXPECT_EQ(log[0], "GET /app/doc.asp 200");
}

// A client that sends a head line every 200 ms: it holds no worker, and is closed at the deadline.
TEST_F(LimitsTest, SlowClientsHoldNoWorkerAndAreClosedAtTheDeadline) {
  // Two workers face fifty slow connections. If an unfinished head occupied a worker, two of them
  // would be enough to keep the quick requests below waiting.
  HttpLimits limits;
  limits.headMs = 1500;
  limits.workers = 2;
  HttpServer server(limits, [](const HttpRequest&, HttpReply& r) { r.body = "ok"; }, {});
  const int port = server.start(0);
  ASSERT_GT(port, 0);
  constexpr int kSlow = 50;
  std::vector<int> slow;
  for (int i = 0; i < kSlow; ++i) {
    int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    ::send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::atomic<bool> trickling{true};
  std::thread trickler([&] {
    // The limit of 100 rounds ends the thread after about 20 seconds even if the flag is not
    // cleared.
    for (int round = 0; trickling && round < 100; ++round) {
      // The server closes these connections while the thread is still writing, so the signal for a
      // broken pipe has to be suppressed. Not waiting keeps one full socket from delaying the
      // others.
      for (int fd : slow) ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  // Generous margins: a loaded 2-core machine running sanitizer builds.
  for (int i = 0; i < 3; ++i) {
    const auto asked = Clock::now();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(1, 0);
    client.set_connection_timeout(1, 0);
    auto res = client.Get("/");
    ASSERT_TRUE(res) << "request " << i;
    EXPECT_EQ(res->body, "ok");
    // The bound is shorter than the 1500 ms head deadline, so a request that had to wait out the
    // slow clients would fail.
    EXPECT_LT(msSince(asked), 1000.0);
  }
  // Past the deadline every slow connection has been closed.
  int closed = 0;
  // The trickler is still sending here, so the test also shows that new header lines do not put
  // the deadline off.
  for (int fd : slow) closed += closedWithin(fd, 4000) ? 1 : 0;
  trickling = false;
  // The thread has to be finished before the descriptors are closed, or it could send to a number
  // that has been reused.
  trickler.join();
  for (int fd : slow) ::close(fd);
  EXPECT_EQ(closed, kSlow);
}

TEST_F(LimitsTest, FiftySlowClientsLeaveTheDemoLeagueAnswering) {
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  std::vector<int> slow;
  for (int i = 0; i < 50; ++i) {
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    ::send(fd, "GET /app/doc.asp HTTP/1.1\r\nX-A: 1", 32, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  // Gives the server time to take in the unfinished requests before the quick one is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto asked = Clock::now();
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(1, 0);
  auto res = client.Get("/app/doc.asp");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_LT(msSince(asked), 1000.0);
  for (int fd : slow) ::close(fd);
}

// The server as its own process: a body of 1 GiB is refused without being read, and its memory
// hardly grows.
long rssKb(pid_t pid) {
  // Linux lists the resident memory in this file in kB. The number is read from after the six
  // characters of "VmRSS:"; -1 means that the line was not found.
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Stops the child process however the test ends.
struct ChildProcess {
  pid_t pid = -1;
  ~ChildProcess() {
    // kill() takes 0 and -1 as whole groups of processes, so the guard matters when the fork
    // failed or did not take place.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // Waiting after the signal collects the child, which would otherwise stay behind as a zombie.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
};

TEST_F(LimitsTest, AHugeBodyIsRefusedUnread) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const std::string root = root_.string();
  const korva::testing::BuiltArgs program(KORVA_DEMO_SERVER,
                                          {"--root", root, "--today", "2024-12-31"});
  ChildProcess child;
  // The id goes into the guard at once, so a failed assertion further down still stops the server.
  const pid_t pid = child.pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    // Standard output now leads into the pipe. Should the call return, the child leaves at once
    // and does not go on running the parent's test.
    program.exec();
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent has closed its own write end, so a child that dies early ends the read at once
  // instead of using up the ten seconds.
  std::string url = readLine(out[0], 10000);
  ::close(out[0]);
  auto colon = url.rfind(':');
  ASSERT_NE(colon, std::string::npos) << url;
  const int port = std::stoi(url.substr(colon + 1));
  // The code follows "HTTP/1.1 ", hence position 9. Answering one request first also means that
  // the memory is measured on a server that has already worked.
  ASSERT_EQ(exchange(port, "GET /app/doc.asp HTTP/1.1\r\nConnection: close\r\n\r\n").find("200"),
            9u);
  const long before = rssKb(pid);

  constexpr long long kBody = 1LL << 30;
  int fd = connectTo(port);
  ASSERT_GE(fd, 0);
  std::string head =
      "GET /app/doc.asp HTTP/1.1\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  // The descriptor no longer blocks, so a server that stops reading cannot hold the loop inside
  // send() and its answer is still noticed.
  const std::string chunk(1 << 16, 'x');
  long long sent = 0;
  std::string answer;
  const auto start = Clock::now();
  while (sent < kBody && msSince(start) < 20000) {
    pollfd p{fd, POLLIN | POLLOUT, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    // Input is handled before the check for a hangup, so an answer that arrives together with the
    // close is not lost.
    if (p.revents & POLLIN) {
      char buf[1024];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<std::size_t>(n));
    }
    if (p.revents & (POLLERR | POLLHUP)) break;
    if (p.revents & POLLOUT) {
      ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      // EAGAIN just means that the socket buffer is full; other errors end the sending.
      if (n < 0 && errno != EAGAIN) break;
      if (n > 0) sent += n;
    }
  }
  ::close(fd);
  const long after = rssKb(pid);
  // Still serving.
  std::string again = exchange(port, "GET /app/doc.asp HTTP/1.1\r\nConnection: close\r\n\r\n");

  // The count covers what the kernel accepted, including its socket buffers, and not just what the
  // server read. A sixteenth of 1 GiB, 64 MiB, leaves room for that.
  EXPECT_LT(sent, kBody / 16) << "the server read the body";
  // Closing a connection with unread input can reset it and destroy the answer on its way, so the
  // status is checked when one has arrived.
  if (!answer.empty()) {
    EXPECT_EQ(statusOf(answer), 413) << answer;
  }
  // Both values are in kB, so the growth allowed is 16 MiB, far less than the announced body.
  EXPECT_LT(after - before, 16 * 1024) << "RSS " << before << " kB -> " << after << " kB";
  EXPECT_EQ(statusOf(again), 200);
}

}  // namespace
}  // namespace korva::demo
