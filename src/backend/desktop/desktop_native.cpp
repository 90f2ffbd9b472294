/*
 * Sends addresses to the desktop's handlers and shared text to the clipboard, through hooks whose
 * empty launch and clipboard entries the constructor fills with GIO and GTK calls. The address
 * methods differ in what they let through, and what passes ends in the private open, which tries
 * the launcher first and xdg-open second. The trusted set decides which check openUrl applies.
 */
#include "backend/desktop/desktop_native.h"

#include <gtk/gtk.h>

#include "web/page_source.h"

namespace korva::desktop {

namespace {
constexpr const char* kCopiedToast = "Enlace copiado";

bool displayClipboard(const std::string& text) {
  GdkDisplay* display = gdk_display_get_default();
  // Without a display the copy counts as failed, which keeps share from showing its toast.
  if (!display) return false;
  gdk_clipboard_set_text(gdk_display_get_clipboard(display), text.c_str());
  return true;
}

bool uriLauncher(const std::string& url) {
  GdkDisplay* display = gdk_display_get_default();
  GdkAppLaunchContext* context = display ? gdk_display_get_app_launch_context(display) : nullptr;
  GError* error = nullptr;
  gboolean ok = g_app_info_launch_default_for_uri(
      url.c_str(), context ? G_APP_LAUNCH_CONTEXT(context) : nullptr, &error);
  if (error) g_error_free(error);
  // The display handed over a reference of its own, so it is dropped whether or not the launch
  // worked.
  if (context) g_object_unref(context);
  return ok;
}
}  // namespace

DesktopNative::DesktopNative(Hooks hooks) : hooks_(std::move(hooks)) {
  if (!hooks_.setClipboard) hooks_.setClipboard = displayClipboard;
  if (!hooks_.launch) hooks_.launch = uriLauncher;
}

bool DesktopNative::open(const std::string& url) {
  if (hooks_.launch(url)) return true;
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
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  return open(url);
}

void DesktopNative::share(const std::string& message, const std::string& url,
                          const std::string& imagePath) {
  const std::string& link = !url.empty() ? url : imagePath;
  // Message "A" and link "B" give "A B"; one alone goes without the space.
  std::string text = message.empty() ? link : link.empty() ? message : message + " " + link;
  if (text.empty()) return;
  if (hooks_.setClipboard(text) && hooks_.toast) hooks_.toast(kCopiedToast);
}

void DesktopNative::playVideo(const std::string& url) {
  if (!web::isWebAddress(url)) return;
  open(url);
}

}  // namespace korva::desktop
