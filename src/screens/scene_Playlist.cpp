/*
 * Turns a playlist listing into flat row records for the template screen and opens the watch page
 * of a tapped row. input() passes the decoded answer through playlistRecords with the host given
 * at construction, so a tap only reads the finished "url".
 */
#include "screens/scene_Playlist.h"

#include "app/service.h"
#include "kit/common/links.h"
#include "kit/common/values.h"

namespace korva::screens {

using win::member;

Json playlistRecords(const Json& listing, const std::string& videoHost) {
  const Json& items = member(listing, "items");
  if (!items.is_array()) return nullptr;
  Json records = Json::array();
  for (const Json& entry : items) {
    const Json& snippet = member(entry, "snippet");
    const Json& thumbnails = member(snippet, "thumbnails");
    // Entries without a default thumbnail are skipped, so a record's index can be lower than its
    // entry's index in the listing.
    if (!thumbnails.is_object() || !thumbnails.contains("default")) continue;
    const Json& medium = member(thumbnails, "medium");
    std::string id = win::text(member(snippet, "resourceId"), "videoId");
    // A video id of "abc" gives the img "abc.jpg" and a url ending in "/watch?v=abc".
    records.push_back({{"descrip", win::text(snippet, "title")},
                       {"img", id + ".jpg"},
                       {"imgURL", win::text(medium, "url")},
                       {"ww", win::number(medium, "width")},
                       {"hh", win::number(medium, "height")},
                       {"url", "https://" + videoHost + "/watch?v=" + service::percentEncode(id)},
                       {"days", "0"}});
  }
  return records;
}

scene_Playlist::scene_Playlist(std::string videoHost)
    : TemplateScreen(screenRow(scene::Playlist)), videoHost_(std::move(videoHost)) {}

Json scene_Playlist::input(Json decoded) const {
  return playlistRecords(decoded, videoHost_);
}

bool scene_Playlist::onRowTap(TapEvent& event) {
  if (event.target) win::openWeb(event.target->fieldText("url"));
  return true;
}

}  // namespace korva::screens
