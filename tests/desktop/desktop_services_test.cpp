// The desktop's services: what is started for an address or a video, sharing, push,
// analytics and the directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backend/desktop/desktop_dirs.h"
#include "backend/desktop/desktop_native.h"
#include "backend/desktop/local_services.h"
#include "backend/headless/fakes.h"
#include "platform/device_profiles.h"
#include "platform/runtime.h"

using namespace korva;
using namespace korva::desktop;
namespace fs = std::filesystem;

namespace {

using Argv = std::vector<std::string>;

// A native layer whose programs are recorded instead of run; the desktop's launcher has no
// handler unless `handles` says so.
struct NativeFixture {
  // The programs that the lookup hook finds. A test empties it to act as a desktop without an
  // opener.
  std::set<std::string> installed{"xdg-open"};
  std::vector<Argv> started;
  std::vector<std::string> clipboard, toasts, launched;
  bool handles = false;
  // The hooks capture `this`, so a fixture must stay where it was built and not be copied or
  // moved. They are matched by position: run a program, find a program, copy text, show a toast,
  // launch an address.
  DesktopNative native{DesktopNative::Hooks{
      [this](const Argv& argv) {
        started.push_back(argv);
        return true;
      },
      [this](const std::string& name) { return installed.count(name) ? "/usr/bin/" + name : ""; },
      [this](const std::string& text) {
        clipboard.push_back(text);
        return true;
      },
      [this](const std::string& text) { toasts.push_back(text); },
      [this](const std::string& url) {
        // Recorded before the answer is given, so `launched` lists the attempts, including those
        // the launcher turns down.
        launched.push_back(url);
        return handles;
      }}};
};

// The scheme is matched without regard to case and something must follow it. A leading space or a
// line break is refused, and so is a text such as --help, which a program would read as an option.
TEST(DesktopNative, OpensOnlyWebAddressesFromTheService) {
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://korva.example/a?b=1", true},
      {"http://korva.example", true},
      {"HTTPS://KORVA.EXAMPLE/", true},
      {"https://", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:fans@korva.example", false},
      {"--help", false},
      {" https://korva.example", false},
      {"https://korva.example/\n--x", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, so `started` can hold only what this address caused.
    NativeFixture f;
    EXPECT_EQ(f.native.openUrl(c.url), c.opens) << c.url;
    if (c.opens)
      EXPECT_EQ(f.started, (std::vector<Argv>{{"/usr/bin/xdg-open", c.url}})) << c.url;
    else
      EXPECT_TRUE(f.started.empty()) << c.url;
  }
}

TEST(DesktopNative, TrustedAddressesOpenWhateverTheirScheme) {
  NativeFixture f;
  // Trust covers that exact address and not its scheme: another mailto: address is still refused
  // below.
  f.native.trust("mailto:fans@korva.example");
  EXPECT_TRUE(f.native.openUrl("mailto:fans@korva.example"));
  EXPECT_FALSE(f.native.openUrl("mailto:other@korva.example"));
  // openTrusted needs no earlier trust() call, yet it still refuses a text that starts with a
  // dash, which xdg-open would take for an option.
  EXPECT_FALSE(f.native.openTrusted("-v"));
  EXPECT_TRUE(f.native.openTrusted("fb://page/123"));
  EXPECT_EQ(f.started, (std::vector<Argv>{{"/usr/bin/xdg-open", "mailto:fans@korva.example"},
                                          {"/usr/bin/xdg-open", "fb://page/123"}}));
}

TEST(DesktopNative, NothingOpensWithoutAnOpener) {
  NativeFixture f;
  // The launcher has no handler either, so both ways are closed: openUrl reports false and
  // playVideo starts nothing.
  f.installed.clear();
  EXPECT_FALSE(f.native.openUrl("https://korva.example"));
  f.native.playVideo("https://korva.example/v.mp4");
  EXPECT_TRUE(f.started.empty());
}

TEST(DesktopNative, TheLauncherOpensFirstAndXdgOpenIsTheLastResort) {
  NativeFixture f;
  f.handles = true;
  EXPECT_TRUE(f.native.openUrl("https://korva.example/a"));
  f.native.playVideo("https://korva.example/v.mp4");
  f.native.playVideo("rtsp://korva.example/v.mp4");  // not a web address: nothing plays
  EXPECT_EQ(f.launched,
            (std::vector<std::string>{"https://korva.example/a", "https://korva.example/v.mp4"}));
  EXPECT_TRUE(f.started.empty());
  // The hook reads the flag at each call, so the same native layer now falls through to xdg-open.
  f.handles = false;
  f.native.playVideo("http://korva.example/w.mp4");
  EXPECT_EQ(f.started, (std::vector<Argv>{{"/usr/bin/xdg-open", "http://korva.example/w.mp4"}}));
}

// Text and link are joined by a space, and the picture's path is used only when both are empty.
// The call with nothing to share touches neither clipboard nor toast, so five calls leave four
// entries in each.
TEST(DesktopNative, ShareCopiesTheTextAndTheLinkOrElseThePicture) {
  NativeFixture f;
  f.native.share("Mira", "https://korva.example/n/1", "/tmp/p.jpg");
  f.native.share("", "https://korva.example/n/2", "");
  f.native.share("", "", "/tmp/p.jpg");
  f.native.share("solo texto", "", "");
  f.native.share("", "", "");
  EXPECT_EQ(f.clipboard,
            (std::vector<std::string>{"Mira https://korva.example/n/1", "https://korva.example/n/2",
                                      "/tmp/p.jpg", "solo texto"}));
  EXPECT_EQ(f.toasts, std::vector<std::string>(4, "Enlace copiado"));
  EXPECT_FALSE(f.native.canShowBrowserSheet());
  EXPECT_FALSE(f.native.exitRequested());
  f.native.exitApp();
  EXPECT_TRUE(f.native.exitRequested());
}

// A runtime with the given push service and device profile.
std::unique_ptr<Runtime> runtimeWith(std::shared_ptr<PushService> push, const std::string& device) {
  Services s;
  s.push = std::move(push);
  // The looked-up profile is dereferenced without a check, so `device` must be a name that
  // deviceProfile knows.
  s.device = *deviceProfile(device);
  return std::make_unique<Runtime>(std::move(s));
}

struct PushTest : ::testing::Test {
  headless::TempDirs dirs{""};
  // Initialised from `dirs`, which must therefore stay declared above it.
  std::string file = dirs.dirs().caches + "/push.json";
  std::vector<Json> events;
};

TEST_F(PushTest, RegistrationAnswersOneFrameLaterAndGivesTheTokenOnIos) {
  auto push = std::make_shared<DesktopPush>("ios", file);
  auto rt = runtimeWith(push, "ios");
  rt->setNotificationListener([&](const Json& e) { events.push_back(e); });
  rt->stepFrame();
  EXPECT_EQ(rt->pushToken(), std::nullopt);
  // The timer makes the registration happen inside the next frame. That frame must stay silent,
  // the one after it brings the single event, and a further frame adds none.
  rt->timers().after(0, [&] { rt->pushRegister(); });
  rt->stepFrame();  // registers in this frame
  EXPECT_TRUE(events.empty());
  rt->stepFrame();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "remoteRegistration");
  auto token = rt->pushToken();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), 64u);
  // The event and the runtime must give the same token, since a listener may use either.
  EXPECT_EQ(events[0]["token"], *token);
  rt->stepFrame();
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(PushTest, TokenAndSubscriptionsSurviveARestart) {
  std::string token;
  {
    DesktopPush android("android", file);
    // Here the token is there without any registration, unlike the ios case above, where it is
    // empty until then.
    token = android.deviceToken().value();
    android.subscribe("KRV1");
    android.subscribe("ZEB");
    android.unsubscribe("ZEB");
  }
  // A second object on the same file stands for the restart. ZEB was unsubscribed before the first
  // one ended, so the removal must have been saved too.
  DesktopPush again("android", file);
  EXPECT_EQ(again.deviceToken(), token);
  EXPECT_EQ(again.subscriptions(), (std::set<std::string>{"KRV1"}));
}

// The three contents fail at different depths: not JSON at all, JSON that is not an object, and an
// object whose fields have wrong types.
TEST_F(PushTest, DamagedStateFileStartsAfresh) {
  for (const char* content :
       {"{not json", "[1,2]", R"({"token": 5, "subscriptions": [1, "KRV1", null]})"}) {
    // Opening truncates the file, so each round replaces whatever the previous one left, and the
    // temporary stream is closed before DesktopPush reads it.
    std::ofstream(file) << content;
    DesktopPush push("android", file);
    EXPECT_EQ(push.deviceToken()->size(), 64u) << content;
    // Leaves both outcomes open for the mixed list: dropping it whole gives 0, keeping its one
    // valid entry gives 1.
    EXPECT_LE(push.subscriptions().size(), 1u) << content;
  }
}

TEST(DesktopAnalytics, AppendsOneJsonLinePerReport) {
  headless::TempDirs dirs{""};
  std::string file = dirs.dirs().caches + "/analytics.jsonl";
  DesktopAnalytics a(file);
  a.logEvent("HOME-I");
  // The byte 0xff never occurs in valid UTF-8. The report must still be written as a line that
  // parses.
  a.logEvent("bad \xff name");
  // Read while `a` is still alive, so each report must have reached the file by the time logEvent
  // returns.
  std::ifstream in(file);
  std::vector<Json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "HOME-I");
  // Ten characters of date, the T, eight of time and the Z make 20, so there are no fractions of a
  // second.
  EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 20u);  // 2026-12-22T21:56:00Z
}

// Sets an environment variable for one scope and then puts it back. The environment belongs to the
// whole process, so without this later tests would see the changed value.
struct EnvOverride {
  std::string name;
  std::optional<std::string> old;
  EnvOverride(std::string n, const std::string& value) : name(std::move(n)) {
    // Copied before setenv, which may invalidate the pointer from getenv. `old` stays empty for a
    // variable that was not set, so that the destructor removes it rather than leaving it set to
    // an empty text.
    if (const char* v = std::getenv(name.c_str())) old = v;
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~EnvOverride() {
    if (old)
      setenv(name.c_str(), old->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

TEST(DesktopDirs, DataDirHoldsAllThree) {
  headless::TempDirs tmp{""};
  // The trailing slash must not end up doubled in the results, and the folders are created by the
  // call.
  Directories d = desktopDirectories(tmp.root() + "/data/", "/res");
  EXPECT_EQ(d.documents, tmp.root() + "/data/documents");
  EXPECT_EQ(d.caches, tmp.root() + "/data/caches");
  EXPECT_EQ(d.temporary, tmp.root() + "/data/tmp");
  EXPECT_EQ(d.resource, "/res");
  for (const auto* p : {&d.documents, &d.caches, &d.temporary}) EXPECT_TRUE(fs::is_directory(*p));
}

TEST(DesktopDirs, FollowsXdgAndIgnoresRelativeValues) {
  headless::TempDirs tmp{""};
  // HOME points into the temporary folder, so the fallback for the ignored XDG_DATA_HOME lands
  // there and not in the real home.
  EnvOverride home("HOME", tmp.root() + "/home");
  EnvOverride data("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
  EnvOverride cache("XDG_CACHE_HOME", tmp.root() + "/cache");
  EnvOverride run("XDG_RUNTIME_DIR", tmp.root() + "/run");
  // An empty data folder selects the XDG rules: each absolute variable gives its value plus
  // /korva, and documents fall back to .local/share under HOME.
  Directories d = desktopDirectories("", "");
  EXPECT_EQ(d.documents, tmp.root() + "/home/.local/share/korva");
  EXPECT_EQ(d.caches, tmp.root() + "/cache/korva");
  EXPECT_EQ(d.temporary, tmp.root() + "/run/korva");
  for (const auto* p : {&d.documents, &d.caches, &d.temporary}) EXPECT_TRUE(fs::is_directory(*p));
}

}  // namespace
