// korva push: the inbox of a window app (owner-only, one app per data folder), both payload
// shapes delivered, malformed payloads refused on the sender's side, and a real window app
// under Xvfb handling what arrives as a remote notification.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "built_program.h"
#include "platform/json_read.h"
#include "tools/push_inbox.h"

extern char** environ;

namespace korva::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempDir {
  fs::path path;
  explicit TempDir(const char* name) {
    static int n = 0;
    path = fs::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

int send(const fs::path& data, const std::string& payload, std::string* err = nullptr) {
  std::ostringstream o, e;
  int code = sendPush(data.string(), payload, o, e);
  if (err) *err = e.str();
  return code;
}

TEST(PushInbox, IsOwnerOnlyAndTakesBothPayloadShapes) {
  TempDir dir("korva-push");
  const fs::path data = dir.path / "data";
  {
    PushInbox inbox(data.string());
    struct stat st {};
    ASSERT_EQ(::lstat(runtimeDir(data.string()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(inbox.socketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THROW(PushInbox second(data.string()), std::runtime_error);  // one app per folder

    EXPECT_EQ(send(data, R"({"gcm.notification.custom": "nr=8001"})"), 0);
    EXPECT_EQ(send(data, R"({"jjparam": "8002", "title": "Final"})"), 0);
    std::string err;
    EXPECT_EQ(send(data, R"({"jjparam": "80)", &err), 2);
    EXPECT_NE(err.find("not a JSON object; nothing was sent"), std::string::npos) << err;
    EXPECT_EQ(send(data, R"({"title": "no number"})", &err), 2);
    EXPECT_NE(err.find("names no notification number"), std::string::npos) << err;
    EXPECT_EQ(send(data, R"({"type": "remoteRegistration", "jjparam": "1"})", &err), 2);

    std::vector<Json> events = inbox.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dump(), R"({"type":"remote","gcm.notification.custom":"nr=8001"})");
    EXPECT_EQ(events[1].dump(), R"({"type":"remote","jjparam":"8002","title":"Final"})");
    EXPECT_TRUE(inbox.take().empty());
  }
  // The inbox went with its app: the socket is gone and the sender says so.
  EXPECT_FALSE(fs::exists(pushSocket(data.string())));
  std::string err;
  EXPECT_EQ(send(data, R"({"jjparam": "1"})", &err), 1);
  EXPECT_NE(err.find("no KORVA window runs with the data folder"), std::string::npos) << err;
}

TEST(PushInbox, RefusesARuntimeDirectoryOpenToOthers) {
  TempDir dir("korva-push-open");
  const fs::path data = dir.path / "data";
  fs::create_directories(data / "run");
  ::chmod((data / "run").c_str(), 0777);
  PushInbox inbox(data.string());  // ours: closed again before the socket is made
  struct stat st {};
  ASSERT_EQ(::lstat((data / "run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// --- a window app under Xvfb -----------------------------------------------------------------

bool onPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

struct Shape {
  const char* device;
  const char* payload;
  const char* notif;  // what the app keeps
  friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.device; }
};

class PushToWindow : public ::testing::TestWithParam<Shape> {};

TEST_P(PushToWindow, TheDumpShowsTheNotificationHandled) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
  const Shape& s = GetParam();
  TempDir dir("korva-push-window");
  const fs::path data = dir.path / "data", pid = dir.path / "pid", dump = dir.path / "end.json";
  std::string shell = "unset SDL_VIDEODRIVER; echo $$ > " + pid.string() + "; exec " +
                      korva::testing::builtShellCommand(KORVA_EXE) + " --device " + s.device +
                      " --today 2026-12-22 --data " + data.string() + " --dump-at-exit " +
                      dump.string() + " --print-first-frame-time > " + (dir.path / "log").string() +
                      " 2>&1";
  // A display number of its own: two xvfb-run -a started at once (another test's) may
  // otherwise both take the first free one.
  std::string display = std::to_string(200 + ::getpid() % 700);
  std::vector<std::string> argv{"xvfb-run", "-a", "-n", display, "sh", "-c", shell};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t runner = 0;
  ASSERT_EQ(::posix_spawnp(&runner, "xvfb-run", nullptr, nullptr, args.data(), environ), 0);

  // Up once the window has drawn: before that the window system's quit handling is not in place
  // yet, and a SIGTERM would end the app without its dump.
  const fs::path log = dir.path / "log";
  auto drawn = [&] {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("first frame:") != std::string::npos;
  };
  auto until = std::chrono::steady_clock::now() + 60s;
  while (!(fs::exists(pushSocket(data.string())) && drawn()) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(50ms);
  bool up = fs::exists(pushSocket(data.string())) && drawn();
  if (up) {
    EXPECT_EQ(send(data, "{\"jjparam\": "), 2);  // refused before anything is sent
    EXPECT_EQ(send(data, s.payload), 0);
    std::this_thread::sleep_for(300ms);  // a few frames
  }
  pid_t app = 0;
  std::ifstream(pid) >> app;
  if (app > 0) ::kill(app, SIGTERM);  // the window closes as by its close button
  int status = 0;
  ::waitpid(runner, &status, 0);
  ASSERT_TRUE(up) << "the window app did not start";

  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  Json d = parseJson(text.str());
  ASSERT_TRUE(d.is_object()) << "no dump at exit";
  int remote = 0;
  for (const auto& entry : d["logs"]["push"])
    if (entry.contains("event") && entry["event"].value("type", "") == "remote") ++remote;
  EXPECT_EQ(remote, 1);
  EXPECT_EQ(d["globals"]["notif"], s.notif);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PushToWindow,
                         ::testing::Values(Shape{"ios", R"({"gcm.notification.custom": "nr=8001"})",
                                                 "8001"},
                                           Shape{"android", R"({"jjparam": "8002"})", "8002"}),
                         [](const auto& info) {
                           return std::string(info.param.device == std::string("ios") ? "iOS"
                                                                                      : "Android");
                         });

}  // namespace
}  // namespace korva::tools
