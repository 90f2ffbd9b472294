// The seams between the portable core and a backend. Each backend (headless for tests,
// desktop in a real window) implements these; screens only ever see the Runtime facade.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva {

// Measures wrapped text; layout asks it for sizes, the renderer draws from the same cache.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Lays out `text` in points. wrapWidth > 0 wraps to that width (the box is then wrapWidth
  // wide); 0 lays it out on one line. maxLines > 0 keeps at most that many lines: when text is
  // left out, the last line shown ends in an ellipsis (with wrapWidth > 0 it is shortened to
  // the width, so one line of at most a width is maxLines 1 with that wrap width).
  virtual TextMetrics metrics(const std::string& text, const std::string& font, double fontSize,
                              double wrapWidth, TextAlign align, int maxLines) = 0;
  // The box alone.
  Size measure(const std::string& text, const std::string& font, double fontSize, double wrapWidth,
               TextAlign align, int maxLines = 0) {
    return metrics(text, font, fontSize, wrapWidth, align, maxLines).size;
  }
};

// The text measurer that Text objects use; installed by the runtime.
void setTextMeasurer(TextMeasurer* measurer);
TextMeasurer* textMeasurer();
// Counts the measurers installed: what was measured with an earlier one (which may have been
// destroyed, and another made at its address) is not to be reused.
std::uint64_t textMeasurerGeneration();

struct HttpResponse {
  bool isError = false;
  int status = 0;         // HTTP status, 0 when none arrived
  std::string response;   // body (GET); empty for a download
  std::string errorText;  // what went wrong, when isError
  std::string filePath;   // the saved file of a download that succeeded
  // The body as a JSON value, decoded by the client off the event thread for a getJson request
  // that succeeded (a discarded value when the body is not JSON within the depth bound); null
  // when the client did not decode it. The callback may move the value out (responseJson).
  std::shared_ptr<Json> json;
};
using HttpCallback = std::function<void(const HttpResponse&)>;

// Asynchronous GET. Completions are delivered only from `poll` (on the event thread).
// Only http and https are spoken; any other scheme completes with the error flag.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void get(const std::string& url, HttpCallback done) = 0;
  // A GET of a JSON document. A client that can decodes the body before delivery, away from the
  // event thread, and hands the value over in `json` with the text; by default a plain GET.
  virtual void getJson(const std::string& url, HttpCallback done) { get(url, std::move(done)); }
  // Saves a complete 2xx body at destPath (written under a temporary name, renamed when whole).
  virtual void download(const std::string& url, const std::string& destPath, HttpCallback done) = 0;
  // Delivers the completions that have arrived; called once a frame on the event thread.
  virtual void poll() = 0;
  // Requests started and not yet delivered.
  virtual std::size_t pending() const = 0;
  // Blocks until no transfer is running (completions still wait for `poll`) or timeoutMs passed.
  virtual void waitIdle(int timeoutMs) = 0;
  // From now until the next call, `poll` delivers only the completions of requests started
  // before this call; later ones wait. A run on a virtual clock calls it before each frame, so
  // that an answer lands in the same frame however fast the network is.
  virtual void deliverOnlyEarlierRequests() {}
};

// The online probe: a blocking TCP connect. Returns true when it connected; otherwise false
// with the connection error text.
class Prober {
 public:
  virtual ~Prober() = default;
  virtual bool probe(std::string& errorText) = 0;
};

// What the operating system offers outside our own drawing.
class NativeUi {
 public:
  virtual ~NativeUi() = default;
  // Opens an address in the system (browser, mail, ...). Returns false when nothing opened it.
  virtual bool openUrl(const std::string& url) = 0;
  // The in-app browser sheet: whether it exists here, and showing an address in it.
  virtual bool canShowBrowserSheet() = 0;
  virtual void showBrowserSheet(const std::string& url) = 0;
  // Share sheet: a link and/or the path of a picture.
  virtual void share(const std::string& message, const std::string& url,
                     const std::string& imagePath) = 0;
  virtual void playVideo(const std::string& url) = 0;
  virtual void exitApp() = 0;
};

// A native web view over the app: a page laid out and drawn by the backend above the scenes
// (under the status bar, the indicator and alerts), clipped to its frame. The frame is a display
// object of its own (`frame()`): put it into a scene's group and the page follows that object's
// screen box, effective opacity and visibility, so it moves with its scene during a slide and
// fades under a tween of the frame's alpha; a frame in no group is placed in screen points as it
// is. One listener gets the view's events.
struct WebViewEvent {
  std::string type;        // "urlRequest" (a tapped link, or a load error) or "loaded"
  std::string url;         // a link's address as the page writes it; the page for the others
  std::string navigation;  // "link": a tapped link; "embed": a tapped video or frame
                           // placeholder (its resolved address); "other": a load error
  std::string errorMessage;
  int errorCode = 0;  // a load error: the HTTP status, -1 when none came; 0 otherwise
};
// A link of a page as it shows on screen.
struct WebLink {
  std::string text, href;
  Bounds bounds;  // screen points, within the part of the view that shows
};
class WebView {
 public:
  virtual ~WebView() = default;
  // Loads a page; a new load supersedes the one before, whose events never come. Only http
  // and https are loaded; any other address is reported as a load error.
  virtual void request(const std::string& url) = 0;
  // Stops a load in progress: its events never come. The page shown, if any, stays.
  virtual void stop() = 0;
  virtual void setListener(std::function<void(const WebViewEvent&)> listener) = 0;
  // The display object whose screen box, alpha and visibility the page is drawn with.
  virtual const std::shared_ptr<DisplayObject>& frame() const = 0;
  // Places and sizes the frame: top-left corner and size in its group's points.
  virtual void setBounds(double x, double y, double w, double h) = 0;
  // What shows where the page has no background of its own: a colour, or nothing.
  virtual void setBackground(std::optional<Color> colour) = 0;
  // Takes the view off the screen for good; its events stop.
  virtual void remove() = 0;
  // The screen box where the page shows this frame; none while it does not show.
  virtual std::optional<Bounds> shownBounds() const = 0;
  // The links of the shown page with a part inside the shown box.
  virtual std::vector<WebLink> links() const = 0;
  // What a dump shows of the view.
  virtual Json describe() const = 0;
};
class WebViewFactory {
 public:
  virtual ~WebViewFactory() = default;
  virtual std::shared_ptr<WebView> create(double x, double y, double w, double h) = 0;
  // The views not removed, oldest (drawn first) first.
  virtual std::vector<std::shared_ptr<WebView>> views() = 0;
  // Once a frame on the event thread, after the network: pictures that arrived are laid out
  // (once, however many came), pages scroll on with their momentum.
  virtual void step(Ticks now) = 0;
  // Input over the pages: a touch that starts on a shown page belongs to that page until it
  // ends (a tap follows a link, a drag scrolls). True when a page took it.
  virtual bool touch(TouchPhase phase, double x, double y, Ticks now) = 0;
  // A wheel over a shown page scrolls it (dy > 0 shows what is above, dx > 0 what is left).
  virtual bool wheel(double x, double y, double dx, double dy) = 0;
};

// Push notifications. Events arrive through Runtime::deliverNotification on the event thread.
class PushService {
 public:
  virtual ~PushService() = default;
  virtual void registerForPush() = 0;
  virtual void subscribe(const std::string& topic) = 0;
  virtual void unsubscribe(const std::string& topic) = 0;
  virtual std::optional<std::string> deviceToken() = 0;
  // Called once a frame so the service can deliver what it has queued.
  virtual void poll() {}
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void logEvent(const std::string& name) = 0;
};

struct SafeArea {
  double top = 0, left = 0, bottom = 0, right = 0;
};

struct LocalDate {
  int year = 2026, month = 1, day = 1;
};

struct DeviceInfo {
  std::string profile;               // the profile's name ("ios", "linux-phone", ...), if any
  std::string platformName = "ios";  // "ios", "android", ...
  bool isSimulator = false;
  std::string model = "iPhone";
  SafeArea safeArea;
  double contentWidth = 375, contentHeight = 667;
  double statusBarHeight = 20;
  double pixelScale = 2;
  std::function<LocalDate()> localDate;  // today on the device
  // The device's clock in ms since the Unix epoch; unset: the system's clock.
  std::function<double()> wallClockMs;
};

struct Directories {
  std::string documents, caches, resource, temporary;
  const std::string& path(BaseDir d) const;
};

}  // namespace korva
