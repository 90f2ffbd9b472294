// The demo server's request-to-file mapping, refusals, log and lifecycle, on a small folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "demo_server.h"

namespace korva::demo {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed when the statement ends and a server started later
// reads it whole.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time in separate
    // processes out of each other's folder.
    root_ = fs::temp_directory_path() /
            ("korva_demo_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, so a stale file cannot
    // satisfy a case.
    fs::remove_all(root_);
    writeFile(root_ / "app" / "doc.json", R"({"file": "doc", "base": "{{BASE}}"})");
    // A variant is a file named key=value in a folder named after the endpoint: /app/doc.asp?a=1
    // is served from app/doc/a=1.json.
    writeFile(root_ / "app" / "doc" / "a=1.json", R"({"file": "a=1"})");
    // The date placeholder carries an offset in days and a strftime-like format, both worked out
    // from the `today` option.
    writeFile(root_ / "app" / "doc" / "b=2.html", "<html>b=2 {{DATE:+1:%d/%m}}</html>");
    writeFile(root_ / "app" / "doc" / "q=a b.json", R"({"file": "q=a b"})");
    writeFile(root_ / "app" / "doc" / "n=ñu.json", R"({"file": "n=ñu"})");
    writeFile(root_ / "app" / "page.html", "<html>page</html>");
    // The placeholder is there on purpose: a picture must come back with it unfilled. The hex
    // escape stops at P, which is not a hex digit, so the first byte is 0x89.
    writeFile(root_ / "files" / "fotos" / "x.png", "\x89PNG {{BASE}}");
    // Lies in the root but outside app and files. Its body holds the word that the refusal tests
    // search for in each response.
    writeFile(root_ / "secret.json", R"({"file": "secret"})");
  }
  // Runs after the test body has ended, so a server local to the test is already destroyed when
  // its folder goes.
  void TearDown() override { fs::remove_all(root_); }

  // A fixed date makes the filled dates predictable. The port keeps its default, so tests ask
  // server.port() for the real one after start().
  DemoServerOptions options() const {
    DemoServerOptions o;
    o.root = root_.string();
    o.today = "2024-12-31";
    return o;
  }

  fs::path root_;
};

TEST_F(ServerTest, MapsEndpointAndQueryToFiles) {
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  httplib::Client client("127.0.0.1", server.port());
  client.set_url_encode(false);  // the app sends its query values as they are
  struct Case {
    const char* target;
    int status;
    const char* body;  // part of the body served
  };
  // The pairs are tried in the order sent and the first that names an existing variant wins:
  // b=2&a=1 gives b=2.html although a=1.json exists too. When no pair matches, the endpoint's own
  // file is served.
  const Case cases[] = {
      {"/app/doc.asp", 200, "\"file\": \"doc\""},
      {"/app/doc.asp?a=1", 200, "a=1"},
      {"/app/doc.asp?b=2&a=1", 200, "b=2"},  // keys in the order sent
      {"/app/doc.asp?a=1&b=2", 200, "a=1"},
      {"/app/doc.asp?a=&b=2", 200, "b=2"},               // empty values are skipped
      {"/app/doc.asp?a=9&c", 200, "\"file\": \"doc\""},  // no such variant: the endpoint's file
      {"/app/doc.asp?a=%31", 200, "a=1"},                // values are percent-decoded
      // A value that cannot name a file (an address, a way out of the folder) is skipped.
      {"/app/doc.asp?a=http%3A%2F%2Fx%2Fy&b=2", 200, "b=2"},
      {"/app/doc.asp?a=..%2F..%2Fsecret", 200, "\"file\": \"doc\""},
      {"/app/doc.asp?..%2Fsecret=1", 200, "\"file\": \"doc\""},
      {"/app/doc.asp?q=a+b", 200, "q=a b"},
      {"/app/doc.asp?n=%C3%B1u", 200, "n=ñu"},
      {"/app/page.asp?x=1", 200, "page"},  // html when there is no json
      {"/app/nada.asp", 404, ""},
      {"/app/doc.json", 404, ""},  // only .asp endpoints map to documents
      {"/secret.asp", 404, ""},
      {"/", 404, ""},
      {"/files/fotos/y.png", 404, ""},
  };
  for (const Case& c : cases) {
    auto res = client.Get(c.target);
    // Only says that a response arrived, which a 404 also is. It has to be an ASSERT, since the
    // result is dereferenced next.
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, c.status) << c.target;
    if (c.status == 200) {
      EXPECT_NE(res->body.find(c.body), std::string::npos) << c.target;
    }
  }
}

TEST_F(ServerTest, FillsDocumentsButNotPictures) {
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  httplib::Client client("127.0.0.1", server.port());
  auto json = client.Get("/app/doc.asp");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_NE(json->body.find(server.baseUrl()), std::string::npos);
  auto html = client.Get("/app/doc.asp?b=2");
  ASSERT_TRUE(html);
  EXPECT_EQ(html->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // The whole body is compared, so nothing but the placeholder may change. One day after
  // 2024-12-31 is 2025-01-01, which also carries the sum over a month and a year.
  EXPECT_EQ(html->body, "<html>b=2 01/01</html>");  // the day after 2024-12-31
  auto png = client.Get("/files/fotos/x.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(png->body, "\x89PNG {{BASE}}");
}

TEST_F(ServerTest, RefusesNamesThatLeaveTheFolder) {
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  httplib::Client client("127.0.0.1", server.port());
  // The %00 is three plain characters in the C string, so the target is sent whole and the zero
  // byte appears only if the server decodes it.
  for (const char* target :
       {"/app/doc.asp?a=%zz", "/files/fotos/../../secret.json",
        "/files/fotos/..%2F..%2Fsecret.json", "/files/fotos/%2e%2e", "/files/fotos/.x",
        "/app/..%2Fsecret.asp", "/../secret.asp", "/app/%00doc.asp", "//secret.asp"}) {
    auto res = client.Get(target);
    ASSERT_TRUE(res) << target;
    // Either refusal will do: a broken escape such as %zz gives 400, while a name that is merely
    // not served may give 404.
    EXPECT_TRUE(res->status == 400 || res->status == 404) << target << " " << res->status;
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << target;
  }
}

// A symbolic link inside the folder is followed only to a file that is itself inside it.
TEST_F(ServerTest, ServesNoLinkThatPointsOutOfTheFolder) {
  // A sibling whose path begins with the root's whole path, so comparing the two as plain strings
  // would wrongly take it for inside. TearDown removes only root_, hence the removal at the end of
  // the test.
  const fs::path outside = root_.string() + "_outside";
  writeFile(outside / "private.json", R"({"file": "private"})");
  writeFile(outside / "private.png", "\x89PNG private");
  fs::create_symlink(outside / "private.png", root_ / "files" / "fotos" / "out.png");
  fs::create_symlink(outside / "private.json", root_ / "app" / "out.json");
  fs::create_symlink(outside, root_ / "linked");  // a whole folder outside
  // The counterpart of the three links above: it shows that links are judged by where they lead
  // and not refused as such.
  fs::create_symlink(root_ / "app" / "page.html", root_ / "app" / "inside.html");
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  httplib::Client client("127.0.0.1", server.port());
  for (const char* target : {"/files/fotos/out.png", "/app/out.asp", "/linked/private.asp"}) {
    auto res = client.Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 404) << target;
    EXPECT_EQ(res->body.find("private"), std::string::npos) << target;
  }
  auto inside = client.Get("/app/inside.asp");
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->status, 200);
  EXPECT_NE(inside->body.find("page"), std::string::npos);
  fs::remove_all(outside);
}

TEST_F(ServerTest, LogsEveryRequestInMemoryAndInTheFile) {
  DemoServerOptions o = options();
  o.logFile = (root_ / "requests.log").string();
  {
    // The server lives only in this block, so the log file is read after its destructor has run.
    DemoServer server(o);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    ASSERT_TRUE(client.Get("/app/doc.asp?a=1&b="));
    ASSERT_TRUE(client.Get("/app/nada.asp"));
    ASSERT_TRUE(client.Get("/app/doc.asp?a=%zz"));
    // The target is logged as it was sent, with the empty b= kept and %zz not decoded, and refused
    // requests are logged as well.
    const std::vector<std::string> expected = {
        "GET /app/doc.asp?a=1&b= 200", "GET /app/nada.asp 404", "GET /app/doc.asp?a=%zz 400"};
    EXPECT_EQ(server.requestLog(), expected);
  }
  std::ifstream in(o.logFile);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "GET /app/doc.asp?a=%zz 400");
}

TEST_F(ServerTest, StartsStopsAndRefusesBadOptions) {
  DemoServer server(options());
  ASSERT_TRUE(server.start());
  // Kept in a variable because port() goes back to 0 after stop(), and the old number is still
  // needed to show that nothing listens there.
  const int port = server.port();
  EXPECT_GT(port, 0);
  EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(port));

  DemoServerOptions busy = options();
  busy.port = port;
  // The first server still holds the port, so a second one must report failure from start() and
  // not share it.
  EXPECT_FALSE(DemoServer(busy).start());

  server.stop();
  EXPECT_EQ(server.port(), 0);
  // False here means that no response came at all, unlike a 404, which would count as true.
  EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/app/doc.asp"));
  ASSERT_TRUE(server.start());  // a stopped server can serve again
  // The port is asked for again, as the restarted server need not get the one it had before.
  EXPECT_TRUE(httplib::Client("127.0.0.1", server.port()).Get("/app/doc.asp"));

  DemoServerOptions badRoot = options();
  badRoot.root = (root_ / "no_such_folder").string();
  EXPECT_FALSE(DemoServer(badRoot).start());
  DemoServerOptions badToday = options();
  // Well formed but not in the calendar: February 2024 has 29 days, so checking the digits alone
  // would let it through.
  badToday.today = "2024-02-30";
  EXPECT_FALSE(DemoServer(badToday).start());
  DemoServerOptions badLog = options();
  // The log's folder does not exist and is not created for it, so start() fails instead of serving
  // without a log.
  badLog.logFile = (root_ / "no_such_folder" / "log").string();
  EXPECT_FALSE(DemoServer(badLog).start());
}

}  // namespace
}  // namespace korva::demo
