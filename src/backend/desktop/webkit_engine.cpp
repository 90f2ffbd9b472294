/*
 * Shows web pages on the phone's screen as WebKitGTK widgets laid over a GTK overlay, and reports
 * their loads and links to a listener. The layer keeps weak references to the pages it makes; they
 * share one record with the overlay, the network session and the sandbox's verdict. A request goes
 * to the engine, whose signals come back on the main loop, change the page's state and become
 * events. The overlay must be attached before a page is created, and place() must run before its
 * widget becomes visible. What a dump shows is asked with refresh() and is there once answered()
 * is true.
 */
#include <webkit/webkit.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/desktop/page_layer.h"
#include "platform/dump_values.h"
#include "platform/runtime.h"
#include "web/page_source.h"

namespace korva::desktop {

namespace {

constexpr double kClickSlop = 10;  // points a scripted press may move and still be a tap
constexpr const char* kAppScheme = "appcall://";
constexpr const char* kEngineName = "WebKitGTK";
constexpr const char* kPageFace = "Roboto";

// What a dump shows of a page, as the engine reports it: the document's size, the scroll offset
// and the links with their first box in the viewport (CSS pixels, which are points here).
constexpr const char* kInfoScript = R"JS(
(function () {
  var d = document.documentElement;
  var links = [];
  document.querySelectorAll('a[href]').forEach(function (a) {
    var r = a.getClientRects()[0];
    if (!r || r.width <= 0 || r.height <= 0) return;
    links.push([a.textContent.replace(/\s+/g, ' ').trim(), a.getAttribute('href'),
                r.left, r.top, r.right, r.bottom]);
  });
  return JSON.stringify({w: d ? d.scrollWidth : 0, h: d ? d.scrollHeight : 0,
                         x: window.scrollX, y: window.scrollY, links: links});
})())JS";

// A click on a link holding the app's scheme is taken before the engine parses its address
// (which would make "appcall://https://x" "appcall://https//x"): the address as written goes to
// the app, once, and no navigation starts.
constexpr const char* kAppLinkScript = R"JS(
document.addEventListener('click', function (e) {
  var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
  if (!a) return;
  var href = a.getAttribute('href') || '';
  if (href.indexOf('appcall://') < 0) return;
  e.preventDefault();
  e.stopPropagation();
  window.webkit.messageHandlers.korvaLink.postMessage(href);
}, true);)JS";

// An app order whose address the engine parsed: "appcall://https//x" is read "appcall://https://x".
std::string repairedAppCall(std::string url) {
  for (const char* scheme : {"http", "https"}) {
    std::string parsed = std::string(kAppScheme) + scheme + "//";
    if (std::size_t at = url.find(parsed); at != std::string::npos)
      url.replace(at, parsed.size(), std::string(kAppScheme) + scheme + "://");
  }
  return url;
}

using dumps::boundsJson;
using dumps::round2;

std::string hex(const Color& c) {
  return dumps::hexRgb(c);
}

bool holdsAppCall(const std::string& url) {
  return url.find(kAppScheme) != std::string::npos;
}

// Addresses a page's frames may load besides the web's own: blank and inline documents.
bool isInlineAddress(const std::string& url) {
  // rfind with position 0 can match only at the start, so this is a prefix test that does not
  // search the whole address, which may be a long data: document.
  return url.rfind("about:", 0) == 0 || url.rfind("data:", 0) == 0 || url.rfind("blob:", 0) == 0;
}

// Whether the engine's sandbox can start here: bubblewrap runs a program in new namespaces.
bool sandboxStarts() {
  // The test is a trial run: bubblewrap binds the root read-only, unshares the process, IPC and
  // host name namespaces and runs "true" inside. A missing bwrap, a failed spawn or an exit status
  // other than 0 all count as "cannot start".
  gchar* bwrap = g_find_program_in_path("bwrap");
  if (!bwrap) return false;
  const gchar* argv[] = {
      bwrap,           "--ro-bind",         "/",    "/",    "--unshare-pid", "--unshare-ipc",
      "--unshare-uts", "--die-with-parent", "true", nullptr};
  gint status = 1;
  // This blocks the calling thread until the child has ended, one reason why prepare() runs it no
  // more than once.
  gboolean ran =
      g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                   static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                            G_SPAWN_STDERR_TO_DEV_NULL),
                   nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  g_free(bwrap);
  return ran && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

// The state all pages of one layer share. Each page holds it by shared_ptr, so the session is
// released after the last page and the layer are gone. The two widgets are borrowed pointers set
// by attach(); no reference is taken on them here.
struct WebEngine {
  std::string dataDir;
  GtkOverlay* overlay = nullptr;
  GtkWidget* above = nullptr;
  WebKitNetworkSession* session = nullptr;
  bool sandboxChecked = false;
  bool usable = true;  // false: the engine cannot start here, every load fails

  ~WebEngine() {
    if (session) g_object_unref(session);
  }

  // Once, before the first view: the sandbox stays on unless it cannot start here and
  // KORVA_WEB_SANDBOX=off allows running pages without it.
  void prepare() {
    // The flag is set before the check, so a failed check is not repeated either: once `usable` is
    // false it stays so for this engine, and pages opened later get no widget.
    if (sandboxChecked) return;
    sandboxChecked = true;
    const char* setting = std::getenv("KORVA_WEB_SANDBOX");
    bool allowOff = setting && std::strcmp(setting, "off") == 0;
    if (allowOff) {
      std::fprintf(stderr,
                   "korva: web pages run without the engine's sandbox (KORVA_WEB_SANDBOX=off)\n");
    } else if (!sandboxStarts()) {
      usable = false;
      std::fprintf(stderr,
                   "korva: the web engine's sandbox cannot start here (no user namespaces?): pages "
                   "are not shown; KORVA_WEB_SANDBOX=off runs them without it\n");
    }
    // No cache of pages: an editor's changed page shows at the next visit, and the engine keeps
    // less memory.
    webkit_web_context_set_cache_model(webkit_web_context_get_default(),
                                       WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // One persistent session for all pages, so that they share cookies and storage; its data and
    // its cache get a directory each under dataDir.
    std::string web = dataDir + "/web";
    session = webkit_network_session_new((web + "/data").c_str(), (web + "/cache").c_str());
  }
};

// --- a page -------------------------------------------------------------------------------------

class WebKitPage : public WebView, public std::enable_shared_from_this<WebKitPage> {
 public:
  // The order matters: describe() uses the value as an index into its list of state names, so a
  // new state needs a name at the same place there.
  enum class State { Empty, Loading, Loaded, Failed };

  // Display objects are placed by their centre, while callers give the top left corner: x 10 and
  // width 100 make a frame centred on 60. The widget is left to open(), because the signal
  // handlers lock weak_from_this(), which is empty until make_shared has finished.
  WebKitPage(std::shared_ptr<WebEngine> engine, double x, double y, double w, double h)
      : engine_(std::move(engine)), frame_(makeRect(x + w / 2, y + h / 2, w, h)) {
    frame_->name = "webView";
    frame_->fill = Paint::none();
  }
  // The signal handlers hold a plain pointer to this page, so they have to be disconnected before
  // it goes.
  ~WebKitPage() override { release(); }

  // Makes the engine's widget and puts it into the overlay.
  void open() {
    // Without a usable engine or an attached overlay the page stays a valid WebView with a null
    // widget_: its frame, bounds and listener work, and request() answers with a failure.
    engine_->prepare();
    if (!engine_->usable || !engine_->overlay) return;
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Injected at document start and in all frames, so that the click listener is there before the
    // page's own content can be clicked, inside iframes too.
    WebKitUserScript* script =
        webkit_user_script_new(kAppLinkScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    // Connected before the handler is registered, so that no message can arrive while nobody
    // listens. It sits on the content manager, not on the view, which is why release() has to
    // disconnect from both.
    g_signal_connect(content, "script-message-received::korvaLink", G_CALLBACK(onAppLink), this);
    webkit_user_content_manager_register_script_message_handler(content, "korvaLink", nullptr);
    // Made with g_object_new because the session and the content manager can be given only while
    // the view is constructed.
    widget_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", engine_->session,
                                      "user-content-manager", content, nullptr));
    g_object_unref(content);
    // Turns the floating reference into one this page owns; without it the widget would die as
    // soon as the overlay let go of it. release() gives it back.
    g_object_ref_sink(widget_);
    WebKitSettings* settings = webkit_web_view_get_settings(view());
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The app's own face for pages that ask for none or for the sans serif.
    webkit_settings_set_default_font_family(settings, kPageFace);
    webkit_settings_set_sans_serif_font_family(settings, kPageFace);
    applyBackground();
    g_signal_connect(widget_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(widget_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(widget_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(widget_, "web-process-terminated", G_CALLBACK(onTerminated), this);
    // A page has no menu of its own: a long press (or a right click) on a link neither
    // downloads it nor opens it in a window of the engine's.
    g_signal_connect(widget_, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*,
                                    gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    // A new page starts invisible and without input, since it has no place yet. This agrees with
    // the first values of targetable_ and opacity_, from which place() works out what to change.
    gtk_widget_set_opacity(widget_, 0);
    gtk_widget_set_can_target(widget_, FALSE);
    gtk_overlay_add_overlay(engine_->overlay, widget_);
    // The clip is what hides a page that place() has parked beside the phone.
    gtk_overlay_set_clip_overlay(engine_->overlay, widget_, TRUE);
    // The platform's own layer (status bar, indicator, toast) stays over the pages.
    if (engine_->above)
      gtk_widget_insert_before(engine_->above, GTK_WIDGET(engine_->overlay), nullptr);
  }

  // --- WebView ---
  void request(const std::string& url) override {
    // The state turns to Loading at once, before the engine has said anything, and the flags left
    // by an earlier stop or failure are cleared. A failure found here is reported from a timer, so
    // that the listener is not called from inside the caller's own request().
    if (removed_) return;
    loading_ = url;
    state_ = State::Loading;
    quiet_ = false;
    failed_ = false;
    // A new number makes a delayed failure of an earlier request stale; failLater() compares it
    // before reporting.
    std::uint64_t load = ++load_;
    if (!web::isWebAddress(url)) return failLater(url, load, -1, "Unsupported address");
    if (!widget_) return failLater(url, load, -1, "The web engine cannot start");
    webkit_web_view_load_uri(view(), url.c_str());
  }
  void stop() override {
    // Does nothing unless a load is under way. The page then falls back to what it shows: Loaded
    // when an address has been committed, else Empty.
    if (state_ != State::Loading) return;
    ++load_;
    // Set before the engine is told to stop, because stopping a load makes it signal a failure and
    // an end, which would otherwise change the state again.
    quiet_ = true;  // what the engine still says of this load is not heard
    loading_.clear();
    state_ = shown_.empty() ? State::Empty : State::Loaded;
    if (widget_) webkit_web_view_stop_loading(view());
  }
  void setListener(std::function<void(const WebViewEvent&)> listener) override {
    listener_ = std::move(listener);
  }
  const std::shared_ptr<DisplayObject>& frame() const override { return frame_; }
  void setBounds(double x, double y, double w, double h) override {
    frame_->x = x + w / 2;
    frame_->y = y + h / 2;
    frame_->setSize(w, h);
  }
  void setBackground(std::optional<Color> colour) override {
    background_ = colour;
    applyBackground();
  }
  void remove() override {
    // stop() comes first, while the widget still exists. From then on removed_ keeps events from
    // the listener, and pages() drops this page from the layer even if a caller still holds it.
    stop();
    removed_ = true;
    listener_ = nullptr;
    frame_->remove();
    release();
  }
  std::optional<Bounds> shownBounds() const override {
    // Hit tests, links, painting and snapshots all go by this, so a page that does not show takes
    // no scripted touch and is left out of pictures.
    if (!frameShows()) return std::nullopt;
    return frame_->worldBounds();
  }
  std::vector<WebLink> links() const override {
    // Moves the boxes from the page's viewport to the screen by the frame's corner: with the frame
    // at x 20, a link from 5 to 45 comes out from 25 to 65. Links scrolled out of the frame are
    // dropped. The boxes are those of the last answer to refresh(), not of this moment.
    std::vector<WebLink> out;
    auto shown = shownBounds();
    if (!shown) return out;
    for (const auto& l : info_.links) {
      Bounds b{shown->xMin + l.box.xMin, shown->yMin + l.box.yMin, shown->xMin + l.box.xMax,
               shown->yMin + l.box.yMax};
      if (b.intersects(*shown)) out.push_back({l.text, l.href, b});
    }
    return out;
  }
  Json describe() const override {
    static const char* const kStates[] = {"empty", "loading", "loaded", "error"};
    Json j = Json::object();
    j["engine"] = kEngineName;
    j["frame"] = boundsJson(frame_->worldBounds());
    // Rounded to three decimals; adding 0.0 turns a negative zero into a plain one, so that a dump
    // does not show "-0.0".
    j["alpha"] = std::round(alpha() * 1000) / 1000 + 0.0;
    j["shown"] = frameShows();
    if (widget_) j["viewOpacity"] = std::round(gtk_widget_get_opacity(widget_) * 1000) / 1000 + 0.0;
    j["background"] = background_ ? Json(hex(*background_)) : Json(nullptr);
    j["state"] = kStates[static_cast<int>(state_)];
    j["url"] = shown_;
    if (state_ == State::Loading) j["loading"] = loading_;
    // Once a page shows, its width is at least the frame's: a document of 320 in a frame of 375
    // gives 375, and so does a page whose size the engine has not told yet. Before the first page
    // it is 0.
    j["pageWidth"] = round2(std::max(info_.width, shown_.empty() ? 0.0 : frame_->width()));
    j["pageHeight"] = round2(info_.height);
    j["contentHeight"] = round2(info_.height);
    j["scroll"] = {round2(info_.scrollX), round2(info_.scrollY)};
    Json links = Json::array();
    for (const auto& l : this->links())
      links.push_back({{"text", l.text}, {"href", l.href}, {"bounds", boundsJson(l.bounds)}});
    j["links"] = std::move(links);
    return j;
  }

  // --- what the views drive ---
  bool removed() const { return removed_; }
  GtkWidget* widget() const { return widget_; }
  const GdkRectangle& allocation() const { return allocation_; }

  // Takes the frame's place and opacity; true when the widget must be laid out again.
  bool place(const PhoneGeometry& g) {
    // Zooming by the logical pixels per point makes one CSS pixel one point, which the scripts and
    // link boxes rely on. At k 1.5 a frame from x 10 with width 100 gets the rectangle x 15, width
    // 150.
    if (!widget_) return false;
    double k = g.logicalPerPoint();
    if (k != zoom_) {
      zoom_ = k;
      webkit_web_view_set_zoom_level(view(), k);
    }
    Bounds b = frame_->worldBounds();
    bool shows = frameShows();
    // At least one pixel each way, so that an empty frame still gives the widget a valid size.
    GdkRectangle r{static_cast<int>(std::lround(b.xMin * k)),
                   static_cast<int>(std::lround(b.yMin * k)),
                   std::max(1, static_cast<int>(std::lround(b.width() * k))),
                   std::max(1, static_cast<int>(std::lround(b.height() * k)))};
    // Not shown: beside the phone, where the overlay clips it away, at its size (so that the
    // page keeps its layout width).
    if (!shows) r.x = static_cast<int>(std::ceil(g.logicalSize().width)) + 1;
    double opacity = shows ? std::clamp(alpha(), 0.0, 1.0) : 0.0;
    // Widget properties are set only on a change, so calling this for every frame is cheap.
    // opacity_ starts at -1, which no clamped value equals, so the first call sets it.
    if (opacity != opacity_) {
      opacity_ = opacity;
      gtk_widget_set_opacity(widget_, opacity);
    }
    // A page that does not show must not catch the pointer, even though its widget still exists.
    if (shows != targetable_) {
      targetable_ = shows;
      gtk_widget_set_can_target(widget_, shows);
    }
    bool moved = r.x != allocation_.x || r.y != allocation_.y || r.width != allocation_.width ||
                 r.height != allocation_.height;
    // Stored before the caller queues a new layout, because allocationOf() reads the rectangle
    // from here.
    allocation_ = r;
    return moved;
  }

  // Asks the engine what a dump shows of the page.
  void refresh() {
    // One question at a time: a call while an answer is pending does nothing, so the numbers may
    // be from just before that call.
    if (!widget_ || asking_) return;
    asking_ = true;
    // The pending call owns this weak pointer and onInfo() deletes it. Being weak, it does not
    // keep a page alive that is let go before the answer comes.
    auto* self = new std::weak_ptr<WebKitPage>(weak_from_this());
    webkit_web_view_evaluate_javascript(view(), kInfoScript, -1, nullptr, nullptr, nullptr, onInfo,
                                        self);
  }
  bool asking() const { return asking_; }

  // A scripted click at a screen point, and a scripted scroll (dy > 0 shows what is above).
  void clickAt(double x, double y) {
    // elementFromPoint wants viewport coordinates, hence the frame's corner is taken off. The
    // click goes to the link around the element if there is one, else to the element itself, and
    // passes the injected listener like a finger's, so app links work in scripts too.
    auto shown = shownBounds();
    if (!widget_ || !shown) return;
    char script[256];
    std::snprintf(script, sizeof script,
                  "(function(){var e=document.elementFromPoint(%.2f,%.2f);if(!e)return;"
                  "var a=e.closest('a[href]');(a||e).click();})()",
                  x - shown->xMin, y - shown->yMin);
    webkit_web_view_evaluate_javascript(view(), script, -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  }
  void scrollBy(double dx, double dy) {
    if (!widget_) return;
    char script[128];
    // The signs turn round because window.scrollBy moves the viewport, not the content: dy 30
    // becomes scrollBy(0, -30) and brings 30 points from above into view. The refresh() after it
    // fetches the new offset and link boxes.
    std::snprintf(script, sizeof script, "window.scrollBy(%.2f,%.2f)", -dx, -dy);
    webkit_web_view_evaluate_javascript(view(), script, -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    refresh();
  }

  // The engine's picture of the page (all of it, or what shows), waited for up to `timeoutMs`;
  // none when it gave none. The caller unrefs it.
  GdkTexture* picture(bool whole, int timeoutMs, std::string& error) {
    // The snapshot is asynchronous, and this waits for it by running the main loop itself. Timers
    // and other signal handlers therefore run inside this call, and callers must expect state to
    // change across it.
    if (!widget_) return error = "no web engine", nullptr;
    struct Shot {
      bool done = false;
      GdkTexture* texture = nullptr;
      std::string error;
    };
    // On the heap because the callback writes into it from the main loop; it is deleted only after
    // `done` is set, when no write can follow.
    auto* shot = new Shot;
    webkit_web_view_get_snapshot(
        view(), whole ? WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT : WEBKIT_SNAPSHOT_REGION_VISIBLE,
        WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<Shot*>(data);
          GError* e = nullptr;
          s->texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &e);
          if (e) s->error = e->message, g_error_free(e);
          s->done = true;
        },
        shot);
    gint64 end = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
    while (!shot->done && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
    // The engine answers or fails every snapshot: one that comes too late frees itself.
    while (!shot->done) g_main_context_iteration(nullptr, TRUE);
    GdkTexture* texture = shot->texture;
    if (!texture) error = "the engine gave no picture: " + shot->error;
    delete shot;
    return texture;
  }

  // Takes the full document, also what is scrolled out of view. `error` is filled both when there
  // is no picture and when the file cannot be written.
  bool snapshot(const std::string& file, int timeoutMs, std::string& error) {
    GdkTexture* texture = picture(true, timeoutMs, error);
    if (!texture) return false;
    bool saved = gdk_texture_save_to_png(texture, file.c_str());
    g_object_unref(texture);
    if (!saved) error = "cannot write " + file;
    return saved;
  }

  // Paints what shows of the page at its place and opacity; `cr` maps device pixels.
  void paint(cairo_t* cr, double scale, int timeoutMs) {
    // A page that does not show, or gives no picture, is left out without a message; the rest of
    // the picture is still painted.
    auto shown = shownBounds();
    std::string error;
    GdkTexture* texture = shown ? picture(false, timeoutMs, error) : nullptr;
    if (!texture) return;
    int w = gdk_texture_get_width(texture), h = gdk_texture_get_height(texture);
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo must be flushed before its pixels are written directly and told of the change
    // afterwards, or it may draw stale content. The download's default format is the one of an
    // ARGB32 surface, so no conversion is needed.
    cairo_surface_flush(pixels);
    gdk_texture_download(texture, cairo_image_surface_get_data(pixels),
                         static_cast<gsize>(cairo_image_surface_get_stride(pixels)));
    cairo_surface_mark_dirty(pixels);
    g_object_unref(texture);
    cairo_save(cr);
    cairo_rectangle(cr, shown->xMin * scale, shown->yMin * scale, shown->width() * scale,
                    shown->height() * scale);
    cairo_clip(cr);
    cairo_translate(cr, shown->xMin * scale, shown->yMin * scale);
    // Stretches the picture to the frame whatever resolution the engine gave: a frame 300 points
    // wide at scale 2 covers 600 device pixels, so a picture 450 wide is drawn at 600 / 450, about
    // 1.33.
    cairo_scale(cr, shown->width() * scale / w, shown->height() * scale / h);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint_with_alpha(cr, std::clamp(alpha(), 0.0, 1.0));
    cairo_restore(cr);
    cairo_surface_destroy(pixels);
  }

 private:
  struct Link {
    std::string text, href;
    Bounds box;  // viewport points
  };
  // The engine's last answer, replaced as a whole by onInfo() and cleared when a new page is
  // committed, so that a dump does not show the old page's links under the new address.
  struct Info {
    double width = 0, height = 0, scrollX = 0, scrollY = 0;
    std::vector<Link> links;
  };

  std::shared_ptr<WebEngine> engine_;
  std::shared_ptr<DisplayObject> frame_;
  // Null when the engine could not start and again after release(), so its users check it first.
  GtkWidget* widget_ = nullptr;
  std::function<void(const WebViewEvent&)> listener_;
  // White until told otherwise; no value means transparent, so that what lies under the page shows
  // through.
  std::optional<Color> background_ = Color{1, 1, 1, 1};
  bool removed_ = false;
  State state_ = State::Empty;
  // Counts requests and stops; a delayed failure carries the number it was made with.
  std::uint64_t load_ = 0;
  // loading_ is the address under way, shown_ the one last committed. A failed or stopped load
  // clears the first and leaves the second.
  std::string loading_, shown_;
  bool quiet_ = false;   // a stopped load: its late signals are dropped
  bool failed_ = false;  // the load under way failed (its FINISHED is no "loaded")
  Info info_;
  bool asking_ = false;
  GdkRectangle allocation_{0, 0, 0, 0};
  double zoom_ = 0, opacity_ = -1;
  bool targetable_ = false;

  WebKitWebView* view() const { return WEBKIT_WEB_VIEW(widget_); }

  // Called by remove() and by the destructor; the null check makes the second call harmless. The
  // handlers go first, so that stopping the load cannot call back into a page on its way out.
  void release() {
    if (!widget_) return;
    g_signal_handlers_disconnect_by_data(widget_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view()), this);
    webkit_web_view_stop_loading(view());
    // The overlay may have dropped the widget already, and only a child of it can be removed.
    if (engine_->overlay && gtk_widget_get_parent(widget_) == GTK_WIDGET(engine_->overlay))
      gtk_overlay_remove_overlay(engine_->overlay, widget_);
    g_object_unref(widget_);
    widget_ = nullptr;
  }

  // The inherited opacity is asked for only inside a tree; a frame without a parent counts with
  // its own.
  double alpha() const { return frame_->parent() ? frame_->effectiveAlpha() : frame_->alpha; }

  // A frame without a parent is judged by its own flags. One inside a tree shows only if the
  // topmost ancestor is the runtime's stage: a group built but not yet put on the stage keeps its
  // pages hidden.
  bool frameShows() const {
    if (removed_) return false;
    const DisplayObject& f = *frame_;
    if (!f.parent()) return !f.isRemoved() && f.visible && f.alpha > 0;
    const DisplayObject* top = &f;
    while (top->parent()) top = top->parent();
    if (!hasRuntime() || top != rt().stageGroup().get()) return false;
    return f.effectivelyVisible() && f.effectiveAlpha() > 0;
  }

  void applyBackground() {
    if (!widget_) return;
    GdkRGBA c{1, 1, 1, 1};
    if (background_)
      c = {static_cast<float>(background_->r), static_cast<float>(background_->g),
           static_cast<float>(background_->b), static_cast<float>(background_->a)};
    else
      c = {0, 0, 0, 0};
    webkit_web_view_set_background_color(view(), &c);
  }

  void emit(const WebViewEvent& e) {
    // An event raised after remove() is dropped, even if the engine's call was already running.
    if (removed_ || !listener_) return;
    auto listener = listener_;  // the listener may replace itself
    listener(e);
  }

  // The state is settled before the listener hears of it, so the listener may start a new request
  // from inside the event. shown_ stays, as the page shown before remains. failed_ keeps the
  // FINISHED signal that follows a failure from turning it into "loaded".
  void fail(const std::string& url, int code, const std::string& message) {
    loading_.clear();
    state_ = State::Failed;
    failed_ = true;
    WebViewEvent e;
    e.type = "urlRequest";
    e.url = url;
    e.navigation = "other";
    e.errorCode = code;
    e.errorMessage = message;
    emit(e);
  }

  void failLater(const std::string& url, std::uint64_t load, int code, const std::string& message) {
    if (!hasRuntime()) return;
    std::weak_ptr<WebKitPage> self = weak_from_this();
    // If a bad address takes number 1 and another request follows at once with number 2, the timer
    // finds 1 against 2 and stays silent. The weak pointer covers a page let go in the meantime.
    rt().timers().after(0, [self, load, url, code, message] {
      auto page = self.lock();
      if (page && load == page->load_) page->fail(url, code, message);
    });
  }

  void reportLink(const std::string& url) {
    WebViewEvent e;
    e.type = "urlRequest";
    e.url = url;
    e.navigation = "link";
    emit(e);
  }

  // A navigation of the page: links are reported; the app's own orders and other schemes are
  // not followed (the page stays), the web's addresses load.
  gboolean decideNavigation(WebKitPolicyDecision* decision, bool newWindow) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    bool link =
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    // A clicked "mailto:" link is refused and reported. A redirect to such an address is refused
    // without a link event; its load then fails, and onLoadFailed() reports it as an unsupported
    // address.
    if (holdsAppCall(url) || (!web::isWebAddress(url) && !isInlineAddress(url))) {
      webkit_policy_decision_ignore(decision);
      if (link || newWindow || holdsAppCall(url)) reportLink(repairedAppCall(url));
      return TRUE;
    }
    // The listener runs here and may remove the page, which is why removed_ is looked at right
    // after and the navigation refused.
    if (link || newWindow) reportLink(url);
    if (removed_) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (newWindow) {
      // A link to another window loads in this view, as every link does.
      webkit_policy_decision_ignore(decision);
      // The engine's own navigation was refused above, so the load starts afresh through
      // request(). An inline address such as about:blank meant for a new window is reported but
      // loads nowhere.
      if (web::isWebAddress(url)) request(url);
      return TRUE;
    }
    // A clicked link begins a load of its own: after an earlier stop() the flag would still be up
    // and the new page's signals would be dropped.
    if (link) quiet_ = false;
    webkit_policy_decision_use(decision);
    return TRUE;
  }

  // The page's own answer: one that is not 2xx fails the load, with its status.
  gboolean decideResponse(WebKitPolicyDecision* decision) {
    auto* d = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Only the page's own document can fail the load; a missing image or a frame's error is left
    // to the engine. FALSE means its default handling.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(d)) return FALSE;
    guint status =
        webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(d));
    // A status of 0 means there is none, and passes like a 2xx.
    if (status == 0 || (status >= 200 && status < 300)) return FALSE;
    webkit_policy_decision_ignore(decision);
    // A 404 fails with code 404 and "HTTP 404". Refusing the answer also makes the engine signal a
    // failed load, which finds failed_ set and reports nothing more.
    if (!quiet_) {
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(d));
      fail(uri ? uri : loading_, static_cast<int>(status), "HTTP " + std::to_string(status));
    }
    return TRUE;
  }

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    // The lock also turns away a call that comes while the page is being destroyed, when the weak
    // pointer has already expired.
    auto keep = page->weak_from_this().lock();  // a listener may let go of the view
    if (!keep) return FALSE;
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        return page->decideNavigation(decision, false);
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        return page->decideNavigation(decision, true);
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return page->decideResponse(decision);
      default:
        return FALSE;
    }
  }

  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto keep = page->weak_from_this().lock();
    if (!keep) return;
    // Asked of the view rather than taken from the request, so after a redirect this is the
    // address that was reached.
    const char* uri = webkit_web_view_get_uri(view);
    std::string url = uri ? uri : "";
    switch (event) {
      case WEBKIT_LOAD_STARTED:
        if (page->quiet_) return;
        page->failed_ = false;
        page->state_ = State::Loading;
        page->loading_ = url;
        return;
      // From here the old document is gone, so the address changes and the old size, scroll and
      // links are dropped before the load has finished.
      case WEBKIT_LOAD_COMMITTED:
        if (page->quiet_ || page->failed_) return;
        page->shown_ = url;
        page->info_ = {};
        return;
      case WEBKIT_LOAD_FINISHED: {
        if (page->quiet_ || page->failed_) return;
        page->state_ = State::Loaded;
        page->loading_.clear();
        page->shown_ = url;
        // Asked before the listener hears "loaded", since the listener may remove the page and its
        // widget with it.
        page->refresh();
        WebViewEvent e;
        e.type = "loaded";
        e.url = url;
        page->emit(e);
        return;
      }
      default:
        return;
    }
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto keep = page->weak_from_this().lock();
    if (!keep) return TRUE;
    // The old value is read before the flag is set: a load that fail() has reported already is not
    // reported twice. The flag is set for cancelled loads too, whose FINISHED is no "loaded"; the
    // next STARTED clears it.
    bool already = page->failed_;
    page->failed_ = true;
    bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    if (page->quiet_ || already || cancelled) return TRUE;
    // A load that the policy stopped without failing it itself (a redirect to an address the
    // view does not load) fails as such an address does.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
      page->fail(uri ? uri : page->loading_, -1, "Unsupported address");
      return TRUE;
    }
    // Errors of the network domain share one plain message; others keep the engine's own text.
    bool network = error && error->domain == WEBKIT_NETWORK_ERROR;
    page->fail(uri ? uri : page->loading_, -1,
               network || !error ? std::string("No connection") : std::string(error->message));
    return TRUE;  // no error page of the engine's: the page shown stays
  }

  static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                           gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto keep = page->weak_from_this().lock();
    if (!keep) return;
    std::fprintf(stderr, "korva: the web engine's page process ended (%s)\n",
                 reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory" : "crashed");
    // Only a load under way fails by this; a page that had finished keeps its state, and just the
    // line on stderr tells of it.
    if (page->state_ == State::Loading && !page->quiet_)
      page->fail(page->loading_, -1, "The page stopped");
  }

  // Receives what the injected script posts. The address comes as written in the page, before the
  // engine parsed it, so it needs no repair here.
  static void onAppLink(WebKitUserContentManager*, JSCValue* value, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto keep = page->weak_from_this().lock();
    if (!keep || !jsc_value_is_string(value)) return;
    char* href = jsc_value_to_string(value);
    std::string url = href ? href : "";
    g_free(href);
    page->reportLink(url);
  }

  static void onInfo(GObject* source, GAsyncResult* result, gpointer data) {
    auto* weak = static_cast<std::weak_ptr<WebKitPage>*>(data);
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    // This call ends the pending question: the weak pointer, the value and the error are freed
    // before the page is looked at, so nothing leaks when it is gone.
    auto page = weak->lock();
    delete weak;
    std::string text;
    if (value) {
      if (jsc_value_is_string(value)) {
        char* s = jsc_value_to_string(value);
        text = s ? s : "";
        g_free(s);
      }
      g_object_unref(value);
    }
    if (error) g_error_free(error);
    if (!page) return;
    // Cleared before the answer is read, so that an unreadable one does not block the next
    // refresh(). Parsing without exceptions gives a non-object for bad text, and the earlier
    // numbers then stay.
    page->asking_ = false;
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return;
    auto num = [](const Json& v) { return v.is_number() ? v.get<double>() : 0.0; };
    Info info;
    info.width = num(j.value("w", Json()));
    info.height = num(j.value("h", Json()));
    info.scrollX = num(j.value("x", Json()));
    info.scrollY = num(j.value("y", Json()));
    if (j.contains("links") && j["links"].is_array())
      for (const auto& l : j["links"]) {
        // An entry is the text, the address and the four edges left, top, right and bottom, in the
        // order the script pushes them; one of another shape is skipped.
        if (!l.is_array() || l.size() != 6 || !l[0].is_string() || !l[1].is_string()) continue;
        info.links.push_back({l[0].get<std::string>(),
                              l[1].get<std::string>(),
                              {num(l[2]), num(l[3]), num(l[4]), num(l[5])}});
      }
    page->info_ = std::move(info);
  }
};

// --- the views -----------------------------------------------------------------------------------

class WebKitEngine : public PageLayer {
 public:
  explicit WebKitEngine(std::string dataDir);
  ~WebKitEngine() override;
  void attach(GtkOverlay* overlay, GtkWidget* above) override;
  std::shared_ptr<WebView> create(double x, double y, double w, double h) override;
  std::vector<std::shared_ptr<WebView>> views() override;
  void step(Ticks now) override;
  // Touches and wheels that reach the platform over a page come from scripts (the window's own
  // pointer over a page goes to the engine): a tap clicks what lies under it, a drag scrolls.
  bool touch(TouchPhase phase, double x, double y, Ticks now) override;
  bool wheel(double x, double y, double dx, double dy) override;
  void place(const PhoneGeometry& geometry) override;
  std::vector<Bounds> shownBoxes() override;
  void refresh() override;
  bool answered() override;
  bool allocationOf(GtkWidget* widget, GdkRectangle& out) override;
  void paintShown(cairo_t* cr, double scale, int timeoutMs) override;
  GtkWidget* widgetOf(const WebView& view) override;
  bool snapshot(const std::string& file, int timeoutMs, std::string& error) override;

 private:
  std::shared_ptr<WebEngine> engine_;
  // In order of creation, which is also the stacking order: later pages lie on top. The references
  // are weak, so a page lives as long as a caller holds it.
  std::vector<std::weak_ptr<WebKitPage>> views_;
  // The scripted touch under way: where it began, where it was last, and whether it has become a
  // drag. Without a page no touch is under way.
  struct Press {
    std::weak_ptr<WebKitPage> page;
    bool dragging = false;
    double x = 0, y = 0, lastX = 0, lastY = 0;
  } press_;

  std::vector<std::shared_ptr<WebKitPage>> pages();
  std::shared_ptr<WebKitPage> at(double x, double y);
};

WebKitEngine::WebKitEngine(std::string dataDir) : engine_(std::make_shared<WebEngine>()) {
  engine_->dataDir = std::move(dataDir);
}

WebKitEngine::~WebKitEngine() = default;

// Must come before create(): a page takes the overlay once, when it opens, and one opened without
// it stays without a widget.
void WebKitEngine::attach(GtkOverlay* overlay, GtkWidget* above) {
  engine_->overlay = overlay;
  engine_->above = above;
}

std::shared_ptr<WebView> WebKitEngine::create(double x, double y, double w, double h) {
  auto page = std::make_shared<WebKitPage>(engine_, x, y, w, h);
  page->open();
  views_.push_back(page);
  return page;
}

std::vector<std::shared_ptr<WebKitPage>> WebKitEngine::pages() {
  // Forgets pages that were let go or removed. Callers then walk a list of strong references, so a
  // listener that removes or creates a page meanwhile cannot upset their loop.
  std::erase_if(views_, [](const auto& v) {
    auto page = v.lock();
    return !page || page->removed();
  });
  std::vector<std::shared_ptr<WebKitPage>> out;
  for (const auto& v : views_)
    if (auto page = v.lock()) out.push_back(page);
  return out;
}

std::vector<std::shared_ptr<WebView>> WebKitEngine::views() {
  std::vector<std::shared_ptr<WebView>> out;
  for (auto& p : pages()) out.push_back(p);
  return out;
}

// Nothing to do for each step: loads advance on GLib's main loop.
void WebKitEngine::step(Ticks) {}

std::shared_ptr<WebKitPage> WebKitEngine::at(double x, double y) {
  auto all = pages();
  // Backwards, so that of two overlapping pages the upper one is found.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (auto b = (*it)->shownBounds(); b && b->contains(x, y)) return *it;
  return nullptr;
}

bool WebKitEngine::touch(TouchPhase phase, double x, double y, Ticks) {
  if (phase == TouchPhase::Began) {
    // False tells the caller that no page lies there. Once taken, the touch stays with this page
    // until it ends, even when it leaves the page's bounds.
    auto page = at(x, y);
    press_ = {};
    if (!page) return false;
    press_ = {page, false, x, y, x, y};
    return true;
  }
  auto page = press_.page.lock();
  if (!page) return false;
  if (phase == TouchPhase::Moved) {
    // Pressed at y 100, a move to 106 is still a tap; the next to 115 is 15 from the start, more
    // than the slop, and scrolls by 9, from the last place. The 6 points before are not made up
    // for. Coming back near the start does not make it a tap again.
    if (!press_.dragging && std::hypot(x - press_.x, y - press_.y) > kClickSlop)
      press_.dragging = true;
    if (press_.dragging) page->scrollBy(x - press_.lastX, y - press_.lastY);
    press_.lastX = x, press_.lastY = y;
    return true;
  }
  // The press is cleared before the click is sent. A cancelled touch, or one that dragged, clicks
  // nothing.
  Press press = std::exchange(press_, Press{});
  if (phase == TouchPhase::Ended && !press.dragging) page->clickAt(x, y);
  return true;
}

bool WebKitEngine::wheel(double x, double y, double dx, double dy) {
  auto page = at(x, y);
  if (!page) return false;
  page->scrollBy(dx, dy);
  return true;
}

void WebKitEngine::place(const PhoneGeometry& geometry) {
  bool moved = false;
  // place() stands left of the "or" on purpose: the other way round, the first page that moved
  // would keep the rest from being placed.
  for (auto& page : pages()) moved = page->place(geometry) || moved;
  if (moved && engine_->overlay) gtk_widget_queue_allocate(GTK_WIDGET(engine_->overlay));
}

std::vector<Bounds> WebKitEngine::shownBoxes() {
  std::vector<Bounds> out;
  for (auto& page : pages())
    if (auto b = page->shownBounds()) out.push_back(*b);
  return out;
}

void WebKitEngine::refresh() {
  for (auto& page : pages()) page->refresh();
}

// Turns true as the answers come in through the main loop, so a caller waiting for it must keep
// that running. Removed pages are not waited for.
bool WebKitEngine::answered() {
  for (auto& page : pages())
    if (page->asking()) return false;
  return true;
}

// Hands out the rectangle place() worked out last; false for a widget that is no page's.
bool WebKitEngine::allocationOf(GtkWidget* widget, GdkRectangle& out) {
  for (const auto& v : views_)
    if (auto page = v.lock(); page && page->widget() == widget) {
      out = page->allocation();
      return true;
    }
  return false;
}

GtkWidget* WebKitEngine::widgetOf(const WebView& view) {
  for (const auto& v : views_)
    if (auto page = v.lock(); page && page.get() == &view) return page->widget();
  return nullptr;
}

void WebKitEngine::paintShown(cairo_t* cr, double scale, int timeoutMs) {
  // From the bottom page to the top one, so that overlaps come out as on the screen.
  for (auto& page : pages()) page->paint(cr, scale, timeoutMs);
}

bool WebKitEngine::snapshot(const std::string& file, int timeoutMs, std::string& error) {
  auto all = pages();
  // Takes the topmost page that shows; hidden ones above it are passed over.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->shownBounds()) return (*it)->snapshot(file, timeoutMs, error);
  error = "no web page shows";
  return false;
}

}  // namespace korva::desktop

// C linkage keeps the name unmangled and the visibility exports it, so the layer can be looked up
// by name in a loaded library. The caller owns the returned object.
extern "C" __attribute__((visibility("default"))) korva::desktop::PageLayer*
korva_make_webkit_layer(const char* dataDir) {
  return new korva::desktop::WebKitEngine(dataDir ? dataDir : "");
}
