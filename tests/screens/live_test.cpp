// The live screen: headings at every change of `ma`, pictures of kind "TOR" with the live badge
// rule, tap areas reaching 32 above each picture; and the life of its pictures.
#include <filesystem>
#include <fstream>

#include "screen_fixture.h"

namespace korva::testing {
namespace {

Json item(const std::string& ma, const std::string& img, int ww, int hh, const std::string& live,
          const std::string& days, const std::string& url) {
  return {{"ma", ma},   {"img", img}, {"ww", ww},     {"hh", hh},
          {"url", url}, {"nr", img},  {"live", live}, {"days", days}};
}

// Pictures 355 wide: 133, 177, 355 and 133 high.
Json items() {
  return {item("A", "a.jpg", 640, 240, "Y", "1", "https://tv.test/a"),
          item("A", "b.jpg", 640, 320, "Y", "", "https://tv.test/b"),
          item("B", "c.jpg", 355, 355, "N", "1", "https://tv.test/c"),
          item("A", "d.jpg", 640, 240, "Y", "1", "javascript:alert(1)")};
}

class LiveTest : public ScreenTest {
 protected:
  void serve(const Json& list, double pictureDelay = 0) {
    h.http().route("/app_krv4/live_json.asp", list.dump());
    h.http().route({"/files/fotos/", 200, testing::kTinyPng, pictureDelay});
  }
  std::vector<std::shared_ptr<DisplayObject>> named(const std::string& name) {
    return find(*rows(), [&](const DisplayObject& o) { return o.name == name; });
  }
};

TEST_F(LiveTest, HeadingsPicturesBadgesAndTapAreasFollowTheItems) {
  serve(items());
  open("scene_Live");
  ASSERT_NE(rows(), nullptr);
  std::vector<double> headingY;
  for (const auto& o : named("heading")) headingY.push_back(o->y);
  std::sort(headingY.begin(), headingY.end());
  EXPECT_EQ(headingY, (std::vector<double>{32, 474, 927}));
  EXPECT_EQ(rows()->child(0)->name, "heading");  // behind everything else

  auto areas = targets(*rows(), "url");
  ASSERT_EQ(areas.size(), 4u);
  std::vector<double> tops, heights;
  for (const auto& a : areas) {
    tops.push_back(a->y - a->height() / 2);
    heights.push_back(a->height());
  }
  EXPECT_EQ(tops, (std::vector<double>{64, 231, 506, 959}));
  EXPECT_EQ(heights, (std::vector<double>{165, 209, 387, 165}));
  EXPECT_EQ(scrollHeight(), rows()->height() + 32);

  auto pics = pictures(*rows());
  ASSERT_EQ(pics.size(), 4u);
  EXPECT_EQ(pics[0]->width(), 355);
  EXPECT_EQ(pics[1]->height(), 177);
  EXPECT_EQ(pics[1]->y - pics[1]->height() / 2, 263);  // 34 below the picture before
  // The badge only where `days` is not "" and `live` is "Y": the first and the last item.
  auto badges = named("liveBadge");
  ASSERT_EQ(badges.size(), 2u);
  EXPECT_EQ(badges[0]->x, 375 - 22 - 22);
  EXPECT_EQ(badges[0]->y, 96 + 5 + 22);
  EXPECT_EQ(badges[0]->width(), 44);
  EXPECT_EQ(badges[1]->y, 991 + 5 + 22);
}

TEST_F(LiveTest, ARowOpensItsWebLinkAlsoFromTheStripAboveItsPicture) {
  serve(items());
  open("scene_Live");
  h.tap(187, 64 + 80);   // the strip above the first picture
  h.tap(187, 64 + 430);  // the second picture
  EXPECT_EQ(h.native().opened,
            (std::vector<std::string>{"https://tv.test/a", "https://tv.test/b"}));
  ScrollView* view = screen("scene_Live")->scrollView();
  view->scrollTo(-700, 0);
  h.tap(187, 64 + 1000 + view->contentY());  // the last row's link is not a web address
  EXPECT_EQ(h.native().opened.size(), 2u);
  EXPECT_EQ(h.runtime().scenes().current(), "scene_Live");
}

TEST_F(LiveTest, ACachedPictureIsShownWithoutARequestAndStillFadesIn) {
  { std::ofstream(h.dirs().temporary + "/a.jpg") << "cached"; }
  serve(Json::array({items()[0]}), 100000);
  h.runtime().scenes().moveTo("scene_Live", Effect::SlideLeft, 400);
  h.frames(2);
  ASSERT_NE(rows(), nullptr);
  for (const auto& r : requests()) EXPECT_EQ(r.find("/files/fotos/"), std::string::npos) << r;
  auto pics = pictures(*rows());
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(static_cast<const Image&>(*pics[0]).baseDir, BaseDir::Temporary);
  EXPECT_LT(pics[0]->alpha, 0.1);
  h.advance(125);
  EXPECT_GT(pics[0]->alpha, 0.3);
  EXPECT_LT(pics[0]->alpha, 0.7);
  h.advance(150);
  EXPECT_EQ(pics[0]->alpha, 1);
}

TEST_F(LiveTest, APictureThatArrivesAfterTheScreenWasRemovedDrawsNothing) {
  serve(items(), 1000);
  open("scene_Live");
  ASSERT_NE(rows(), nullptr);
  std::shared_ptr<DisplayObject> held = screen("scene_Live")->scrollView()->content().child(0);
  h.tap(22, 42);
  h.advance(450);
  h.runtime().scenes().remove("scene_Live");
  h.frames(1);
  EXPECT_TRUE(held->isRemoved());
  h.advance(1000);
  EXPECT_EQ(h.http().pending(), 0u);
  EXPECT_TRUE(pictures(static_cast<Group&>(*held)).empty());
  EXPECT_TRUE(pictures(h.runtime().stage()).empty());
}

TEST_F(LiveTest, AFailedDownloadLeavesTheRowWithoutPictureButItsLinkWorks) {
  h.http().route("/app_krv4/live_json.asp", Json::array({items()[0]}).dump());
  h.http().route("/files/fotos/", "", 404);
  open("scene_Live");
  EXPECT_TRUE(pictures(*rows()).empty());
  EXPECT_FALSE(std::ifstream(h.dirs().temporary + "/a.jpg").is_open());
  h.tap(187, 64 + 150);
  EXPECT_EQ(h.native().opened, std::vector<std::string>{"https://tv.test/a"});
}

// An answer with status 200 that is not a whole picture is not kept: the row shows no picture
// and the next visit asks again, then shows a good answer.
TEST_F(LiveTest, AnAnswerThatIsNoPictureIsNotKeptAndTheNextVisitAsksAgain) {
  const std::string truncated = kTinyPng.substr(0, kTinyPng.size() - 12);
  for (const std::string& body :
       {std::string("<html><body>Error 500</body></html>"), std::string(), truncated}) {
    SCOPED_TRACE(body.size());
    std::filesystem::remove(h.dirs().temporary + "/a.jpg");
    h.http().clearRoutes();
    h.http().route("/app_krv4/live_json.asp", Json::array({items()[0]}).dump());
    h.http().route("/files/fotos/a.jpg", body);
    std::size_t asked = requests().size();
    open("scene_Live");
    EXPECT_TRUE(pictures(*rows()).empty());
    EXPECT_FALSE(std::filesystem::exists(h.dirs().temporary + "/a.jpg"));
    h.tap(22, 42);
    h.advance(500);
    h.runtime().scenes().remove("scene_Live");

    h.http().clearRoutes();
    h.http().route("/app_krv4/live_json.asp", Json::array({items()[0]}).dump());
    h.http().route("/files/fotos/a.jpg", kTinyPng);
    open("scene_Live");
    EXPECT_EQ(pictures(*rows()).size(), 1u);
    std::vector<std::string> all = requests();
    EXPECT_EQ(std::count(all.begin() + static_cast<std::ptrdiff_t>(asked), all.end(),
                         kBase + "/files/fotos/a.jpg"),
              2);
    h.tap(22, 42);
    h.advance(500);
    h.runtime().scenes().remove("scene_Live");
  }
}

// Names with "/" between plain segments name subfolders of the photo folder; any other name is
// sent as one encoded segment and kept under its safe name. A directory named like a picture is
// not a cached picture.
TEST_F(LiveTest, PictureNamesKeepTheirSubfoldersUnlessUnsafe) {
  std::filesystem::create_directory(h.dirs().temporary + "/dir.jpg");
  Json list = Json::array({item("A", "2026/dic/a b.jpg", 640, 240, "N", "", ""),
                           item("A", "../b.jpg", 640, 240, "N", "", ""),
                           item("A", "x//c.jpg", 640, 240, "N", "", ""),
                           item("A", "dir.jpg", 640, 240, "N", "", "")});
  serve(list);
  open("scene_Live");
  std::vector<std::string> all = requests();
  std::vector<std::string> asked(all.begin() + 1, all.end());
  EXPECT_EQ(asked, (std::vector<std::string>{
                       kBase + "/files/fotos/2026/dic/a%20b.jpg", kBase + "/files/fotos/..%2Fb.jpg",
                       kBase + "/files/fotos/x%2F%2Fc.jpg", kBase + "/files/fotos/dir.jpg"}));
  auto pics = pictures(*rows());
  ASSERT_EQ(pics.size(), 3u);  // the one whose name is taken by a directory cannot be kept
  for (const auto& p : pics) {
    const std::string& file = static_cast<const Image&>(*p).file;
    EXPECT_EQ(file.find('/'), std::string::npos) << file;
    EXPECT_EQ(file.rfind("safe-", 0), 0u) << file;
  }
}

TEST_F(LiveTest, AZeroPictureWidthReservesNoSlotAndAsksNothing) {
  serve(Json::array({item("A", "a.jpg", 0, 240, "Y", "1", "https://tv.test/a"),
                     item("A", "b.jpg", 640, 240, "N", "", "")}));
  open("scene_Live");
  EXPECT_EQ(requests().size(), 2u);  // the document and the second picture
  auto areas = targets(*rows(), "url");
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0]->height(), 32);
  EXPECT_EQ(areas[1]->y - areas[1]->height() / 2, 96 + 34 - 32);
}

TEST_F(LiveTest, TheDemoListShowsItsBadgesForTheLiveItems) {
  h.http().route("/app_krv4/live_json.asp", demoDocument("app_krv4/live_json.json"));
  h.http().route("/files/fotos/", testing::kTinyPng);
  open("scene_Live");
  ASSERT_NE(rows(), nullptr);
  EXPECT_EQ(named("heading").size(), 3u);
  EXPECT_EQ(named("liveBadge").size(), 3u);  // two games being played and the radio
}

}  // namespace
}  // namespace korva::testing
