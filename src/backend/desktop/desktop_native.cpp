#include "backend/desktop/desktop_native.h"

#include <SDL.h>

#include "web/page_source.h"

namespace korva::desktop {

namespace {
constexpr const char* kCopiedToast = "Enlace copiado";

bool sdlClipboard(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}
}  // namespace

DesktopNative::DesktopNative(Hooks hooks) : hooks_(std::move(hooks)) {
  if (!hooks_.setClipboard) hooks_.setClipboard = sdlClipboard;
}

bool DesktopNative::open(const std::string& url) {
  // xdg-open takes no "--": an address must never begin like an option (the callers check).
  std::string opener = hooks_.findProgram("xdg-open");
  return !opener.empty() && hooks_.spawn({opener, url});
}

bool DesktopNative::openUrl(const std::string& url) {
  if (trusted_.count(url)) return openTrusted(url);
  return web::isWebAddress(url) && open(url);
}

bool DesktopNative::openTrusted(const std::string& url) {
  if (url.empty() || url[0] == '-') return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  return open(url);
}

void DesktopNative::share(const std::string& message, const std::string& url,
                          const std::string& imagePath) {
  const std::string& text = !url.empty() ? url : imagePath;
  if (text.empty()) return;
  if (hooks_.setClipboard(text) && hooks_.toast) hooks_.toast(kCopiedToast);
}

void DesktopNative::playVideo(const std::string& url) {
  if (!web::isWebAddress(url)) return;
  std::string player = hooks_.findProgram("mpv");
  if (!player.empty() && hooks_.spawn({player, "--", url})) return;
  open(url);
}

}  // namespace korva::desktop
