// The same script in a window (on a display of its own): real-time waits, a shot of the frame
// drawn, the dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backend/net/tcp_prober.h"
#include "driver/runner.h"
#include "launch/launch.h"
#include "platform/durable_file.h"
#include "platform/types.h"

namespace korva::driver {
namespace {

namespace fs = std::filesystem;

TEST(Window, RunsTheScriptOnTheRealClock) {
  fs::path dir = fs::temp_directory_path() / ("korva-window-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string shot = (dir / "home.png").string(), dump = (dir / "end.json").string();
  std::string frames = (dir / "frames.txt").string();
  std::ofstream(dir / "s.txt") << "wait 300\nshot " << shot << "\nwait 50\nquit\n";
  std::ostringstream out, err;
  int code = korvaMain(
      {"--today", "2026-12-22", "--scale", "1", "--data", (dir / "data").string(), "--script",
       (dir / "s.txt").string(), "--dump-at-exit", dump, "--frame-log", frames},
      out, err);
  EXPECT_EQ(code, kExitOk) << err.str();
  EXPECT_TRUE(fs::exists(shot));
  std::ifstream in(dump);
  Json d = Json::parse(in, nullptr, false);
  ASSERT_TRUE(d.is_object());
  // Real time passed; the clock stands at the last frame shown, which a loaded machine may show
  // well before the script ends.
  EXPECT_GE(d["timeMs"].get<double>(), 100);
  EXPECT_EQ(d["scene"]["current"], "scene_HomeV2");
  // A line a frame shown: its time, work and present times and its slowest phase.
  std::ifstream log(frames);
  std::string line;
  int lines = 0;
  std::getline(log, line);
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    double time = -1, work = -1, present = -1;
    std::string phase;
    ASSERT_TRUE(fields >> time >> work >> present >> phase) << line;
    EXPECT_GE(work, 0);
    EXPECT_GE(present, 0);
    EXPECT_TRUE(phase == "events" || phase == "update" || phase == "draw" || phase == "present")
        << phase;
    ++lines;
  }
  EXPECT_GE(lines, 2);  // a loaded machine may show few frames in 350 ms of real time
  fs::remove_all(dir);
}

// Flushes to the disk and connects of the online probe, by whether the window's event thread (the
// thread that runs korvaMain) waited for them.
std::thread::id gEventThread;
std::atomic<int> gFlushesOnEvent{0}, gFlushesElsewhere{0}, gConnectsOnEvent{0},
    gConnectsElsewhere{0};

TEST(Window, TheEventThreadWaitsNeitherForTheDiskNorForTheProbe) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  fs::path dir = fs::temp_directory_path() / ("korva-window-waits-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  gEventThread = std::this_thread::get_id();
  observeDiskFlushes(
      [] { (std::this_thread::get_id() == gEventThread ? gFlushesOnEvent : gFlushesElsewhere)++; });
  TcpProber::observeConnects([] {
    (std::this_thread::get_id() == gEventThread ? gConnectsOnEvent : gConnectsElsewhere)++;
  });
  // A first run: the home screen's fetch, its two banners closed (a marker each), the push
  // registration's files 4 s after the home document (notify.json, token.json and the push
  // state), then the standings from the menu.
  std::ofstream(dir / "s.txt") << "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 2500\n"
                                  "tap-text \\uf0c9\nwait 600\ntap-text POSICIONES\n"
                                  "wait 1200\nquit\n";
  std::ostringstream out, err;
  int code = korvaMain({"--today", "2026-12-22", "--scale", "1", "--data", (dir / "data").string(),
                        "--script", (dir / "s.txt").string()},
                       out, err);
  observeDiskFlushes(nullptr);
  TcpProber::observeConnects(nullptr);
  EXPECT_EQ(code, kExitOk) << err.str();
  EXPECT_TRUE(fs::exists(dir / "data" / "documents" / "notify.json"));
  EXPECT_TRUE(fs::exists(dir / "data" / "documents" / "token.json"));
  EXPECT_EQ(gFlushesOnEvent, 0);
  EXPECT_EQ(gConnectsOnEvent, 0);
  EXPECT_GE(gFlushesElsewhere, 3);
  EXPECT_GE(gConnectsElsewhere, 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korva::driver
