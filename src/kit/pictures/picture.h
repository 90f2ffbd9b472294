// Remote pictures named by the content service. A row builder reserves the picture's slot from
// the sizes in the document, then asks for the file; the temporary directory is the cache. A
// completion (`net`, `netAll`, `networkListener`) sizes the picture, draws the overlays of its
// kind, puts it into the row group and fades it in. Completions hold only a weak handle to the
// row group: a picture that arrives after its group was removed draws nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/context.h"
#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

enum class Completion { Net, NetAll, NetworkListener };

// What a completion is handed: the error flag, the centre point, and the downloaded picture
// placed at that point (null for a cached file, which the completion opens itself).
struct PictureEvent {
  bool isError = false;
  Point centre;
  std::shared_ptr<Image> target;
};

// One picture of a row.
struct Picture {
  std::string file;       // the name the service gives (`img`, `adsImg`)
  std::string address;    // where to download it; "" = `urlFotos` of globals + file
  double ww = 0, hh = 0;  // the picture's pixel size as the document gives it
  Point centre;           // where its centre goes, in the row group's coordinates
  std::weak_ptr<Group> group;
  int idx = 0;  // the item's position in its list, from 1
  Json item;    // the list element whose fields the overlays read
  std::string kind;
  std::shared_ptr<DisplayObject> overlay;  // drawn over the picture by `net`, when given
  TapListener listener;
  // The slot's stand-in until the picture is shown (set by requestPicture).
  std::weak_ptr<DisplayObject> placeholder;
};

// The picture of a list element: its `img` of `ww` x `hh` pixels, centred on `centre` in
// `group`, its overlays of `kind` reading the element's fields; `idx` is its position from 1.
Picture itemPicture(const Json& item, int idx, Point centre, const std::shared_ptr<Group>& group,
                    std::string kind, TapListener listener);

// The document's advertisement banner (`adsImg` of `aw` x `ah` pixels, kind "AD") centred on
// `centre` in `group`; `idx` is the row's position.
Picture adPicture(const Json& doc, Point centre, const std::shared_ptr<Group>& group, int idx,
                  TapListener listener);

// The size rule: a picture of ww x hh pixels shown `width` wide is floor(hh x width / ww)
// high; 0 when any of the three is not above 0.
double sizeRule(double ww, double hh, double width);
// The width at which `net` and `netAll` show a picture of a kind.
double netWidth(const std::string& kind);
double netAllWidth(const std::string& kind);

// Whether the file can be opened for reading in the directory. Throws std::invalid_argument
// ("fileName is missing") for an empty name.
bool fileExists(const std::string& fileName, BaseDir dir = BaseDir::Resource);
// Whether the picture the service names is in the temporary directory (under its safe name).
bool fdownload(const std::string& fileName);

// Asks for a picture. Its slot gets a placeholder at once, and over it what the kind draws over
// the picture (titles, marks, badges, a poll, a round frame), so the row reads before the
// picture comes; a cached picture then completes at once (cached = true), any other is
// downloaded into the temporary directory under the safe name of `file` and completes when it
// arrives. False, with no request, for an empty name or a download address that is not http or
// https (the slot keeps its placeholder, as for a picture that fails), and for a zero or missing
// size (nothing is drawn: there is no slot).
bool requestPicture(Picture picture, Completion completion);

// The completions: they put the picture over its placeholder and fade it in; a picture that
// fails leaves the placeholder and the overlays as they are. `net` serves the kinds "H", "N6", "E",
// "V", "Y", "F", "K", "Z", "T", "AD"; `netAll` the kind "TOR"; `networkListener` the players'
// photos (39 x 39 under a round frame).
void net(const PictureEvent& event, const Picture& picture, bool cached);
void netAll(const PictureEvent& event, const Picture& picture, bool cached);
void networkListener(const PictureEvent& event, const Picture& picture, bool cached);

// The poll drawn over a poll card's picture (kind "K"), kept in the app context; the home screen
// installs them (`installPicturePolls`); while unset, a poll card shows its picture only.
using PollBuilders = korva::PollBuilders;
PollBuilders& pollBuilders();

}  // namespace korva::win
