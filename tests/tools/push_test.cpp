// korva push: the inbox of a window app (owner-only, one app per data folder), both payload
// shapes delivered, malformed payloads refused on the sender's side, and a real window app
// under Xvfb handling what arrives as a remote notification.
#include "tools/push.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "built_program.h"
#include "platform/json_read.h"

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

// A client of the same user connected to the inbox (a blocking socket), or -1.
int connectTo(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Clients that drip their payload a byte at a time or send nothing at all hold the inbox no
// longer than its deadline, and never keep `korva push` out: thirty idle connections, a client
// sending a byte every half second, and a push between them is delivered at once.
TEST(PushInbox, SlowAndIdleClientsDoNotHoldItUp) {
  TempDir dir("korva-push");
  const fs::path data = dir.path / "data";
  PushInbox inbox(data.string());
  std::vector<int> idle;
  for (int i = 0; i < 30; ++i) idle.push_back(connectTo(inbox.socketPath()));
  ASSERT_EQ(std::count(idle.begin(), idle.end(), -1), 0);
  int drip = connectTo(inbox.socketPath());
  ASSERT_GE(drip, 0);
  std::atomic<bool> dripping{true};
  std::thread dripper([&] {
    const std::string payload = R"({"jjparam": "9999"})";
    for (char c : payload) {
      if (!dripping || ::send(drip, &c, 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(500ms);
    }
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(send(data, R"({"jjparam": "8001"})"), 0);  // within the sender's own 3 s
  std::vector<Json> events = inbox.take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value("jjparam", ""), "8001");

  // The dripping client is cut off at its deadline and told why.
  std::string reply;
  char buf[256];
  timeval tv{5, 0};
  ::setsockopt(drip, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ssize_t n = ::recv(drip, buf, sizeof buf, 0);
  if (n > 0) reply.assign(buf, static_cast<std::size_t>(n));
  EXPECT_NE(reply.find("did not arrive whole within 2 s"), std::string::npos) << reply;
  dripping = false;
  dripper.join();
  ::close(drip);
  for (int fd : idle) ::close(fd);
  EXPECT_TRUE(inbox.take().empty());
  EXPECT_EQ(send(data, R"({"jjparam": "8002"})"), 0);
  EXPECT_EQ(inbox.take().size(), 1u);
}

TEST(PushInbox, TakesTheNestedFormAndWarnsOfWhatADeviceReads) {
  TempDir dir("korva-push-warn");
  const fs::path data = dir.path / "data";
  PushInbox inbox(data.string(), "ios");
  struct Warn {
    const char* payload;
    std::string says;  // "" = no warning
  };
  for (const Warn& w : std::vector<Warn>{
           {R"({"gcm.notification.custom": "nr=8001"})", ""},
           {R"({"data": {"gcm.notification.custom": "nr=8001", "title": "Final"}})", ""},
           {R"({"gcm.notification.custom": "8001"})",
            "an iOS device reads it from its fourth "
            "character, \"1\""},
           {R"({"jjparam": "8002"})",
            "the window is an iOS device, which reads "
            "gcm.notification.custom: this payload gives it no number"},
           {R"({"jjparam": "nr=8002", "gcm.notification.custom": "nr=8002"})",
            "an Android device reads all of it"}}) {
    std::string err;
    EXPECT_EQ(send(data, w.payload, &err), 0) << w.payload << err;
    if (w.says.empty())
      EXPECT_EQ(err, "") << w.payload;
    else
      EXPECT_TRUE(err.starts_with("korva push: warning: ") && err.find(w.says) != std::string::npos)
          << w.payload << ": " << err;
  }
  std::vector<Json> events = inbox.take();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1].dump(),
            R"({"type":"remote","data":{"gcm.notification.custom":"nr=8001","title":"Final"}})");

  // A preview carries its mark to the window, which shows it and tells the app nothing.
  std::ostringstream out, err;
  EXPECT_EQ(sendPush(data.string(), R"({"gcm.notification.custom": "nr=8009"})", out, err, true),
            0);
  EXPECT_NE(out.str().find("shown as a preview"), std::string::npos) << out.str();
  events = inbox.take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].value(kPreviewOnlyKey, false), true);
}

TEST(PushInbox, TheDefaultSocketIsInTheUsersRuntimeDirectory) {
  TempDir dir("korva-push-xdg");
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  EXPECT_EQ(pushSocket(""), (dir.path / "korva/push.sock").string());
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(pushSocket("").rfind("/tmp", 0), std::string::npos) << pushSocket("");
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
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

Json readDump(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return parseJson(text.str());
}

// The texts of the system's notification banner in a dump; empty when none shows.
std::vector<std::string> bannerTexts(const Json& dump) {
  std::vector<std::string> texts;
  if (!dump.is_object()) return texts;
  for (const auto& o : dump["overlays"])
    if (o.value("name", "") == "system-notification")
      for (const auto& child : o["children"])
        if (child.contains("text")) texts.push_back(child["text"]);
  std::reverse(texts.begin(), texts.end());  // drawn last = front-most first in the dump
  return texts;
}

int pushEvents(const Json& dump) {
  int n = 0;
  for (const auto& entry : dump["logs"]["push"])
    if (entry.contains("event")) ++n;
  return n;
}

TEST(PushPreview, TheWindowShowsTheBannerAndATapOnItOpensTheNotification) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
  TempDir dir("korva-push-banner");
  const fs::path data = dir.path / "data", pid = dir.path / "pid", script = dir.path / "s.krv";
  const fs::path shot = dir.path / "banner.png", before = dir.path / "before.json",
                 after = dir.path / "after.json", log = dir.path / "log";
  std::ofstream(script) << "wait-text Prueba de aviso\n"
                        << "shot " << shot.string() << "\n"
                        << "dump " << before.string() << "\n"
                        << "tap-text Prueba de aviso\n"
                        << "wait 300\n"
                        << "dump " << after.string() << "\nquit\n";
  std::string shell = "unset SDL_VIDEODRIVER; echo $$ > " + pid.string() + "; exec " +
                      korva::testing::builtShellCommand(KORVA_EXE) +
                      " --device android --today 2026-12-22 --data " + data.string() +
                      " --script " + script.string() + " --print-first-frame-time > " +
                      log.string() + " 2>&1";
  std::string display = std::to_string(200 + (::getpid() + 350) % 700);
  std::vector<std::string> argv{"xvfb-run", "-a", "-n", display, "sh", "-c", shell};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t runner = 0;
  ASSERT_EQ(::posix_spawnp(&runner, "xvfb-run", nullptr, nullptr, args.data(), environ), 0);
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
  std::string warning;
  if (up) {
    // An iOS payload to an Android window: delivered, with a warning.
    EXPECT_EQ(send(data, R"({"gcm.notification.custom": "nr=8003"})", &warning), 0);
    EXPECT_EQ(send(data, R"({"jjparam": "8002", "title": "Prueba de aviso", "body": "Final"})"), 0);
  } else {
    pid_t app = 0;
    std::ifstream(pid) >> app;
    if (app > 0) ::kill(app, SIGTERM);
  }
  int status = 0;
  ::waitpid(runner, &status, 0);
  ASSERT_TRUE(up) << "the window app did not start";
  EXPECT_NE(warning.find("warning: the window is an Android device, which reads jjparam"),
            std::string::npos)
      << warning;

  Json shown = readDump(before);
  ASSERT_TRUE(shown.is_object()) << "no dump while the banner showed";
  EXPECT_EQ(bannerTexts(shown), (std::vector<std::string>{"KORVA", "Prueba de aviso", "Final"}));
  EXPECT_EQ(shown["globals"]["notif"], "8002");
  EXPECT_GT(fs::file_size(shot), 1000u);
  // The tap hid the banner and handed the notification to the app again, as a tapped one is.
  Json tapped = readDump(after);
  ASSERT_TRUE(tapped.is_object());
  EXPECT_TRUE(bannerTexts(tapped).empty());
  EXPECT_EQ(pushEvents(tapped), pushEvents(shown) + 1);
}

// Headless, on the virtual clock: a preview shows and goes after its few seconds, and the app
// hears nothing of it; a push with no title shows its number.
TEST(PushPreview, APreviewLeavesTheAppsNumberAndGoesByItself) {
  TempDir dir("korva-push-preview");
  const fs::path script = dir.path / "s.krv", a = dir.path / "a.json", b = dir.path / "b.json",
                 c = dir.path / "c.json";
  std::ofstream(script)
      << "wait 2000\n"
      << R"(push-preview {"gcm.notification.custom": "nr=8001", "title": "Solo vista"})"
      << "\nwait 100\ndump " << a.string() << "\n"
      << "tap-text Solo vista\nwait 100\n"
      << R"(push {"gcm.notification.custom": "nr=8005"})"
      << "\nwait 100\ndump " << b.string() << "\nwait 6000\ndump " << c.string() << "\nquit\n";
  std::string cmd = korva::testing::builtShellCommand(KORVA_EXE) +
                    " --headless --device ios --today 2026-12-22 --script " + script.string() +
                    " > " + (dir.path / "log").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Json preview = readDump(a), numbered = readDump(b), later = readDump(c);
  EXPECT_EQ(bannerTexts(preview), (std::vector<std::string>{"KORVA", "Solo vista"}));
  EXPECT_EQ(preview["globals"]["notif"], "");
  EXPECT_EQ(bannerTexts(numbered), (std::vector<std::string>{"KORVA", "Notificación 8005"}));
  EXPECT_EQ(pushEvents(numbered), 1);  // the preview and its tap told the app nothing
  EXPECT_EQ(numbered["globals"]["notif"], "8005");
  EXPECT_TRUE(bannerTexts(later).empty());
}

}  // namespace
}  // namespace korva::tools
