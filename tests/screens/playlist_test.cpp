// The video playlist: records from the playlist-item listing, thumbnails from their own address
// into the temporary directory under the video's id, rows that close up, watch pages.
#include <filesystem>

#include "screen_fixture.h"
#include "screens/scene_Playlist.h"

namespace korva::testing {
namespace {

Json entry(const std::string& id, bool withDefault, int w, int h) {
  // The file name is the area, 320 * 180 giving 57600.jpg, so a test can tell from an address
  // which thumbnail was taken.
  Json thumbs = {
      {"medium",
       {{"url", kBase + "/yt/" + std::to_string(w * h) + ".jpg"}, {"width", w}, {"height", h}}}};
  // An entry needs this one to be listed at all, although the record takes its address and size
  // from "medium".
  if (withDefault)
    thumbs["default"] = {{"url", kBase + "/yt/d.jpg"}, {"width", 120}, {"height", 90}};
  return {{"snippet",
           {{"title", "Video " + id}, {"thumbnails", thumbs}, {"resourceId", {{"videoId", id}}}}}};
}

// Thumbnails 355 wide: 199 and 266 high; the second and fourth entries are left out.
Json listing() {
  // Heights are cut to whole points: 355 * 180 / 320 = 199.7 gives 199, and 355 * 240 / 320 =
  // 266.25 gives 266. The last entry has no snippet at all.
  return {{"items",
           {entry("vid1", true, 320, 180), entry("skip", false, 320, 180),
            entry("../../evil", true, 320, 240), Json{{"kind", "youtube#playlistItem"}}}}};
}

class PlaylistTest : public ScreenTest {
 protected:
  // One and the same picture answers for every thumbnail, so differing row heights can only come
  // from the sizes in the listing.
  void serve(const Json& doc) {
    h.http().route("/app_krv4/playlist_json.asp", doc.dump());
    h.http().route("/yt/", testing::kTinyPng);
  }
};

TEST_F(PlaylistTest, RecordsMadeFromTheListingSkipEntriesWithoutADefaultThumbnail) {
  Json records = screens::playlistRecords(listing(), "www.youtube.com");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (Json{{"descrip", "Video vid1"},
                              {"img", "vid1.jpg"},
                              {"imgURL", kBase + "/yt/57600.jpg"},
                              {"ww", 320},
                              {"hh", 180},
                              {"url", "https://www.youtube.com/watch?v=vid1"},
                              {"days", "0"}}));
  // The slashes of the id are encoded, which keeps it whole inside the `v` parameter.
  EXPECT_EQ(records[1]["url"], "https://www.youtube.com/watch?v=..%2F..%2Fevil");
  // A document without an `items` array gives null, not an empty array.
  EXPECT_TRUE(screens::playlistRecords(Json::array(), "h").is_null());
  EXPECT_TRUE(screens::playlistRecords({{"items", "none"}}, "h").is_null());
}

TEST_F(PlaylistTest, RowsCloseUpAndThumbnailsGoToTheTemporaryDirectoryUnderTheirIds) {
  serve(listing());
  open("scene_Playlist");
  ASSERT_NE(rows(), nullptr);
  auto areas = targets(*rows(), "url");
  ASSERT_EQ(areas.size(), 2u);
  // `y` is the centre of an area, so half the height is taken off to get its top. The first area
  // covers 0 to 263, and the second starts at 273, 10 further down.
  EXPECT_EQ(areas[0]->y - areas[0]->height() / 2, 0);
  EXPECT_EQ(areas[0]->height(), 199 + 64);
  EXPECT_EQ(areas[1]->y - areas[1]->height() / 2, 199 + 74);
  EXPECT_EQ(areas[1]->height(), 266 + 64);
  auto titles = find(*rows(), [](const DisplayObject& o) { return o.name == "title"; });
  ASSERT_EQ(titles.size(), 2u);
  // World bounds count from the top of the stage, so the 64 of the bar come off. The second
  // picture ends at 273 + 266 = 539 and its title starts 5 below, at 544.
  EXPECT_EQ(titles[1]->worldBounds().yMin - 64, 199 + 74 + 266 + 5);
  EXPECT_EQ(titles[0]->width(), 375 - 40);
  EXPECT_EQ(scrollHeight(), rows()->height() + 32);

  EXPECT_NE(std::find(requests().begin(), requests().end(), kBase + "/yt/57600.jpg"),
            requests().end());
  auto pics = pictures(*rows());
  ASSERT_EQ(pics.size(), 2u);
  EXPECT_EQ(pics[0]->width(), 355);
  EXPECT_EQ(pics[0]->height(), 199);
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const auto& f : fs::directory_iterator(h.dirs().temporary))
    files.push_back(f.path().filename().string());
  std::sort(files.begin(), files.end());
  // One file for each row: the entries left out of the list store nothing. Sorting puts "safe-"
  // before "vid1.jpg".
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].rfind("safe-", 0), 0u);
  EXPECT_EQ(files[1], "vid1.jpg");
  // Two levels up is where "../../evil.jpg" would have landed if the id had been used as a path.
  EXPECT_FALSE(fs::exists(fs::path(h.dirs().temporary).parent_path().parent_path() / "evil.jpg"));
}

TEST_F(PlaylistTest, ARowOpensTheWatchPageOnTheConfiguredVideoHost) {
  Settings settings;
  settings.videoHost = "videos.test";
  // Registered again before open(), since the screen gets its settings from the registration in
  // force when it is built.
  screens::registerScreens(h.runtime().scenes(), settings);
  serve(listing());
  open("scene_Playlist");
  // 230 lies between the end of the thumbnail at 199 and the end of the area at 263; 300 falls on
  // the second thumbnail, in the area starting at 273.
  h.tap(187, 64 + 230);  // below the first thumbnail, on its title
  h.tap(187, 64 + 300);
  EXPECT_EQ(h.native().opened,
            (std::vector<std::string>{"https://videos.test/watch?v=vid1",
                                      "https://videos.test/watch?v=..%2F..%2Fevil"}));
}

TEST_F(PlaylistTest, TheDemoPlaylistLeavesOutItsEntryWithoutThumbnails) {
  h.http().route("/app_krv4/playlist_json.asp", demoDocument("app_krv4/playlist_json.json"));
  h.http().route("/files/fotos/", testing::kTinyPng);
  open("scene_Playlist");
  ASSERT_NE(rows(), nullptr);
  // Links and pictures are counted apart, so a row that lost its thumbnail would show as a
  // difference between the two.
  EXPECT_EQ(targets(*rows(), "url").size(), 8u);
  EXPECT_EQ(pictures(*rows()).size(), 8u);
}

}  // namespace
}  // namespace korva::testing
