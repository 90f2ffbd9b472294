// The background writer: order, replacement, what a read sees, flushing, and kills at any moment.
#include "platform/background_writer.h"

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

#include "platform/durable_file.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

class BackgroundWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("korva-writer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  std::string at(const char* name) const { return (root / name).string(); }
  fs::path root;
};

TEST_F(BackgroundWriterTest, LaterWriteReplacesAPendingOneAndReadsSeeIt) {
  BackgroundWriter w;
  w.setBackground(true);
  EXPECT_TRUE(w.write(at("a.json"), "a1"));
  EXPECT_TRUE(w.write(at("b.json"), "b1"));
  EXPECT_TRUE(w.write(at("a.json"), "a2"));
  EXPECT_EQ(w.pending(at("a.json")), "a2");
  EXPECT_EQ(w.pending(at("b.json")), "b1");
  EXPECT_EQ(w.pending(at("c.json")), std::nullopt);
  // Nothing goes to the disk before the commit.
  EXPECT_FALSE(fs::exists(at("a.json")));
  w.flush();
  EXPECT_EQ(readFile(at("a.json")), "a2");
  EXPECT_EQ(readFile(at("b.json")), "b1");
  EXPECT_EQ(w.pending(at("a.json")), std::nullopt);
  BackgroundWriter::Counts c = w.counts();
  EXPECT_EQ(c.batches, 1u);  // one commit, one batch
  EXPECT_EQ(c.files, 2u);    // the replaced write never reached the disk
  EXPECT_EQ(c.failures, 0u);
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_FALSE(isTemporaryName(e.path().filename().string())) << e.path();
}

TEST_F(BackgroundWriterTest, CommittedWritesGoInOrderAndOffMeansAtOnce) {
  BackgroundWriter w;
  w.setBackground(true);
  for (int i = 0; i < 50; ++i) {
    w.write(at("n.json"), std::to_string(i));
    if (i % 7 == 0) w.commit();
  }
  w.write(at("m.json"), "last");
  // Turning the background off writes what is pending first.
  w.setBackground(false);
  EXPECT_FALSE(w.background());
  EXPECT_EQ(readFile(at("n.json")), "49");
  EXPECT_EQ(readFile(at("m.json")), "last");
  EXPECT_TRUE(w.write(at("n.json"), "now"));
  EXPECT_EQ(readFile(at("n.json")), "now");
  // A write made at once reports its failure; the folder it names does not exist.
  EXPECT_FALSE(w.write(at("missing/x.json"), "x"));
}

TEST_F(BackgroundWriterTest, TheEndWritesWhatIsPending) {
  {
    BackgroundWriter w;
    w.setBackground(true);
    w.write(at("a.json"), "kept");  // neither committed nor flushed
  }
  EXPECT_EQ(readFile(at("a.json")), "kept");
}

TEST_F(BackgroundWriterTest, FlushesTheDiskOnItsOwnThreadOnly) {
  static std::thread::id writerOf;
  static std::atomic<int> onCaller{0}, elsewhere{0};
  writerOf = std::this_thread::get_id();
  onCaller = elsewhere = 0;
  observeDiskFlushes([] { (std::this_thread::get_id() == writerOf ? onCaller : elsewhere)++; });
  BackgroundWriter w;
  w.setBackground(true);
  for (const char* name : {"notify.json", "push.json", "token.json"}) w.write(at(name), "{}");
  w.flush();
  observeDiskFlushes(nullptr);
  EXPECT_EQ(onCaller, 0);
  // Three files and their one folder, in one batch.
  EXPECT_EQ(elsewhere, 4);
  EXPECT_EQ(w.counts().batches, 1u);
}

// The content of file `k` in round `round`: it states its round, its file and its own length,
// so that a reader can tell a whole one from a torn one.
std::string content(int k, long round, std::size_t pad) {
  return "k=" + std::to_string(k) + " round=" + std::to_string(round) +
         " len=" + std::to_string(pad) + " " + std::string(pad, static_cast<char>('a' + k)) + "$";
}

// Whether `text` is a whole content of file `k`; its round in `round`.
bool whole(const std::string& text, int k, long& round) {
  std::istringstream in(text);
  std::string kk, rr, ll, pad;
  if (!(in >> kk >> rr >> ll >> pad)) return false;
  if (kk != "k=" + std::to_string(k) || rr.rfind("round=", 0) != 0 || ll.rfind("len=", 0) != 0)
    return false;
  round = std::stol(rr.substr(6));
  std::size_t len = std::stoul(ll.substr(4));
  return pad.size() == len + 1 && pad.back() == '$' &&
         pad.find_first_not_of(static_cast<char>('a' + k)) == len;
}

// Runs in a child process until killed: rounds of writes of four files of changing sizes, a
// commit after each round, and "ready" on `out` once the first round is on the disk.
[[noreturn]] void writeUntilKilled(const fs::path& root, int out, unsigned seed) {
  std::mt19937 random(seed);
  BackgroundWriter w;
  w.setBackground(true);
  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(20);
       ++round) {
    for (int k = 0; k < 4; ++k) {
      std::size_t pad = std::uniform_int_distribution<std::size_t>(0, 60000)(random);
      w.write((root / ("f" + std::to_string(k))).string(), content(k, round, pad));
      if (k == 1 && round % 2) w.commit();  // batches of varied make-up
    }
    w.commit();
    if (round == 0) {
      w.flush();
      (void)!::write(out, "ready\n", 6);
    }
  }
  ::_exit(0);
}

TEST_F(BackgroundWriterTest, EveryFileIsOldOrNewWhenKilledAtAnyMoment) {
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  constexpr int kKills = 300;
  int temporaries = 0;
  for (int run = 0; run < kKills; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      writeUntilKilled(root, pipeFds[1], static_cast<unsigned>(run));
    }
    ::close(pipeFds[1]);
    char ready[6] = {};
    pollfd p{pipeFds[0], POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 20000), 0) << "the writer never got ready";
    ASSERT_EQ(::read(pipeFds[0], ready, sizeof ready), 6);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before its kill";
    for (int k = 0; k < 4; ++k) {
      fs::path file = root / ("f" + std::to_string(k));
      ASSERT_TRUE(fs::exists(file)) << "run " << run << ": file " << k << " is gone";
      long round = -1;
      std::string text = readFile(file);
      ASSERT_TRUE(whole(text, k, round))
          << "run " << run << ": file " << k << " is torn (" << text.size() << " bytes)";
    }
    for (const auto& e : fs::directory_iterator(root)) {
      if (!isTemporaryName(e.path().filename().string())) continue;
      ++temporaries;
      fs::remove(e.path());  // what the next start of the app takes away
    }
  }
  RecordProperty("temporariesLeftByKills", temporaries);
}

}  // namespace
}  // namespace korva
