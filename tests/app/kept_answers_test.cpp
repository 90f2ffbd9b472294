// The store of kept answers: what a read gives (also after a restart), the cap that drops the
// oldest, files that are not whole counting as absent, and kills while answers are written.
#include "app/kept_answers.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "platform/durable_file.h"
#include "platform/json_read.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

class KeptStore : public AppTest {
 protected:
  std::string folder() { return h.dirs().caches; }
  // The answer a read of `url` gives, once the next frame has run.
  std::optional<kept::Answer> readBack(kept::Store& s, const std::string& url) {
    std::optional<kept::Answer> got;
    bool called = false;
    s.read(url, [&](std::optional<kept::Answer> a) {
      got = std::move(a);
      called = true;
    });
    EXPECT_FALSE(called);  // never within the call
    h.frames(2);
    EXPECT_TRUE(called);
    return got;
  }
  // A document of about `size` bytes.
  static std::string body(char letter, std::size_t size) {
    return Json{{"pad", std::string(size, letter)}}.dump();
  }
};

TEST_F(KeptStore, AKeptAnswerReadsBackAlsoAfterARestart) {
  kept::Store s(folder());
  EXPECT_FALSE(s.has("http://league.test/a"));
  EXPECT_FALSE(readBack(s, "http://league.test/a"));
  double now = kept::wallClockMs();
  s.keep("http://league.test/a", R"({"list":[1,2]})");
  auto got = readBack(s, "http://league.test/a");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->document, Json::parse(R"({"list":[1,2]})"));
  EXPECT_EQ(got->keptAtMs, now);
  // A newer answer of the same address takes its place.
  s.keep("http://league.test/a", R"({"list":[3]})");
  EXPECT_EQ(s.count(), 1u);

  kept::Store restarted(folder());
  EXPECT_TRUE(restarted.has("http://league.test/a"));
  EXPECT_EQ(readBack(restarted, "http://league.test/a")->document["list"], Json::parse("[3]"));
  EXPECT_EQ(restarted.totalBytes(), s.totalBytes());
}

TEST_F(KeptStore, OverTheCapTheOldestGoFirst) {
  kept::Store s(folder(), 3200);
  for (char c : {'a', 'b', 'c'}) {
    s.keep(std::string("http://league.test/") + c, body(c, 900));
    h.advance(1000);
  }
  EXPECT_EQ(s.count(), 3u);
  s.keep("http://league.test/d", body('d', 900));  // a fourth does not fit: "a" goes
  EXPECT_FALSE(s.has("http://league.test/a"));
  for (const char* url : {"http://league.test/b", "http://league.test/c", "http://league.test/d"})
    EXPECT_TRUE(s.has(url)) << url;
  EXPECT_LE(s.totalBytes(), 3200u);
  EXPECT_FALSE(fs::exists(fs::path(folder()) / kept::fileNameFor("http://league.test/a")));
  // Keeping "b" again makes it the newest: "c" is the next to go.
  h.advance(1000);
  s.keep("http://league.test/b", body('b', 900));
  h.advance(1000);
  s.keep("http://league.test/e", body('e', 900));
  EXPECT_FALSE(s.has("http://league.test/c"));
  EXPECT_TRUE(s.has("http://league.test/b"));
  // An answer over the cap on its own is not kept, and the address's older one goes.
  s.keep("http://league.test/e", body('e', 4000));
  EXPECT_FALSE(s.has("http://league.test/e"));
  // A smaller cap drops the oldest at once.
  s.setCap(1500);
  EXPECT_EQ(s.count(), 1u);
  EXPECT_TRUE(s.has("http://league.test/b"));
}

TEST_F(KeptStore, AFileThatIsNotWholeCountsAsAbsent) {
  const std::string url = "http://league.test/x";
  std::string whole = kept::encode(url, R"({"list":[1,2,3]})", 5);
  ASSERT_TRUE(kept::decode(whole, url));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() - 3)},
      {"longer", whole + "}"},
      {"another address", kept::encode("http://league.test/y", "{}", 5)},
      {"no head", R"({"list":[1]})"},
      {"not JSON", kept::encode(url, "<html>", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(fs::path(folder()) / kept::fileNameFor(url), std::ios::binary) << c.bytes;
    kept::Store s(folder());
    EXPECT_FALSE(readBack(s, url));
  }
}

// Runs in a child process until killed: answers of four addresses, of changing sizes, kept one
// after the other through the app's store and the runtime's writer in the background.
[[noreturn]] void keepUntilKilled(int out, unsigned seed) {
  std::mt19937 random(seed);
  rt().writer().setBackground(true);
  kept::Store& s = kept::store();
  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(20);
       ++round) {
    for (int k = 0; k < 4; ++k) {
      std::size_t pad = std::uniform_int_distribution<std::size_t>(0, 120000)(random);
      s.keep("http://league.test/" + std::to_string(k),
             Json{{"k", k}, {"round", round}, {"pad", std::string(pad, 'a' + k)}}.dump());
    }
    rt().writer().commit();
    if (round == 0) {
      rt().writer().flush();
      (void)!::write(out, "ready\n", 6);
    }
  }
  ::_exit(0);
}

TEST_F(KeptStore, KilledWhileKeepingEveryKeptFileIsWholeOrAbsent) {
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  constexpr int kKills = 60;
  kept::store();  // the folder exists before the children write into it
  for (int run = 0; run < kKills; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      keepUntilKilled(pipeFds[1], static_cast<unsigned>(run));
    }
    ::close(pipeFds[1]);
    char ready[6] = {};
    pollfd p{pipeFds[0], POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 20000), 0) << "the child never got ready";
    ASSERT_EQ(::read(pipeFds[0], ready, sizeof ready), 6);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before its kill";
    int answers = 0;
    for (const auto& e : fs::directory_iterator(folder())) {
      std::string name = e.path().filename().string();
      if (isTemporaryName(name)) {
        fs::remove(e.path());  // what the next start of the app takes away
        continue;
      }
      ++answers;
      // Every answer file is one of the four addresses, whole, with its document.
      bool found = false;
      for (int k = 0; k < 4; ++k) {
        std::string url = "http://league.test/" + std::to_string(k);
        if (name != kept::fileNameFor(url)) continue;
        found = true;
        auto whole = kept::decode(readFile(e.path()), url);
        ASSERT_TRUE(whole) << "run " << run << ": " << name << " is torn";
        Json doc = parseJson(whole->first);
        ASSERT_TRUE(doc.is_object()) << "run " << run << ": " << name;
        EXPECT_EQ(doc["k"], k);
      }
      EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(answers, 4) << "run " << run;  // the first round was on the disk
  }
}

}  // namespace
}  // namespace korva::testing
