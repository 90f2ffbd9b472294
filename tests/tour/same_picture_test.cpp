// Two rows naming the same picture: both ask for it (neither has it yet), and two identical
// headless runs give the same dump, whatever the speed of the network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/launch.h"
#include "platform/types.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;

TEST(SamePicture, TwoRowsAskForItAndIdenticalRunsGiveIdenticalDumps) {
  fs::path dir = fs::temp_directory_path() / ("korva-same-picture-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(KORVA_DEMO_DIR, dir / "demo", fs::copy_options::recursive);
  fs::path live = dir / "demo" / "app_krv4" / "live_json.json";
  Json doc;
  {
    std::ifstream in(live);
    doc = Json::parse(in);
  }
  ASSERT_GE(doc.size(), 3u);
  doc[1]["img"] = doc[0]["img"];
  doc[2]["img"] = doc[0]["img"];
  std::ofstream(live) << doc.dump(1);
  std::string picture = "/files/fotos/" + doc[0]["img"].get<std::string>();

  std::ofstream(dir / "s.txt") << "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n"
                                  "tap-text \\uf0c9\nwait 400\ntap-text EN VIVO\nwait 1500\n";
  Json dumps[2];
  for (Json& d : dumps) {
    fs::remove_all(dir / "data");
    std::ostringstream out, err;
    ASSERT_EQ(
        driver::korvaMain({"--headless", "--today", "2026-12-22", "--demo-root",
                           (dir / "demo").string(), "--data", (dir / "data").string(), "--script",
                           (dir / "s.txt").string(), "--dump-at-exit", (dir / "end.json").string()},
                          out, err),
        0)
        << err.str();
    std::ifstream in(dir / "end.json");
    d = Json::parse(in, nullptr, false);
    ASSERT_TRUE(d.is_object());
    ASSERT_EQ(d["scene"]["current"], "scene_Live");
    int asked = 0;
    for (const auto& r : d["logs"]["requests"]) asked += r.value("path", "") == picture ? 1 : 0;
    EXPECT_EQ(asked, 3);
    // The port of the demo server is the only difference a run may make.
    d.erase("baseUrl");
    d["globals"].erase("urlFotos");
    d["globals"].erase("url");
  }
  EXPECT_EQ(dumps[0]["logs"], dumps[1]["logs"]);
  EXPECT_EQ(dumps[0]["scenes"], dumps[1]["scenes"]);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korva::testing
