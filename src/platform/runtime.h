// The running platform: the stage, the clock and its frame loop, input delivery, timers,
// tweens, scenes, the services of the backend and the log that dumps show. One Runtime is
// current per process (`rt()`); backends create it and drive `frame`.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/call_log.h"
#include "platform/display.h"
#include "platform/input_router.h"
#include "platform/logged_services.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "platform/services.h"
#include "platform/sliced_work.h"
#include "platform/timing.h"
#include "platform/types.h"

namespace korva {

struct Alert {
  int id = 0;
  std::string title, message;
  std::vector<std::string> buttons;
  std::function<void(int index)> onComplete;  // index from 1; 0 when cancelled
};

struct StatusBar {
  bool shown = false;
  std::string style = "light";  // "light", "dark", "translucent"
};

struct Services {
  std::shared_ptr<TextMeasurer> text;
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<Prober> prober;
  std::shared_ptr<NativeUi> native;
  std::shared_ptr<WebViewFactory> webViews;
  std::shared_ptr<PushService> push;
  std::shared_ptr<Analytics> analytics;
  DeviceInfo device;
  Directories dirs;
};

class Runtime {
 public:
  explicit Runtime(Services services);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- the clock and the frame -------------------------------------------------------
  Ticks now() const { return now_; }
  double nowMs() const { return ticksToMs(now_); }
  std::uint64_t frameNumber() const { return frame_; }
  // One frame at time `now`: input, timers, tweens and scrolling, per-frame listeners,
  // network and push completions, web pages, then the scene changes asked for during the frame.
  void frame(Ticks now);
  // Steps the virtual clock one frame (1/60 s).
  void stepFrame() { frame(now_ + kTicksPerFrame); }

  // --- the stage ---------------------------------------------------------------------
  Group& stage() { return *stage_; }
  const std::shared_ptr<Group>& stageGroup() const { return stage_; }
  Color stageBackground{0, 0, 0, 1};
  void setStageBackground(Color c) { stageBackground = c; }
  SceneManager& scenes() { return *scenes_; }
  Timers& timers() { return timers_; }
  Tweens& tweens() { return tweens_; }
  EnterFrame& enterFrame() { return enterFrame_; }
  // Long work spread over frames (see SlicedWork); each frame goes on with it after the
  // network's completions.
  SlicedWork& slicedWork() { return work_; }
  Random& random() { return random_; }
  const DeviceInfo& device() const { return services_.device; }
  const Directories& dirs() const { return services_.dirs; }
  std::string path(const std::string& file, BaseDir dir) const;
  Services& services() { return services_; }
  // Scroll views made while this runtime runs; each frame steps their momentum and animated
  // scrolls (makeScrollView registers them, so no frame walks the whole tree).
  void trackScrollView(const std::shared_ptr<ScrollView>& view);

  // --- input (queued by the backend; delivered at the start of the next frame) ----------
  InputRouter& input() { return input_; }
  void queueTap(double x, double y);
  void queueTouch(TouchPhase phase, double x, double y);
  // A wheel: dy > 0 shows what is above, dx > 0 what is to the left (pages only).
  void queueWheel(double x, double y, double dy, double dx = 0);
  void queueKey(const std::string& name, KeyPhase phase);
  int addKeyListener(KeyListener listener);
  void removeKeyListener(int id);
  // Front-to-back hit test at a screen point: the objects that would receive a tap, in order.
  std::vector<std::shared_ptr<DisplayObject>> hitTest(double x, double y);
  // Delivers a tap now (the walk stops at the first listener that returns true).
  bool dispatchTap(double x, double y);

  // --- native UI, with every call logged ---------------------------------------------
  int showAlert(const std::string& title, const std::string& message,
                std::vector<std::string> buttons, std::function<void(int)> onComplete = {});
  const Alert* openAlert() const { return alerts_.empty() ? nullptr : &alerts_.front(); }
  // Presses a button of the open alert (index from 1); false when none is open or no such button.
  bool pressAlertButton(int index);
  bool pressAlertButton(const std::string& label);
  void setActivityIndicator(bool on) { holdActivityIndicator(nullptr, on); }
  // The one indicator is shared: it is on while any of its users holds it on (`user` tells them
  // apart; setActivityIndicator is the null user's).
  void holdActivityIndicator(const void* user, bool on);
  bool activityIndicator() const { return indicator_; }
  void setStatusBar(bool shown, const std::string& style = "light");
  const StatusBar& statusBar() const { return statusBar_; }
  double statusBarHeight() const { return services_.device.statusBarHeight; }
  bool openUrl(const std::string& url);
  bool canShowBrowserSheet();
  void showBrowserSheet(const std::string& url);
  void share(const std::string& message, const std::string& url, const std::string& imagePath);
  void playVideo(const std::string& url);
  void exitApp();
  bool exitRequested() const { return exitRequested_; }
  std::shared_ptr<WebView> newWebView(double x, double y, double w, double h);

  // --- network --------------------------------------------------------------------------
  void httpGet(const std::string& url, HttpCallback done);
  // The same for a JSON document: the client may hand the decoded value over (responseJson).
  void httpGetJson(const std::string& url, HttpCallback done);
  void httpDownload(const std::string& url, const std::string& fileName, BaseDir dir,
                    HttpCallback done);
  bool probe(std::string& errorText);

  // --- push and analytics -----------------------------------------------------------------
  void pushRegister();
  void pushSubscribe(const std::string& topic);
  void pushUnsubscribe(const std::string& topic);
  std::optional<std::string> pushToken();
  void setNotificationListener(std::function<void(const Json&)> listener);
  // Hands a notification event to the app's listener (event thread).
  void deliverNotification(const Json& event);
  void analyticsLog(const std::string& name);

  // --- the log ----------------------------------------------------------------------------
  void log(const std::string& kind, Json data);
  const std::deque<LogEntry>& logEntries() const { return log_.entries(); }
  // Window runs cap the log (a long run must not grow without bound); 0 keeps every entry.
  CallLog& callLog() { return log_; }

 private:
  Services services_;
  std::shared_ptr<Group> stage_;
  std::unique_ptr<SceneManager> scenes_;
  Timers timers_;
  Tweens tweens_;
  EnterFrame enterFrame_;
  Random random_;
  Ticks now_ = 0;
  std::uint64_t frame_ = 0;
  InputRouter input_;
  std::deque<Alert> alerts_;
  int nextAlert_ = 1;
  bool indicator_ = false;
  std::set<const void*> indicatorUsers_;
  StatusBar statusBar_;
  bool exitRequested_ = false;
  std::function<void(const Json&)> notificationListener_;
  CallLog log_;
  SlicedWork work_;  // last: paused tasks unwind before anything they use goes
  std::vector<std::weak_ptr<ScrollView>> scrollViews_;  // stepped once a frame

  void stepScrollViews();
};

// The current runtime of this process.
Runtime& rt();
bool hasRuntime();
void setCurrentRuntime(Runtime* runtime);

}  // namespace korva
