// The window behaves as the headless app does: korva in a real window under Xvfb, a news card
// tapped twice 34 ms apart, checked from the dump. The second tap reaches nothing: the story on
// show and the globals the share button reads are the first card's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/types.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

TEST(WindowDoubleTap, ASecondCardTappedDuringTheSlideReachesNothing) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  fs::path dir = fs::temp_directory_path() / ("korva-double-tap-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string dump = (dir / "end.json").string();
  // The demo home drops two banners over the bar: close both, then the news and two cards.
  std::ofstream(dir / "s.txt") << "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n"
                                  "tap-text \\uf0c9\nwait 600\ntap-text NOTICIAS\nwait 2500\n"
                                  "tap 187 150\nwait 34\ntap 187 480\nwait 3000\n"
                                  "dump "
                               << dump << "\nquit\n";
  // A display number of its own to start the search from, as the desktop smoke test does.
  std::ostringstream cmd;
  cmd << "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n "
      << 200 + (::getpid() + 300) % 600 << " -s '-screen 0 1280x1024x24' '" << KORVA_BIN
      << "' --device ios --scale 1 --today 2026-12-22 --data '" << (dir / "data").string()
      << "' --script '" << (dir / "s.txt").string() << "' > '" << (dir / "out.txt").string()
      << "' 2>&1";
  int rc = std::system(cmd.str().c_str());
  std::ifstream in(dump);
  Json d = Json::parse(in, nullptr, false);
  std::ifstream outFile(dir / "out.txt");
  std::stringstream out;
  out << outFile.rdbuf();
  ASSERT_EQ(rc, 0) << out.str();
  ASSERT_TRUE(d.is_object()) << out.str();
  fs::remove_all(dir);

  std::ifstream news(std::string(KORVA_DEMO_DIR) + "/app_krv4/newsV6_json.json");
  Json first = Json::parse(news)["news"][0];
  EXPECT_EQ(d["scene"]["current"], "sceneWeb");
  const Json& g = d["globals"];
  EXPECT_NE(g["url"].get<std::string>().find("r=" + first["nr"].get<std::string>()),
            std::string::npos)
      << g["url"];
  EXPECT_EQ(g["surl"], first["url"]);
  ASSERT_EQ(d["webViews"].size(), 1u);
  EXPECT_EQ(d["webViews"][0]["url"], g["url"]);
  int moves = 0;
  for (const auto& m : d["logs"]["scenes"]) moves += m.value("move", "") == "sceneWeb";
  EXPECT_EQ(moves, 1);
}

}  // namespace
}  // namespace korva
