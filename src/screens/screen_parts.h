// The small parts that screens are composed of: arrival (stage colour, previous screen, isReady),
// the chrome (bar and scroll view), the guarded document fetch, the rules of show "did" (removal
// of the screen left behind, the status bar) and back. A screen states its differences as
// options; each part is tested once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "screens/routes.h"

namespace korva::screens {

// The dark grey of the stage behind every screen but the news and web page screens.
inline constexpr Color kStageGrey{15 / 255.0, 15 / 255.0, 15 / 255.0, 1};
// The plain dark fill behind the rows of the list screens.
inline constexpr Color kScrollGrey{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};

// Whether `scene` is the screen on show: the current one, neither leaving nor being removed.
bool onShow(const Scene& scene);
// A handler of `scene` that acts only while the scene is on show: a tap, timer or completion of a
// screen that was left (or is being removed) changes nothing and moves nowhere. Made from create
// on (the scene must be loaded); a tap refused so counts as handled.
TapListener whileShown(const Scene& scene, TapListener handler);
std::function<void()> whileShown(const Scene& scene, std::function<void()> handler);

// What a screen does when its module loads: the stage colour (none keeps the stage as it is),
// the status bar (unset leaves it), and `isReady` of globals false until the screen has shown.
struct ArrivalOptions {
  std::optional<Color> stage = kStageGrey;
  std::optional<bool> statusBar;  // true: shown light; false: hidden
};
// Returns the previous screen: the current one of the scene manager at the moment of loading.
std::string arrive(const ArrivalOptions& options = {});

// The bar and the scroll view below it, in a root group put into the scene's view.
struct ChromeOptions {
  std::string title;  // shown upper-cased by the bar; no bar when `bar` is false
  bool bar = true;
  TapListener onBack;               // the back arrow's action
  std::optional<double> scrollTop;  // default 44 + soffset (under the bar)
  Paint scrollBackground = Paint::none();
  double scrollHeight = 2000;
  // Where the list begins on screen: a pull opens its gap there and a failure notice is centred
  // in the list below it (default: the scroll view's top).
  std::optional<double> listTop;
  // Where the pull indicator's centre stands on screen for a pull of `offset` points (default:
  // in the gap the pull opens under the list's top).
  std::function<double(double offset)> pullIndicatorY;
};
struct Chrome {
  std::shared_ptr<Group> root;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Group> bar;  // null without a bar
  double listTop = 0;
  std::function<double(double offset)> pullIndicatorY;
  // The bar's title text (its third child); null without a bar.
  Text* title() const;
};
Chrome buildChrome(Scene& scene, const ChromeOptions& options);
// The title text of a bar (its third child); null when there is none.
Text* barTitle(const Group* bar);

// How far a list must be pulled down at its top, and let go, to ask for its document again.
inline constexpr double kPullToRefresh = 70;

// One request for a document at a time, guarded by a lifetime token: the indicator goes on, the
// probe and the GET go out; the answer is parsed and checked for its shape. A newer request,
// `drop` or the fetch's destruction make a pending answer count for nothing and turn the
// indicator off at once. Shown in a chrome (`showIn`), the list can be pulled to ask again and
// a failure over an empty list says why, with a button that asks again.
class DocumentFetch {
 public:
  // Whether a decoded body is the document the screen expects.
  using Shape = std::function<bool(const Json& document)>;
  using OnDocument = std::function<void(Json document)>;
  // Why a fetch gave no document.
  enum class Failure { Offline, Error, NotTheDocument };
  using OnFailure = std::function<void(Failure)>;

  DocumentFetch() = default;
  ~DocumentFetch();
  DocumentFetch(const DocumentFetch&) = delete;
  DocumentFetch& operator=(const DocumentFetch&) = delete;

  // Asks `url`. `done` gets the document when the answer is a 2xx body that decodes to a value
  // `shape` accepts; `failed` (when given) any other outcome, offline included. Neither is
  // called for a dropped request.
  void start(const std::string& url, Shape shape, OnDocument done, OnFailure failed = {});
  // The same, with an address made afresh for every request: the first, and each retry, pull or
  // refresh (for addresses that carry state of the moment).
  using Address = std::function<std::string()>;
  void start(Address address, Shape shape, OnDocument done, OnFailure failed = {});
  // The same request again (after a drop or a failure).
  void retry();
  // The same request again as a fresh visit makes it (indicator, probe, the offline alert), when
  // none is on its way; false when nothing was asked. What a pull and the retry button do.
  bool refresh();
  // The same request again, without the indicator and only when the probe succeeds (offline,
  // nothing is asked and no alert shows), when none is on its way; false when nothing was asked.
  bool refreshQuietly();
  // Shows this fetch in `chrome`: pulled down past kPullToRefresh at its top and let go, the
  // list refreshes; a fetch that fails while the list is empty puts a notice centred in it (why,
  // and a "Reintentar" button that refreshes); the notice goes when a document comes.
  void showIn(const Chrome& chrome);
  // Lets the answer's decoding and handling be spread over frames where the host slices long
  // work (a window): for handlers that build a detached list and put it in place at the end, so
  // that the frames in between see the screen as it was.
  void spreadOverFrames() { spread_ = true; }
  // Forgets the pending answer, if any, and turns the indicator off; a build spread over frames
  // that is still on its way is dropped too (the screen asks again when it shows next).
  void drop();
  bool pending() const { return pending_; }
  // True when a request was dropped before its answer came (the screen may ask again).
  bool interrupted() const { return interrupted_; }

 private:
  struct Request {
    std::string url;
    Address address;  // when set, makes `url` for every request
    Shape shape;
    OnDocument done;
    OnFailure failed;
  };
  Request request_;
  std::shared_ptr<int> token_;                            // the pending answer holds a weak handle
  std::shared_ptr<SlicedTask> building_;                  // the answer being decoded and built
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // the pull's and notice's handlers
  bool pending_ = false, interrupted_ = false;
  bool indicator_ = false;  // whether the pending request turned the indicator on
  bool spread_ = false;
  // Where the fetch is shown (see showIn).
  std::weak_ptr<ScrollView> scroll_;
  std::shared_ptr<Group> pullIndicator_, notice_;
  double listTop_ = 0;
  void send(bool quiet = false);
  void failedWith(Failure why, const Request& request);
  void showNotice(Failure why);
  void clearNotice();
};

// Shapes of the documents the screens expect.
bool isObject(const Json& document);
bool isList(const Json& document);
// An object whose `key` is a list.
DocumentFetch::Shape objectWithList(const char* key);
// A list of rows: empty, or holding at least one record (`[1, 2, 3]` is not one).
bool isRecordList(const Json& list);
// An object whose `key` is a list of rows.
DocumentFetch::Shape objectWithRecords(const char* key);

// What show "did" does: `isReady` true, the screen shown before removed when it is on
// `removes`, then the status bar shown (light) or hidden when `statusBar` says so.
struct ShownRules {
  std::vector<SceneName> removes;
  std::optional<bool> statusBar;
};
void shown(const ShownRules& rules);

// Back: tweens cancelled (all of them, or none), then a move to `to` with the effect.
struct BackOptions {
  double ms = 400;
  bool cancelTweens = true;
  Effect effect = Effect::SlideRight;
};
bool goBack(const std::string& to, const BackOptions& options = {});

}  // namespace korva::screens
