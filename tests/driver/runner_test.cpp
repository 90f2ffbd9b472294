// Scripts run in-process on the headless host, with the fake HTTP client and prober under the
// driver's decorators.
#include "driver/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/headless/fakes.h"
#include "driver/headless_host.h"

namespace korva::driver {
namespace {

namespace fs = std::filesystem;

// Tests talk to one host through short scripts. Each run() builds its own runner, while the host
// with its clock, holds and stage lives on, so what one script leaves behind (a held completion, a
// part of a frame) is still there for the next.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    // The client is built before the host and one test polls it after the host is gone, so its
    // clock asks hasRuntime() first and reads 0 when there is none.
    http_ = std::make_shared<headless::FakeHttpClient>(
        [] { return hasRuntime() ? korva::rt().now() : 0; });
    prober_ = std::make_shared<headless::FakeProber>();
    HeadlessConfig c;
    c.today = LocalDate{2026, 12, 22};
    c.http = http_;
    c.prober = prober_;
    host_ = std::make_unique<HeadlessHost>(std::move(c));
  }

  // Returns the runner's exit code. A script that does not parse only records a failure here,
  // since gtest's ASSERT macros cannot be used in a function that returns a value.
  int run(const std::string& source, const std::string& dumpAtExit = "") {
    auto parsed = parseScript(source);
    EXPECT_FALSE(parsed.error) << parsed.error->message;
    // Emptied so that a test reads the messages of its last script alone.
    err_.str("");
    RunOptions o;
    o.baseUrl = "http://demo";
    o.dumpAtExit = dumpAtExit;
    ScriptRunner runner(*host_, o, err_);
    return runner.run(parsed.commands);
  }

  Runtime& rt() { return host_->runtime(); }

  std::shared_ptr<headless::FakeHttpClient> http_;
  std::shared_ptr<headless::FakeProber> prober_;
  // A pointer, so that a test can destroy the host early while http_ keeps its client alive.
  std::unique_ptr<HeadlessHost> host_;
  std::ostringstream err_;
};

// The request goes out before the hold is set, so the hold acts on completions, not on requests. A
// held one still counts as pending.
TEST_F(RunnerTest, HoldKeepsACompletionBackUntilReleased) {
  http_->route("team_json", "TEAM");
  http_->route("home", "HOME");
  std::string team, home;
  rt().httpGet("http://demo/app_krv4/team_json_2023.asp?team=5",
               [&](const HttpResponse& r) { team = r.response; });
  ASSERT_EQ(run("hold team_json\nwait 500\n"), kExitOk);
  rt().httpGet("http://demo/app_krv4/home.asp", [&](const HttpResponse& r) { home = r.response; });
  ASSERT_EQ(run("wait 100\n"), kExitOk);
  EXPECT_EQ(home, "HOME");  // others pass
  EXPECT_EQ(team, "");
  EXPECT_EQ(rt().services().http->pending(), 1u);

  ASSERT_EQ(run("release team_json\n"), kExitOk);
  EXPECT_EQ(team, "");  // delivered by the next frame, not by the command itself
  ASSERT_EQ(run("wait 20\n"), kExitOk);
  EXPECT_EQ(team, "TEAM");
  EXPECT_EQ(rt().services().http->pending(), 0u);
}

TEST_F(RunnerTest, ACompletionThatOutlivesTheHostReachesItsCallbackUnheld) {
  http_->route("team_json", "TEAM");
  std::string team;
  rt().httpGet("http://demo/app_krv4/team_json_2023.asp?team=5",
               [&](const HttpResponse& r) { team = r.response; });
  // Set on the host directly: no frame runs between the request and the reset, so the completion
  // is still waiting in the client when the host goes.
  host_->holds().hold("team_json");
  host_.reset();  // the runtime and the decorators go; the client stays
  http_->poll();
  EXPECT_EQ(team, "TEAM");
}

TEST_F(RunnerTest, OfflineFailsTheProbeUntilOnline) {
  std::string error;
  ASSERT_EQ(run("offline\n"), kExitOk);
  EXPECT_FALSE(rt().probe(error));
  EXPECT_EQ(error, "Network is unreachable");
  // Still 0: while offline the answer is given before the fake prober is reached.
  EXPECT_EQ(prober_->probes, 0);
  ASSERT_EQ(run("online\n"), kExitOk);
  EXPECT_TRUE(rt().probe(error));
  EXPECT_EQ(prober_->probes, 1);
}

TEST_F(RunnerTest, WaitsAddUpToTheTargetTime) {
  // A frame lasts 1000/60 = 16.67 ms, so no single wait here fills one. Together they make 33.4
  // ms, just past the two frames' 33.33.
  ASSERT_EQ(run("wait 10\nwait 10\nwait 13.4\n"), kExitOk);
  EXPECT_EQ(rt().frameNumber(), 2u);  // 33.4 ms: two whole frames
  // Shorter than a frame by itself, but 33.4 + 16.6 = 50 ms, which is three frames. The remainder
  // has to survive from one run() to the next.
  ASSERT_EQ(run("wait 16.6\n"), kExitOk);
  EXPECT_EQ(rt().frameNumber(), 3u);  // the 0.07 ms left over counts
}

TEST_F(RunnerTest, DragScrollsAScrollViewThatKeepsItsMomentum) {
  ScrollViewOptions so;
  so.width = 375;
  so.height = 667;
  // Much taller than the view, so the fling has room and does not stop at the end of the content.
  so.scrollHeight = 5000;
  auto scroll = makeScrollView(so);
  rt().stage().insert(scroll);
  ASSERT_EQ(run("drag 100 500 100 200 250\n"), kExitOk);
  ASSERT_EQ(run("wait 20\n"), kExitOk);  // the release arrives
  double released = scroll->contentY();
  // The finger moves up 300 in 250 ms and contentY() goes negative as the content moves up. The
  // bounds leave some play around -300.
  EXPECT_LT(released, -250);
  EXPECT_GT(released, -330);
  ASSERT_EQ(run("wait 500\n"), kExitOk);
  EXPECT_LT(scroll->contentY(), released - 100);  // flung on
}

// drag-hold keeps the finger down where the drag ended (a list pulled at its top stays pulled
// for a shot) until `lift`.
TEST_F(RunnerTest, DragHoldKeepsTheFingerDownUntilLift) {
  ScrollViewOptions so;
  so.width = 375;
  so.height = 667;
  auto scroll = makeScrollView(so);
  int released = 0;
  scroll->setPull({.onRelease = [&] { ++released; }});
  rt().stage().insert(scroll);
  // Values the checks below would reject, so a timer that never fires fails the test.
  double held = -1;
  int releasedWhileHeld = -1;
  // The drag ends at 300 ms and the lift comes at 800, so 700 falls while the finger rests.
  rt().timers().after(700, [&] {
    held = scroll->contentY();
    releasedWhileHeld = released;
  });
  ASSERT_EQ(run("drag-hold 100 200 100 300 300\nwait 500\nlift\nwait 400\n"), kExitOk);
  // The finger travels 100 down: the first 70 count in full and the other 30 give 10, so the
  // content rests at 80.
  EXPECT_EQ(held, 70 + 30 / 3.0);  // past the pull's 70, at a third of the speed
  EXPECT_EQ(releasedWhileHeld, 0);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(scroll->contentY(), 0);
}

TEST_F(RunnerTest, TapTextTapsTheTextOrStopsWithItsListOfTexts) {
  int taps = 0;
  // Centred on the same point as the first text, so a tap at the text's centre lands on it.
  auto button = (rt().stage()).addRect(187, 300, 200, 44);
  button->onTap = [&](TapEvent&) {
    ++taps;
    return true;
  };
  TextOptions o{"VER TODO", 187, 300};
  (rt().stage()).addText(o);
  o.text = "OTRO";
  o.y = 400;
  (rt().stage()).addText(o);

  ASSERT_EQ(run("tap-text VER TODO\n"), kExitOk);
  EXPECT_EQ(taps, 0);  // input reaches the app with the next frame
  ASSERT_EQ(run("wait 20\n"), kExitOk);
  EXPECT_EQ(taps, 1);

  EXPECT_EQ(run("wait 20\ntap-text VER\nwait 20\n"), kExitNotFound);
  EXPECT_NE(err_.str().find("line 2"), std::string::npos);
  EXPECT_NE(err_.str().find("\"VER TODO\""), std::string::npos);
  EXPECT_NE(err_.str().find("\"OTRO\""), std::string::npos);
}

TEST_F(RunnerTest, NotifyHandsTheEventOverAtTheNextFrame) {
  std::vector<Json> events;
  rt().setNotificationListener([&](const Json& e) { events.push_back(e); });
  ASSERT_EQ(run(R"(notify {"type":"remote","jjparam":"77","alert":"x"})"), kExitOk);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(run("wait 20\n"), kExitOk);
  ASSERT_EQ(events.size(), 1u);
  // Compared as text, so the order of the keys counts too.
  EXPECT_EQ(events[0].dump(), R"({"type":"remote","jjparam":"77","alert":"x"})");
}

TEST_F(RunnerTest, AlertButtonPressesTheButtonOfTheOpenAlert) {
  int pressed = 0;
  rt().showAlert("KORVA", "¿Seguro?", {"No", "Sí"}, [&](int i) { pressed = i; });
  // A label that matches no button leaves the alert open, which the next script relies on.
  EXPECT_EQ(run("alert-button Quizás\n"), kExitNotFound);
  EXPECT_NE(err_.str().find("\"No\" \"Sí\""), std::string::npos);
  ASSERT_EQ(run("alert-button Sí\n"), kExitOk);
  // Buttons count from 1, so "Sí" is 2. Unlike a tap, the press takes effect within the command,
  // with no wait.
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(rt().openAlert(), nullptr);
  EXPECT_EQ(run("alert-button Sí\n"), kExitNotFound);
  EXPECT_NE(err_.str().find("no alert is open"), std::string::npos);
}

TEST_F(RunnerTest, TheAppsExitEndsTheRunWithTheFinalDump) {
  rt().addKeyListener([](const KeyEvent& e) {
    if (e.keyName == "back" && e.phase == KeyPhase::Down) korva::rt().exitApp();
    return true;
  });
  // The process id keeps test processes that run side by side from sharing a file.
  fs::path file =
      fs::temp_directory_path() / ("korva-exit-dump-" + std::to_string(::getpid()) + ".json");
  // The lines after the exit never run (the missing text would stop with 3).
  ASSERT_EQ(run("key back\nwait 1000\ntap-text NOWHERE\n", file.string()), kExitOk);
  // Shows that the wait of 1000 was cut off.
  EXPECT_LT(rt().nowMs(), 100);
  std::ifstream in(file);
  // With exceptions off, a missing or broken file gives a value that is no object, and the check
  // below fails instead of the parse throwing.
  Json dump = Json::parse(in, nullptr, false);
  fs::remove(file);
  ASSERT_TRUE(dump.is_object());
  const Json& keys = dump["logs"]["keys"];
  // The exit is asked for on the key's down, yet its up is logged as well.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0]["name"], "back");
  EXPECT_EQ(keys[0]["phase"], "down");
  EXPECT_EQ(keys[1]["phase"], "up");
  EXPECT_EQ(keys[0]["handled"], true);
}

TEST_F(RunnerTest, AShotIsAPngOfTheDeviceSizeTimesTheScale) {
  fs::path file = fs::temp_directory_path() / ("korva-shot-" + std::to_string(::getpid()) + ".png");
  (rt().stage()).addRect(187, 333, 100, 100)->fill = Color{1, 0, 0};
  ASSERT_EQ(run("wait 20\nshot " + file.string() + "\n"), kExitOk);
  std::ifstream in(file, std::ios::binary);
  // Filled with zeros, so a missing or short file fails the "PNG" check and the reads below stay
  // within the string.
  std::string head(24, '\0');
  in.read(head.data(), 24);
  fs::remove(file);
  ASSERT_EQ(head.substr(1, 3), "PNG");
  // PNG stores numbers with the high byte first. The casts matter where char is signed: 750 is 00
  // 00 02 EE, and EE would otherwise turn negative.
  auto be32 = [&](int at) {
    return (static_cast<unsigned char>(head[at]) << 24) |
           (static_cast<unsigned char>(head[at + 1]) << 16) |
           (static_cast<unsigned char>(head[at + 2]) << 8) |
           static_cast<unsigned char>(head[at + 3]);
  };
  // The 8-byte signature and the header chunk's length and type come first, so the width is at 16
  // and the height at 20. 375 x 667 at scale 2 gives 750 x 1334.
  EXPECT_EQ(be32(16), 750);
  EXPECT_EQ(be32(20), 1334);
  EXPECT_EQ(run("shot /nonexistent-folder/x.png\n"), kExitFailure);
}

}  // namespace
}  // namespace korva::driver
