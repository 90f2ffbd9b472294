// The korva executable's work run in-process: the command line, the script file, and headless
// runs on the embedded demo league.
#include "launch/launch.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/runner.h"
#include "launch/options.h"

namespace korva::driver {
namespace {

namespace fs = std::filesystem;

// Mixes values given as the next argument, a value after an equals sign and switches that take
// none, so a flag that reads too many or too few arguments upsets the ones after it.
TEST(CommandLine, ReadsEveryFlag) {
  DriverOptions o;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--headless",
                                "--service",
                                "http://127.0.0.1:8080/",
                                "--sister=http://127.0.0.1:8081",
                                "--data",
                                "/tmp/d",
                                "--device",
                                "android",
                                "--scale",
                                "3",
                                "--probe",
                                "example.org:8443",
                                "--simulator",
                                "--demo-root",
                                "/tmp/demo",
                                "--today",
                                "2024-02-29",
                                "--seed",
                                "42",
                                "--dump-at-exit",
                                "end.json",
                                "--launch-notification",
                                R"({"type":"remote","jjparam":"9"})",
                                "--print-first-frame-time",
                                "--script",
                                "s.txt",
                                "--frame-log",
                                "frames.txt"},
                               o, error))
      << error;
  EXPECT_TRUE(o.headless);
  // The slash at the end is dropped, so that paths starting with a slash can be appended.
  EXPECT_EQ(o.settings.service, "http://127.0.0.1:8080");
  EXPECT_EQ(o.settings.sister, "http://127.0.0.1:8081");
  EXPECT_EQ(o.settings.probeHost, "example.org");
  EXPECT_EQ(o.settings.probePort, 8443);
  EXPECT_TRUE(o.settings.simulator);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.device, "android");
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.demoRoot, "/tmp/demo");
  // 29 February exists in 2024; the same day in 2023 is among the rejected dates below.
  ASSERT_TRUE(o.todayDate);
  EXPECT_EQ(o.todayDate->month, 2);
  EXPECT_EQ(o.todayDate->day, 29);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dumpAtExit, "end.json");
  ASSERT_TRUE(o.launchNotification);
  // Compared as text, so the keys have to keep the order given, type before jjparam.
  EXPECT_EQ(o.launchNotification->dump(), R"({"type":"remote","jjparam":"9"})");
  EXPECT_TRUE(o.printFirstFrameTime);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.frameLog, "frames.txt");
}

TEST(CommandLine, RejectsBadFlags) {
  // Besides an unknown flag and a stray argument: a missing value, values out of range or badly
  // formed, a day that 2023 does not have, JSON that is not an object, and a value given to a
  // switch.
  const std::vector<std::vector<std::string>> bad{
      {"--frobnicate"},
      {"script.txt"},
      {"--script"},
      {"--device", "nokia"},
      {"--scale", "0"},
      {"--scale", "two"},
      {"--today", "2023-02-29"},
      {"--today", "22/12/2026"},
      {"--seed", "-1"},
      {"--launch-notification", "[1]"},
      {"--service", "ftp://x"},
      {"--probe", ""},
      {"--headless=yes"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    DriverOptions o;
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, o, error));
    EXPECT_FALSE(error.empty());
  }
}

// Runs korvaMain in-process with its output caught in strings. The directory's name holds the
// process id, so two test processes at once do not share it; tests within one process do reuse the
// name, which is why TearDown removes it.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korva-launch-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives a path in the test's directory and writes the file only if there is content. With a name
  // alone nothing is created, so a test can tell whether the run wrote the file.
  std::string file(const std::string& name, const std::string& content = "") {
    std::string path = (dir_ / name).string();
    if (!content.empty()) std::ofstream(path) << content;
    return path;
  }
  int korva(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return korvaMain(args, out_, err_);
  }
  // Parses without exceptions: a missing or broken file gives a discarded value, for which
  // is_object() is false, so tests check that before reading fields.
  Json readJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, false);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(LaunchTest, ABadScriptLineStopsBeforeAnythingRuns) {
  std::string script = file("bad.txt", "wait 100\ndump " + file("never.json") + "\ntap 1\n");
  EXPECT_EQ(korva({"--headless", "--script", script}), kExitBadScript);
  EXPECT_NE(err_.str().find("bad.txt:3:"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(dir_ / "never.json"));
}

TEST_F(LaunchTest, HeadlessWithoutAScriptRunsAFewFramesOnTheDemoLeague) {
  std::string dump = file("end.json");
  ASSERT_EQ(korva({"--headless", "--today", "2026-12-22", "--dump-at-exit", dump,
                   "--print-first-frame-time"}),
            kExitOk)
      << err_.str();
  EXPECT_EQ(out_.str().rfind("first frame: ", 0), 0u) << out_.str();
  Json d = readJson(dump);
  ASSERT_TRUE(d.is_object());
  std::string base = d["baseUrl"];
  EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(d["globals"]["urlFotos"], base + "/files/fotos/");
  EXPECT_GT(d["frame"].get<int>(), 0);
  EXPECT_LT(d["frame"].get<int>(), 10);
}

TEST_F(LaunchTest, IdenticalHeadlessRunsWriteIdenticalShots) {
  // The home screen with its pictures, and the same screen scrolled: pictures decoded on other
  // threads must not make two runs differ.
  auto run = [&](const std::string& name) {
    std::string shot = file(name + ".png"), scrolled = file(name + "-scrolled.png");
    std::string script =
        file(name + ".txt", "wait 1500\nshot " + shot +
                                "\ndrag 180 500 180 150 300\nwait 600\nshot " + scrolled + "\n");
    // Each run has a data directory of its own, so the second does not start from files the first
    // has left.
    EXPECT_EQ(korva({"--headless", "--today", "2026-12-22", "--data", file(name + "-data"),
                     "--script", script}),
              kExitOk)
        << err_.str();
    std::ifstream a(shot, std::ios::binary), b(scrolled, std::ios::binary);
    std::stringstream bytes;
    bytes << a.rdbuf() << b.rdbuf();
    return bytes.str();
  };
  std::string first = run("one"), second = run("two");
  // Two missing shots would also be equal, as empty strings; the size rules that out.
  EXPECT_GT(first.size(), 10000u);
  EXPECT_TRUE(first == second);
}

TEST_F(LaunchTest, AShotOfAPageCarriesThePreviewMarkInItsCornerOnly) {
  // A story from the news list, shot and dumped.
  std::string shot = file("story.png"), dump = file("story.json");
  // Taps twice near the top right, opens the menu by its glyph, picks NOTICIAS and taps a story.
  // The waits give each screen time to arrive before the next tap.
  std::string script = file("story.txt",
                            "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 500\n"
                            "tap-text \\uf0c9\nwait 400\ntap-text NOTICIAS\nwait 1500\n"
                            "tap 187 200\nwait 2000\nshot " +
                                shot + "\ndump " + dump + "\n");
  ASSERT_EQ(korva({"--headless", "--today", "2026-12-22", "--script", script}), kExitOk)
      << err_.str();
  Json d = readJson(dump);
  ASSERT_EQ(d["webViews"].size(), 1u);
  const Json& frame = d["webViews"][0]["frame"];
  EXPECT_EQ(d.dump().find("vista previa"), std::string::npos);  // nothing of it in the tree
  cairo_surface_t* png = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  int stride = cairo_image_surface_get_stride(png);
  const unsigned char* px = cairo_image_surface_get_data(png);
  // Light text on a dark pill in the bottom-right corner of the page, 6 points in.
  auto light = [&](double x0, double y0, double x1, double y1) {
    int n = 0;
    // The shot has 2 pixels to a point, so points are doubled: 14 points of height are 28 rows.
    for (int y = static_cast<int>(2 * y0); y < static_cast<int>(2 * y1); ++y)
      for (int x = static_cast<int>(2 * x0); x < static_cast<int>(2 * x1); ++x) {
        // Rows are stride bytes apart, which may be more than the width times 4; a pixel takes 4
        // bytes.
        const unsigned char* p = px + y * stride + 4 * x;
        n += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
      }
    return n;
  };
  double right = frame[2].get<double>() - 6, bottom = frame[3].get<double>() - 6;
  // 50 by 14 points are 100 by 28 pixels. More than 40 light ones among these 2800 are enough to
  // show text, without tying the test to exact glyphs.
  EXPECT_GT(light(right - 50, bottom - 14, right, bottom), 40);
  // px points into the surface's memory, so this comes after the last count.
  cairo_surface_destroy(png);
}

TEST_F(LaunchTest, TheFrameLogHasALineForEveryFrame) {
  std::string log = file("frames.txt");
  std::string script = file("f.txt", "wait 200\n");
  ASSERT_EQ(korva({"--headless", "--today", "2026-12-22", "--frame-log", log, "--script", script}),
            kExitOk)
      << err_.str();
  std::ifstream in(log);
  std::string header, line;
  std::getline(in, header);
  EXPECT_EQ(header.rfind("# time_ms", 0), 0u);
  int frames = 0;
  // Below the first possible time, so a first frame at 0 passes the check that times rise.
  double last = -1;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double time = 0, work = -1, present = -1;
    std::string phase;
    // A line with fewer than four fields, or with a word where a number belongs, stops the test;
    // further fields are ignored.
    ASSERT_TRUE(fields >> time >> work >> present >> phase) << line;
    EXPECT_GT(time, last);
    EXPECT_GE(work, 0);
    last = time;
    ++frames;
  }
  EXPECT_EQ(frames, 12);  // 200 ms of frames at 60 a second
  // The directories above the log do not exist, so it cannot be opened, and the run must fail
  // rather than go on without it.
  EXPECT_EQ(korva({"--headless", "--frame-log", (dir_ / "no" / "such" / "dir").string()}),
            kExitFailure);
}

TEST_F(LaunchTest, AScriptOnTheDemoLeagueWritesADumpWithScenesGlobalsAndRequests) {
  std::string dump = file("home.json");
  std::string data = (dir_ / "data").string();
  std::string script =
      file("home.txt", "# the home screen asks for its document\nwait 1500\ndump " + dump + "\n");
  ASSERT_EQ(korva({"--headless", "--today", "2026-12-22", "--data", data, "--script", script}),
            kExitOk)
      << err_.str();
  Json d = readJson(dump);
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["scene"]["current"], "scene_HomeV2");
  ASSERT_FALSE(d["scenes"].empty());
  EXPECT_EQ(d["scenes"][0]["name"], "scene_HomeV2");
  EXPECT_EQ(d["globals"]["isiOS"], true);
  bool askedHome = false;
  // One matching request is enough. value() gives an empty path for entries that have none, such
  // as those logged with a url.
  for (const auto& r : d["logs"]["requests"])
    askedHome |= r.value("path", "").find("/app_krv4/home") == 0;
  EXPECT_TRUE(askedHome) << d["logs"]["requests"].dump();
  EXPECT_TRUE(fs::is_directory(data + "/documents"));
}

}  // namespace
}  // namespace korva::driver
