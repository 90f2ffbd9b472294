// The news through the driver on the demo league: the list from the side menu, a story from a
// card, its links reached by tap-text (another story, then a link of the app's scheme), back to
// the list as it was; the dump's web view entry along the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "launch/launch.h"
#include "platform/types.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

int requestsTo(const Json& d, const std::string& path, const std::string& query = "") {
  int n = 0;
  for (const auto& r : d["logs"]["requests"])
    if (r.value("path", "") == path && (query.empty() || r.value("query", "") == query)) ++n;
  return n;
}

std::string demoFile(const std::string& name) {
  std::ifstream in(std::string(KORVA_DEMO_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first link of a demo story that matches `pattern`: its group 1 (what the test needs of
// the address) and group 2 (the link's text); empty when there is none.
std::pair<std::string, std::string> firstLink(const std::string& html, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(html, m, std::regex(pattern)) || m.size() < 3) return {};
  return {m[1], m[2]};
}

TEST(NewsTour, AStoryFromTheListItsLinksAndBack) {
  // What the demo league holds: the first card, a story its page links to, that story's link of
  // the app's scheme.
  Json list0 = Json::parse(demoFile("app_krv4/newsV6_json.json"));
  std::string nr = list0["news"][0]["nr"], title = list0["news"][0]["title"];
  auto [nr2, otherTitle] = firstLink(demoFile("app_krv4/app_not/r=" + nr + ".html"),
                                     "app_not\\.asp\\?r=(\\d+)\">([^<]+)</a>");
  ASSERT_FALSE(nr2.empty());
  auto [target, appText] = firstLink(demoFile("app_krv4/app_not/r=" + nr2 + ".html"),
                                     "appcall://([^\"]+)\"[^>]*>([^<]+)</a>");
  ASSERT_FALSE(target.empty());
  bool video = target.find(".mp4") != std::string::npos;

  fs::path dir = fs::temp_directory_path() / ("korva-news-tour-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto dump = [&](const char* name) { return "dump " + (dir / name).string() + "\n"; };
  std::string script =
      // The demo home document drops two notification banners over the bar: close both.
      "wait 2500\ntap 343 50\nwait 500\ntap 343 50\nwait 800\n"
      "tap-text \\uf0c9\nwait 400\ntap-text NOTICIAS\nwait 1500\n" +
      dump("list.json") + "tap-text " + title + "\nwait 1200\n" + dump("story.json") +
      "drag 187 600 187 100 300\nwait 1500\ntap-text " + otherTitle + "\nwait 1200\n" +
      dump("next.json") + "drag 187 600 187 100 300\nwait 1500\ntap-text " + appText +
      "\nwait 100\ntap 22 42\nwait 600\n" + dump("back.json");
  std::ofstream(dir / "tour.txt") << script;
  std::ostringstream out, err;
  int rc = driver::korvaMain(
      {"--headless", "--today", "2026-12-22", "--script", (dir / "tour.txt").string()}, out, err);
  ASSERT_EQ(rc, 0) << err.str();
  auto read = [&](const char* name) {
    std::ifstream in(dir / name);
    return Json::parse(in, nullptr, false);
  };
  Json list = read("list.json"), story = read("story.json"), next = read("next.json"),
       back = read("back.json");
  fs::remove_all(dir);

  EXPECT_EQ(list["scene"]["current"], "sceneNewsV6");
  EXPECT_EQ(requestsTo(list, "/app_krv4/newsV6_json.asp", "filter=&lang=es&r="), 1);

  EXPECT_EQ(story["scene"]["current"], "sceneWeb");
  EXPECT_EQ(requestsTo(story, "/app_krv4/app_not.asp", "r=" + nr), 1);
  ASSERT_EQ(story["webViews"].size(), 1u);
  const Json& view = story["webViews"][0];
  EXPECT_EQ(view["state"], "loaded");
  EXPECT_TRUE(view["shown"].get<bool>());
  EXPECT_EQ(view["frame"], Json::parse("[2.0, 64.0, 373.0, 667.0]"));
  EXPECT_EQ(view["alpha"], 1.0);  // faded in
  EXPECT_GT(view["pageHeight"].get<double>(), 667);
  EXPECT_FALSE(story["activityIndicator"].get<bool>());
  std::string picture = "/files/fotos/" + list0["news"][0]["img"].get<std::string>();
  EXPECT_EQ(requestsTo(story, picture), 2);  // the card's, and the page's

  const Json& second = next["webViews"][0];
  EXPECT_NE(second["url"].get<std::string>().find("r=" + nr2), std::string::npos);
  EXPECT_EQ(second["scroll"], Json::parse("[0.0, 0.0]"));

  EXPECT_EQ(back["scene"]["current"], "sceneNewsV6");
  EXPECT_EQ(requestsTo(back, "/app_krv4/newsV6_json.asp"), 1);  // the list as it was
  EXPECT_FALSE(back["webViews"][0]["shown"].get<bool>());
  const Json& left = back["logs"][video ? "videos" : "opens"];
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["url"], target);
}

}  // namespace
}  // namespace korva
