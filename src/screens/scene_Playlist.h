// The video playlist screen: the videos of the playlist the service passes on, as thumbnails
// with titles; a row opens the video's watch page outside the app.
#pragma once

#include <string>

#include "screens/template_screen.h"

namespace korva::screens {

// Row records from a playlist-item listing: for each entry of `items` whose snippet has a default
// thumbnail, {descrip, img = videoId + ".jpg", imgURL, ww, hh (the medium thumbnail), url = the
// watch page on `videoHost`, days "0"}. Null when the listing is not an object with an `items`
// list.
Json playlistRecords(const Json& listing, const std::string& videoHost);

class scene_Playlist : public TemplateScreen {
 public:
  explicit scene_Playlist(std::string videoHost);

 protected:
  Json input(Json decoded) const override;
  bool hasRows(const Json& decoded) const override { return decoded.is_object(); }
  bool onRowTap(TapEvent& event) override;

 private:
  std::string videoHost_;
};

}  // namespace korva::screens
