/*
 * Forwards the page calls to an engine that lives in a shared module opened at run time. create()
 * goes through engine(), which makes the one load attempt; the other calls look at engine_
 * directly and never start a load. Until it is set they do nothing or answer empty, null or false,
 * except answered(), which is then true. An overlay given to attach() early is kept and handed
 * over once the engine exists.
 */
#include "backend/desktop/webkit_views.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace korva::desktop {

namespace {

constexpr const char* kModuleName = "libkorva_webkit.so";

// The module installed beside this program (../lib/korva), else the one built with it: an
// installed korva never loads the module of the build tree it came from.
std::string defaultModule() {
  // With an error code passed, a failed lookup does not throw but ends in the build-time path.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return KORVA_WEBKIT_MODULE;
  // For a program at /opt/korva/bin/korva this looks for /opt/korva/lib/korva/libkorva_webkit.so.
  auto installed = exe.parent_path().parent_path() / "lib" / "korva" / kModuleName;
  if (std::filesystem::exists(installed, ec)) return installed.string();
  return KORVA_WEBKIT_MODULE;
}

}  // namespace

WebKitViews::WebKitViews(std::string dataDir, std::string module)
    : dataDir_(std::move(dataDir)), module_(module.empty() ? defaultModule() : std::move(module)) {}

// The module stays loaded for the rest of the process: the engine's libraries keep threads and
// handlers of their own.
WebKitViews::~WebKitViews() = default;

PageLayer* WebKitViews::engine() {
  if (engine_ || tried_) return engine_.get();
  // Set before the attempt, so a failed load is final: later calls return null without another
  // dlopen or message.
  tried_ = true;
  // RTLD_NOW makes an unresolved function symbol fail here, where it can be reported, rather than
  // at a later call.
  void* handle = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto make = handle ? reinterpret_cast<MakePageLayer>(dlsym(handle, kMakePageLayer)) : nullptr;
  if (!make) {
    // Holds the failure of whichever step went wrong, dlopen or dlsym.
    const char* why = dlerror();
    std::fprintf(stderr, "korva: the web engine cannot load (%s): pages are not shown\n",
                 why ? why : module_.c_str());
    return nullptr;
  }
  engine_.reset(make(dataDir_.c_str()));
  // Replays an attach() that came before the load.
  if (overlay_) engine_->attach(overlay_, above_);
  return engine_.get();
}

void WebKitViews::attach(GtkOverlay* overlay, GtkWidget* above) {
  overlay_ = overlay;
  above_ = above;
  if (engine_) engine_->attach(overlay, above);
}

std::shared_ptr<WebView> WebKitViews::create(double x, double y, double w, double h) {
  PageLayer* e = engine();
  return e ? e->create(x, y, w, h) : nullptr;
}

std::vector<std::shared_ptr<WebView>> WebKitViews::views() {
  return engine_ ? engine_->views() : std::vector<std::shared_ptr<WebView>>{};
}

void WebKitViews::step(Ticks now) {
  if (engine_) engine_->step(now);
}

bool WebKitViews::touch(TouchPhase phase, double x, double y, Ticks now) {
  return engine_ && engine_->touch(phase, x, y, now);
}

bool WebKitViews::wheel(double x, double y, double dx, double dy) {
  return engine_ && engine_->wheel(x, y, dx, dy);
}

void WebKitViews::place(const PhoneGeometry& geometry) {
  if (engine_) engine_->place(geometry);
}

std::vector<Bounds> WebKitViews::shownBoxes() {
  return engine_ ? engine_->shownBoxes() : std::vector<Bounds>{};
}

void WebKitViews::refresh() {
  if (engine_) engine_->refresh();
}

bool WebKitViews::answered() {
  // Without an engine there is no page to wait for.
  return !engine_ || engine_->answered();
}

bool WebKitViews::allocationOf(GtkWidget* widget, GdkRectangle& out) {
  return engine_ && engine_->allocationOf(widget, out);
}

void WebKitViews::paintShown(cairo_t* cr, double scale, int timeoutMs) {
  if (engine_) engine_->paintShown(cr, scale, timeoutMs);
}

GtkWidget* WebKitViews::widgetOf(const WebView& view) {
  return engine_ ? engine_->widgetOf(view) : nullptr;
}

bool WebKitViews::snapshot(const std::string& file, int timeoutMs, std::string& error) {
  if (!engine_) return error = "no web page shows", false;
  return engine_->snapshot(file, timeoutMs, error);
}

}  // namespace korva::desktop
