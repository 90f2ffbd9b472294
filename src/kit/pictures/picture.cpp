#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "app/globals.h"
#include "app/loadsave.h"
#include "app/service.h"
#include "kit/common/loading.h"
#include "kit/common/values.h"
#include "kit/news/news.h"
#include "kit/pictures/picture_steps.h"
#include "platform/file_checks.h"
#include "platform/runtime.h"

namespace korva::win {

double sizeRule(double ww, double hh, double width) {
  if (!(ww > 0) || !(hh > 0) || !(width > 0)) return 0;
  double h = std::floor(hh * width / ww);
  return std::isfinite(h) ? h : 0;
}

Picture itemPicture(const Json& item, int idx, Point centre, const std::shared_ptr<Group>& group,
                    std::string kind, TapListener listener) {
  Picture p;
  p.file = text(item, "img");
  p.ww = number(item, "ww");
  p.hh = number(item, "hh");
  p.centre = centre;
  p.group = group;
  p.idx = idx;
  p.item = item;
  p.kind = std::move(kind);
  p.listener = std::move(listener);
  return p;
}

Picture adPicture(const Json& doc, Point centre, const std::shared_ptr<Group>& group, int idx,
                  TapListener listener) {
  Picture p;
  p.file = text(doc, "adsImg");
  p.ww = number(doc, "aw");
  p.hh = number(doc, "ah");
  p.centre = centre;
  p.group = group;
  p.idx = idx;
  p.kind = "AD";
  p.listener = std::move(listener);
  return p;
}

double netWidth(const std::string& kind) {
  double w = rt().device().contentWidth;
  double margin = globals().margin;
  if (kind == "N6" || kind == "E" || kind == "V" || kind == "Y" || kind == "F" || kind == "K")
    return w - margin;
  if (kind == "Z") return 100;
  if (kind == "T") return ybox - 10;
  if (kind == "AD") return w - 30;
  return w;
}

double netAllWidth(const std::string& kind) {
  double w = rt().device().contentWidth;
  return kind == "TOR" ? w - 20 : w;
}

bool fileExists(const std::string& fileName, BaseDir dir) {
  if (fileName.empty()) throw std::invalid_argument("fileName is missing");
  return isReadableFile(rt().path(fileName, dir));
}

bool fdownload(const std::string& fileName) {
  if (fileName.empty()) return false;
  return fileExists(loadsave::safeFileName(fileName), BaseDir::Temporary);
}

PollBuilders& pollBuilders() {
  return appContext().polls;
}

namespace {

void complete(Completion c, const PictureEvent& e, const Picture& p, bool cached) {
  switch (c) {
    case Completion::Net:
      net(e, p, cached);
      return;
    case Completion::NetAll:
      netAll(e, p, cached);
      return;
    case Completion::NetworkListener:
      networkListener(e, p, cached);
      return;
  }
}

// A downloaded file that is not a whole picture (an error page sent with status 200, an empty
// body, a transfer cut short) or whose size the decoder refuses (a header of 30,000 x 30,000 or
// 0 x 0 pixels) is not kept: the slot stays empty and the next visit asks again.
bool keepIfPicture(const std::string& name) {
  std::string path = rt().path(name, BaseDir::Temporary);
  // The callers that joined one download all ask about the same file: it is read once.
  struct Checked {
    std::string path;
    struct stat st;
    bool whole;
  };
  static Checked last{};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && path == last.path && st.st_ino == last.st.st_ino &&
      st.st_size == last.st.st_size && st.st_mtim.tv_sec == last.st.st_mtim.tv_sec &&
      st.st_mtim.tv_nsec == last.st.st_mtim.tv_nsec && last.whole)
    return true;
  bool whole = isUsablePicture(path);
  last = {path, st, whole};
  if (whole) return true;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  rt().log("note", {{"discarded", name}, {"reason", "not a picture"}});
  return false;
}

}  // namespace

Slot slotOf(const Picture& p, Completion c) {
  Slot s{p.centre};
  switch (c) {
    case Completion::Net:
      s.width = netWidth(p.kind);
      s.height = p.kind == "T" ? s.width : sizeRule(p.ww, p.hh, s.width);
      if (p.kind == "Z") s.centre.x = rt().device().contentWidth - 60;
      break;
    case Completion::NetAll:
      s.width = netAllWidth(p.kind);
      s.height = sizeRule(p.ww, p.hh, s.width);
      break;
    case Completion::NetworkListener:
      s.width = s.height = 39;
      break;
  }
  return s;
}

namespace {

// Where the mark goes on a slot: high above the titles at a picture's bottom, nowhere under a
// play mark, else in the middle.
MarkPlace markPlace(const Picture& p, Completion c) {
  if (c != Completion::Net) return MarkPlace::Centre;
  if (p.kind == "H" || p.kind == "N6") return MarkPlace::High;
  if (p.kind == "V" || p.kind == "Y" || (p.kind == "E" && text(p.item, "descrip") == "YOUTUBE"))
    return MarkPlace::None;
  return MarkPlace::Centre;
}

// The placeholder and what the kind draws over the picture, in the row group.
void layOutSlot(Picture& p, Completion c) {
  auto group = liveGroup(p);
  if (!group) return;
  Slot slot = slotOf(p, c);
  if (slot.width > 0 && slot.height > 0) {
    auto tile = placeholder(slot.centre.x, slot.centre.y, slot.width, slot.height, markPlace(p, c));
    if (c == Completion::NetworkListener && text(p.item, "st") == "0") tile->alpha = 0.3;
    group->insert(tile);
    p.placeholder = tile;
  }
  switch (c) {
    case Completion::Net:
      netOverlays(*group, p, slot);
      return;
    case Completion::NetAll:
      netAllOverlays(*group, p, slot);
      return;
    case Completion::NetworkListener:
      photoFrame(*group, slot);
      return;
  }
}

}  // namespace

bool requestPicture(Picture p, Completion c) {
  // Player photos are drawn at a fixed size; every other slot needs the document's size.
  if (c != Completion::NetworkListener && !(p.ww > 0 && p.hh > 0)) return false;
  layOutSlot(p, c);
  if (p.file.empty()) return false;
  std::string address =
      p.address.empty() ? globals().urlFotos + service::photoPath(p.file) : p.address;
  if (!isWebAddress(address)) return false;
  if (fdownload(p.file)) {
    complete(c, {false, p.centre, nullptr}, p, true);
    return true;
  }
  std::string name = loadsave::safeFileName(p.file);
  rt().httpDownload(address, name, BaseDir::Temporary,
                    [p = std::move(p), c, name](const HttpResponse& r) {
                      PictureEvent e{r.isError || !keepIfPicture(name), p.centre, nullptr};
                      if (!e.isError && liveGroup(p)) {
                        e.target = makeImage(name, BaseDir::Temporary, 0, 0);
                        e.target->x = p.centre.x;
                        e.target->y = p.centre.y;
                      }
                      complete(c, e, p, false);
                    });
  return true;
}

std::shared_ptr<Group> liveGroup(const Picture& p) {
  return alive(p.group);
}

std::shared_ptr<Image> takePicture(const PictureEvent& e, const Picture& p, bool cached,
                                   double width, double height) {
  if (e.isError) return nullptr;
  std::shared_ptr<Image> img = e.target;
  if (cached || !img) {
    img = makeImage(loadsave::safeFileName(p.file), BaseDir::Temporary, 0, 0);
    img->x = e.centre.x;
    img->y = e.centre.y;
  }
  img->setSize(width, height);
  img->set("idx", p.idx);
  img->name = "picture";
  return img;
}

namespace {

// The pictures shown, by file: the last one placed of each file.
std::unordered_map<std::string, std::weak_ptr<Image>>& picturesShown() {
  static std::unordered_map<std::string, std::weak_ptr<Image>> shown;
  return shown;
}

// Whether a picture of the file shows fully, in a row still on screen: rows rebuilt beside it
// (a pull's answer) show the file at once, as it is.
bool showsAlready(const std::string& file) {
  auto& shown = picturesShown();
  auto it = shown.find(file);
  if (it == shown.end()) return false;
  auto img = it->second.lock();
  return img && !img->isRemoved() && img->parent() && img->alpha >= 1;
}

void rememberShown(const std::string& file, const std::shared_ptr<Image>& img) {
  auto& shown = picturesShown();
  if (shown.size() > 512)
    std::erase_if(shown, [](const auto& entry) { return entry.second.expired(); });
  shown[file] = img;
}

}  // namespace

void placePicture(Group& group, const std::shared_ptr<Image>& img, const Picture& p, bool fade) {
  // A picture that shows already in the rows this one replaces neither fades in again nor shows
  // its placeholder first.
  if (fade && showsAlready(p.file)) fade = false;
  rememberShown(p.file, img);
  auto tile = alive(p.placeholder);
  const auto& children = group.children();
  auto at = std::find(children.begin(), children.end(), tile);
  if (tile && at != children.end())
    group.insert(static_cast<std::size_t>(at - children.begin()) + 1, img);
  else
    group.insert(img);
  if (!fade) {
    if (tile) tile->remove();
    return;
  }
  img->alpha = 0;
  rt().tweens().to(img, {.alpha = 1.0, .time = 250});
  // Once the fade is over the placeholder goes. A fade cut short (going back cancels every
  // tween) still leaves the picture fully shown.
  rt().timers().after(300, [picture = std::weak_ptr<Image>(img), weakTile = p.placeholder] {
    auto shown = picture.lock();
    if (!shown) return;
    shown->alpha = 1;
    if (auto t = alive(weakTile)) t->remove();
  });
}

}  // namespace korva::win
