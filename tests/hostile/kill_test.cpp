// Kills during a burst of saves and downloads: whatever the moment, every stored file is whole
// (the old one or the new one), and the next start of the app takes away the temporary files
// the kills left, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "built_program.h"
#include "demo_server.h"
#include "launch/launch.h"
#include "platform/durable_file.h"
#include "platform/json_read.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// Waits up to `ms` for a line on `fd`.
std::string readLine(int fd, int ms) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char c;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("korva-kill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    demo::DemoServerOptions o;
    o.root = KORVA_DEMO_DIR;
    server = std::make_unique<demo::DemoServer>(o);
    ASSERT_TRUE(server->start());
  }
  void TearDown() override {
    server.reset();
    fs::remove_all(root);
  }

  // Starts the burst and kills it `afterMs` after it is under way.
  void burstAndKill(unsigned seed, int afterMs) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const testing::BuiltArgs burst(KORVA_BURST,
                                   {root.string(), server->baseUrl(), std::to_string(seed)});
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      burst.exec();
      ::_exit(127);
    }
    ::close(out[1]);
    std::string ready = readLine(out[0], 20000);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ASSERT_EQ(ready, "ready");
    ASSERT_TRUE(WIFSIGNALED(status)) << "the burst ended before its kill";
  }

  // Every record and picture there is whole; returns how many temporary files lie about.
  int checkStoredFiles() {
    int temporaries = 0;
    for (const char* dir : {"documents", "caches", "tmp"}) {
      for (const auto& e : fs::directory_iterator(root / dir)) {
        const std::string name = e.path().filename().string();
        if (isTemporaryName(name)) {
          ++temporaries;
          continue;
        }
        if (name.rfind("rec", 0) == 0) {
          Json record = parseJson(readFile(e.path()));
          EXPECT_TRUE(record.is_object()) << name << " is not whole";
          if (record.is_object()) {
            EXPECT_EQ(record["pad"].get<std::string>().size(), record["len"].get<std::size_t>())
                << name;
          }
        } else if (name.rfind("pic", 0) == 0) {
          const std::string source = std::string(KORVA_DEMO_DIR) + "/files/fotos/n_10" +
                                     std::string(1, static_cast<char>(name[3] + 1)) + ".jpg";
          EXPECT_EQ(readFile(e.path()), readFile(source)) << name << " is not whole";
        }
      }
    }
    return temporaries;
  }

  fs::path root;
  std::unique_ptr<demo::DemoServer> server;
};

TEST_F(KillTest, EveryFileStaysWholeAndTheNextStartTidiesUp) {
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  int leftovers = 0;
  for (unsigned run = 0; run < 30; ++run) {
    burstAndKill(run, std::uniform_int_distribution<int>(0, 120)(random));
    leftovers += checkStoredFiles();
  }
  // Temporary names in folders the app writes to, and look-alikes that are not its own.
  std::ofstream(root / "documents" / ".prefs.json.part-0123456789abcdef") << "{";
  std::ofstream(root / "documents" / ".notify.json.tmp7") << "{";
  std::ofstream(root / "tmp" / "n_101.jpg.part-fedcba9876543210") << "jp";
  const char* kept[] = {"notes.tmp.json", ".hidden", "x.part-12", "y.part-0123456789abcdeg"};
  for (const char* name : kept) std::ofstream(root / "documents" / name) << "mine";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // The next start of the app on the same data.
  std::ostringstream out, err;
  EXPECT_EQ(driver::korvaMain({"--headless", "--data", root.string(), "--service",
                               server->baseUrl(), "--today", "2026-12-22"},
                              out, err),
            0)
      << err.str();
  EXPECT_EQ(checkStoredFiles(), 0) << "temporary files after the next start";
  for (const char* name : kept) EXPECT_TRUE(fs::exists(root / "documents" / name)) << name;
  RecordProperty("leftoversSeenBeforeTheStart", leftovers);
}

}  // namespace
}  // namespace korva
