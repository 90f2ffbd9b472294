/*
 * Runs CurlHttpClient against a small HTTP server inside the test process, so that real transfers
 * meet prepared answers: slow, too big, cut short, redirected or failing. The fixture starts the
 * server on a thread of its own and gives each test an empty folder for downloads. A test starts
 * requests, lets waitIdle pass the time until the transfers end, and then calls poll, which is
 * what runs the callbacks. The checks rest on that split: a finished transfer still counts as
 * pending, and its file is not yet in place, until poll delivers it.
 */
#include "backend/net/curl_http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "loopback.h"
#include "platform/json_read.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCap = 1024;  // body cap used where a test needs a small one

// The handlers run on the server's threads while the test body runs on its own, so what they share
// during a test is atomic. Routes are set up before the server listens, and TearDown undoes things
// in the reverse order.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In seconds. A kept-alive connection with no further request occupies a server worker for up
    // to this long, which would slow the end of a test.
    server_.set_keep_alive_timeout(1);
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("User-Agent"), "text/plain");
    });
    server_.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body", "text/plain");
    });
    // Answers after ?ms= milliseconds, or at once when the test ends.
    server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
      // Counted before the wait, so that a test can tell that the request has reached the server
      // while its answer is still outstanding.
      ++slowHits_;
      auto until = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(std::stoi(req.get_param_value("ms")));
      // Sleeps in 5 ms steps rather than once for the whole time: otherwise join in TearDown would
      // have to sit out a 3000 ms answer that no client wants any more.
      while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("late", "text/plain");
    });
    // The size is part of the path, so /bytes/1024 and /bytes/1025 fall on either side of kCap.
    // The binary content type keeps the body from being compressed, so the sent length is the real
    // one.
    server_.Get("/bytes/(\\d+)", [this](const httplib::Request& req, httplib::Response& res) {
      ++bytesHits_;
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    // Compressible, so it travels gzip'ed and only its decoded size exceeds the cap.
    server_.Get("/bigtext", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4 * kCap, 'x'), "text/plain");
    });
    server_.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      // Sends 4096 bytes in eight chunks of 512; the one at offset 3584 reaches the total and ends
      // the body. Chunked answers carry no length, so the client can notice the excess only by
      // counting what arrives.
      res.set_chunked_content_provider("application/octet-stream",
                                       [](std::size_t offset, httplib::DataSink& sink) {
                                         std::string chunk(512, 'y');
                                         sink.write(chunk.data(), chunk.size());
                                         if (offset + chunk.size() >= 4 * kCap) sink.done();
                                         return true;
                                       });
    });
    // Announces 1000 bytes and hangs up after 100.
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The first call, at offset 0, sends 100 bytes; the next comes
                                 // with offset 100 and returning false breaks off the connection.
                                 if (offset > 0) return false;
                                 std::string part(100, 'z');
                                 sink.write(part.data(), part.size());
                                 return true;
                               });
    });
    server_.Get("/redirect",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_.Get("/loop",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/toftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:" + std::to_string(silent_.port()) + "/x");
    });
    server_.Get("/doc", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"b":1,"a":[1,2]})", "application/json");
    });
    // Binding comes before the thread starts, so the port is known here, and the system picks a
    // free one, so that test processes running side by side do not collide.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The wait after this line ensures that the server is running before the test goes on, so that
    // stop() in TearDown has a running server to end.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // Process id and test name together keep tests that run in parallel out of each other's
    // folder; the remove below clears what an earlier process with the same id may have left.
    dir_ = fs::path(::testing::TempDir()) /
           ("korva_net_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  void TearDown() override {
    // Must come first: it releases the /slow handlers, which the server's thread has to finish
    // before join can return.
    stopping_ = true;
    server_.stop();
    thread_.join();
    fs::remove_all(dir_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  static std::vector<std::string> files(const fs::path& dir) {
    std::vector<std::string> names;
    // The order of a directory listing is unspecified, so the tests compare this result only with
    // no name or a single one.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }

  static std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs one request to completion and returns what its callback received.
  static HttpResponse fetch(CurlHttpClient& client, const std::string& address,
                            const std::string* dest = nullptr) {
    // A vector rather than a single response, so that a callback run twice shows up as a wrong
    // count. With no callback at all the check fails and an empty response is returned, so the
    // caller can go on.
    std::vector<HttpResponse> got;
    auto done = [&got](const HttpResponse& r) { got.push_back(r); };
    if (dest != nullptr)
      client.download(address, *dest, done);
    else
      client.get(address, done);
    client.waitIdle(3000);
    client.poll();
    EXPECT_EQ(got.size(), 1u) << address;
    // Holds only if the client had nothing else outstanding when fetch was called.
    EXPECT_EQ(client.pending(), 0u);
    return got.empty() ? HttpResponse{} : got.front();
  }

  static CurlHttpClient::Options smallCap() {
    CurlHttpClient::Options o;
    o.maxBodyBytes = kCap;
    return o;
  }

  httplib::Server server_;
  test::Listener silent_;  // counts as "the network" for addresses that must not be fetched
  std::thread thread_;
  int port_ = 0;
  // Set by the test's thread in TearDown and read by the /slow handlers.
  std::atomic<bool> stopping_{false};
  std::atomic<int> slowHits_{0};
  std::atomic<int> bytesHits_{0};
  fs::path dir_;
};

TEST_F(HttpClientTest, GetDeliversTheBodyOnlyFromPollOnTheCallingThread) {
  CurlHttpClient client;
  std::vector<HttpResponse> got;
  std::thread::id callbackThread;
  client.get(url("/ok"), [&](const HttpResponse& r) {
    got.push_back(r);
    callbackThread = std::this_thread::get_id();
  });
  EXPECT_EQ(client.pending(), 1u);
  client.waitIdle(3000);
  EXPECT_TRUE(got.empty());
  // The transfer is over but its callback has not run, so it still counts as pending.
  EXPECT_EQ(client.pending(), 1u);
  client.poll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].isError) << got[0].errorText;
  EXPECT_EQ(got[0].status, 200);
  EXPECT_EQ(got[0].response, "hello");
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(client.pending(), 0u);

  EXPECT_EQ(fetch(client, url("/agent")).response, "KORVA/5.0.0");
}

TEST_F(HttpClientTest, GetJsonHandsOverTheDocumentDecodedWithItsText) {
  CurlHttpClient client;
  std::vector<HttpResponse> got;
  auto done = [&got](const HttpResponse& r) { got.push_back(r); };
  client.getJson(url("/doc"), done);
  client.getJson(url("/ok"), done);          // not JSON
  client.getJson(url("/status/404"), done);  // an error: nothing to decode
  client.get(url("/doc"), done);             // a plain GET is not decoded
  client.waitIdle(3000);
  client.poll();
  ASSERT_EQ(got.size(), 4u);
  int decoded = 0, plain = 0;
  // The four transfers run side by side and may finish in any order, so answers are recognised by
  // their content and not by their position.
  for (const HttpResponse& r : got) {
    if (r.response == R"({"b":1,"a":[1,2]})" && r.json) {
      ++decoded;
      EXPECT_EQ(r.json->dump(), R"({"b":1,"a":[1,2]})");  // keys in the order sent
      EXPECT_EQ(responseJson(r).dump(), R"({"b":1,"a":[1,2]})");
    } else if (r.response == R"({"b":1,"a":[1,2]})") {
      ++plain;
      EXPECT_EQ(responseJson(r)["a"][1], 2);  // parsed on the spot
    } else if (r.response == "hello") {
      ASSERT_TRUE(r.json);
      // A body that is not JSON still gets a json value, a discarded one; a null json means that
      // no decoding was tried, as for the error below.
      EXPECT_TRUE(r.json->is_discarded());
    } else {
      EXPECT_TRUE(r.isError);
      EXPECT_FALSE(r.json);
    }
  }
  // Both /doc answers have the same text, so these counts prove that one came decoded and the
  // other did not.
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(plain, 1);
}

TEST_F(HttpClientTest, CompletionsArriveInTheOrderTheyFinished) {
  CurlHttpClient client;
  std::vector<std::string> order;
  // Asked for first but answered 150 ms later, so delivery in the order of asking would give
  // "late" before "hello".
  client.get(url("/slow?ms=150"), [&](const HttpResponse& r) { order.push_back(r.response); });
  client.get(url("/ok"), [&](const HttpResponse& r) { order.push_back(r.response); });
  EXPECT_EQ(client.pending(), 2u);
  client.waitIdle(3000);
  client.poll();
  EXPECT_EQ(order, (std::vector<std::string>{"hello", "late"}));
}

TEST_F(HttpClientTest, NonSuccessStatusIsAnErrorThatKeepsTheStatus) {
  CurlHttpClient client;
  for (int status : {404, 500}) {
    HttpResponse r = fetch(client, url("/status/" + std::to_string(status)));
    EXPECT_TRUE(r.isError) << status;
    EXPECT_EQ(r.status, status);
    EXPECT_FALSE(r.errorText.empty());
  }
}

TEST_F(HttpClientTest, ConnectionRefusedIsAnError) {
  CurlHttpClient client;
  HttpResponse r = fetch(client, "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/");
  EXPECT_TRUE(r.isError);
  // Status 0 means that no HTTP answer came at all, unlike a 404 or 500, which keeps its number.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.errorText.empty());
}

TEST_F(HttpClientTest, SlowAnswerPastTheTotalTimeoutIsAnError) {
  CurlHttpClient::Options o;
  // Well below both the 3000 ms of the answer and the 3000 ms that fetch waits, so the timeout is
  // what ends the request.
  o.totalTimeoutMs = 200;
  CurlHttpClient client(o);
  HttpResponse r = fetch(client, url("/slow?ms=3000"));
  EXPECT_TRUE(r.isError);
  EXPECT_NE(r.errorText.find("timed out"), std::string::npos) << r.errorText;
  EXPECT_TRUE(r.response.empty());
}

TEST_F(HttpClientTest, BodyOverTheCapIsAnError) {
  CurlHttpClient client(smallCap());
  // The cap is inclusive: a body of exactly 1024 bytes passes, and 1025 is the first size refused.
  EXPECT_FALSE(fetch(client, url("/bytes/" + std::to_string(kCap))).isError);
  // Three ways to be too big: a stated length one over the cap, a small compressed body that
  // decodes to 4096 bytes, and chunks without any stated length.
  const std::vector<std::string> tooBig = {"/bytes/" + std::to_string(kCap + 1), "/bigtext",
                                           "/bigchunked"};
  for (const std::string& path : tooBig) {
    HttpResponse r = fetch(client, url(path));
    EXPECT_TRUE(r.isError) << path;
    EXPECT_NE(r.errorText.find("larger than 1024 bytes"), std::string::npos) << r.errorText;
    EXPECT_TRUE(r.response.empty()) << path;
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinLimitAndScheme) {
  CurlHttpClient client;
  HttpResponse ok = fetch(client, url("/redirect"));
  EXPECT_FALSE(ok.isError) << ok.errorText;
  EXPECT_EQ(ok.response, "hello");
  for (const char* path : {"/loop", "/toftp"})
    EXPECT_TRUE(fetch(client, url(path)).isError) << path;
  // An error alone would not show that the ftp redirect was refused before connecting; the
  // untouched listener does.
  EXPECT_FALSE(silent_.hasConnection());
}

TEST_F(HttpClientTest, OnlyHttpAddressesAreOpened) {
  CurlHttpClient client;
  const std::string silentPort = std::to_string(silent_.port());
  const std::string dest = (dir_ / "file").string();
  // Other schemes, an address without a scheme, one without a host, and an empty one. Those with a
  // port point at the silent listener, so that an attempt to connect would be noticed.
  const std::vector<std::string> refused = {"ftp://127.0.0.1:" + silentPort + "/x",
                                            "file:///etc/hostname",
                                            "gopher://127.0.0.1:" + silentPort + "/",
                                            "127.0.0.1:" + silentPort + "/x",
                                            "http://",
                                            ""};
  for (const std::string& address : refused) {
    HttpResponse got = fetch(client, address);
    EXPECT_TRUE(got.isError) << address;
    EXPECT_EQ(got.status, 0) << address;
    EXPECT_FALSE(got.errorText.empty()) << address;
    // The same address once more as a download, which must be refused as well and, as checked
    // after the loop, leave no file behind.
    EXPECT_TRUE(fetch(client, address, &dest).isError) << address;
  }
  EXPECT_FALSE(silent_.hasConnection());
  EXPECT_TRUE(files(dir_).empty());
}

TEST_F(HttpClientTest, AddressWithARawSpaceIsSentEncoded) {
  server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_param_value("q"), "text/plain");
  });
  CurlHttpClient client;
  // The space in front and the newline at the end have to be dropped, while the inner space has to
  // reach the server as part of the query, which decodes it back to "a b".
  HttpResponse r = fetch(client, " " + url("/echo?q=a b") + "\n");
  EXPECT_FALSE(r.isError) << r.errorText;
  EXPECT_EQ(r.response, "a b");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWithACompleteBody) {
  CurlHttpClient client;
  const std::string dest = (dir_ / "pic.png").string();
  // The unnamed stream closes at the end of this statement, so the old content is on disk before
  // the download starts.
  std::ofstream(dest) << "old";
  HttpResponse r = fetch(client, url("/bytes/300"), &dest);
  EXPECT_FALSE(r.isError) << r.errorText;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.filePath, dest);
  EXPECT_TRUE(r.response.empty());
  EXPECT_EQ(readFile(dest), std::string(300, 'x'));
  // A single name also shows that no temporary file was left beside the picture.
  EXPECT_EQ(files(dir_), std::vector<std::string>{"pic.png"});
}

// The event thread sees a downloaded file appear only when it is told of it, so whether a file
// is there never depends on how fast the network was; a download never delivered leaves nothing.
TEST_F(HttpClientTest, ADownloadIsInPlaceExactlyWhenItsCompletionIsDelivered) {
  const std::string dest = (dir_ / "pic.png").string();
  {
    CurlHttpClient client;
    bool delivered = false;
    client.download(url("/bytes/300"), dest, [&](const HttpResponse& r) {
      delivered = true;
      EXPECT_FALSE(r.isError) << r.errorText;
      EXPECT_EQ(readFile(dest), std::string(300, 'x'));
    });
    client.waitIdle(3000);
    EXPECT_FALSE(fs::exists(dest));  // finished, not yet delivered
    client.poll();
    EXPECT_TRUE(delivered);
    // Finishes but is never polled; the client is destroyed at the end of this block, and the
    // listing after it shows that neither never.png nor a temporary file remains.
    client.download(url("/bytes/20"), (dir_ / "never.png").string(), {});
    client.waitIdle(3000);
  }
  EXPECT_EQ(files(dir_), std::vector<std::string>{"pic.png"});
}

// A list that shows one picture in many rows asks for it once per row before the first answer
// is in: one transfer serves them all, each caller is told, and the file is put in place once.
TEST_F(HttpClientTest, TheSameDownloadAskedAgainWhileRunningIsOneTransfer) {
  CurlHttpClient client;
  const std::string dest = (dir_ / "pic.png").string();
  std::vector<std::string> got;
  auto done = [&](const HttpResponse& r) {
    EXPECT_FALSE(r.isError) << r.errorText;
    got.push_back(r.filePath);
  };
  for (int i = 0; i < 3; ++i) client.download(url("/bytes/300"), dest, done);
  client.download(url("/bytes/20"), dest, done);  // another address: a transfer of its own
  // Counts callers, not transfers: four callbacks are owed although only two transfers run.
  EXPECT_EQ(client.pending(), 4u);
  client.waitIdle(3000);
  client.poll();
  EXPECT_EQ(got, std::vector<std::string>(4, dest));
  // One hit for the three equal requests and one for /bytes/20: sharing needs the same address,
  // not just the same destination. Which of the two bodies ends up in the file depends on who
  // finishes last, so the content is checked only after the next fetch.
  EXPECT_EQ(bytesHits_, 2);
  EXPECT_EQ(client.pending(), 0u);
  EXPECT_EQ(files(dir_), std::vector<std::string>{"pic.png"});
  // Once delivered, asking again is a new transfer.
  fetch(client, url("/bytes/300"), &dest);
  EXPECT_EQ(bytesHits_, 3);
  EXPECT_EQ(readFile(dest), std::string(300, 'x'));
}

TEST_F(HttpClientTest, FailedDownloadLeavesNoFile) {
  CurlHttpClient client(smallCap());
  const std::string dest = (dir_ / "pic.png").string();
  // Two error answers that do have a body, one body that stops after 100 of 1000 bytes, and one
  // that passes the cap midway: in the last two, data has already arrived when the transfer fails.
  for (const char* path : {"/status/500", "/status/404", "/cut", "/bigchunked"}) {
    HttpResponse r = fetch(client, url(path), &dest);
    EXPECT_TRUE(r.isError) << path;
    EXPECT_TRUE(r.filePath.empty()) << path;
    EXPECT_TRUE(files(dir_).empty()) << path << ": " << (files(dir_).empty() ? "" : files(dir_)[0]);
  }
  // The parent folder does not exist and the client does not create it, so even a good answer ends
  // as an error.
  const std::string nowhere = (dir_ / "missing" / "pic.png").string();
  EXPECT_TRUE(fetch(client, url("/ok"), &nowhere).isError);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsRunningTransfers) {
  // Declared outside the block because the callbacks refer to it, and it must outlive the client
  // whose destruction is being tested.
  bool called = false;
  {
    CurlHttpClient client;
    auto mark = [&called](const HttpResponse&) { called = true; };
    client.get(url("/slow?ms=3000"), mark);
    client.download(url("/slow?ms=3000"), (dir_ / "pic.png").string(), mark);
    client.get(url("/ok"), mark);
    while (slowHits_ < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Reached once both slow requests are at the server. The 50 ms run out with those two
    // unfinished, and /ok, even if done, has not been polled, so all three are pending when the
    // client is destroyed.
    client.waitIdle(50);
    EXPECT_EQ(client.pending(), 3u);
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(files(dir_).empty());
}

}  // namespace
}  // namespace korva
