// The window host: the desktop backend's window and services on the real clock; `wait` is
// real time and the network completes whenever it does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/desktop/desktop_backend.h"
#include "driver/frame_log.h"
#include "driver/host.h"

namespace korva::driver {

struct WindowConfig {
  desktop::DesktopOptions desktop;
  std::optional<LocalDate> today;     // none = the machine's local date
  std::optional<std::uint32_t> seed;  // none = a random seed
  std::shared_ptr<HttpClient> http;   // wrapped by the hold decorator
  std::shared_ptr<Prober> prober;     // wrapped by the offline switch
  // Remote notifications that arrived from outside (korva push), taken before every frame: the
  // system's banner shows each and the app's notification handler gets it (a preview only
  // shows); none = no pushes.
  std::function<std::vector<Json>()> pushes;
  std::string frameLog;  // a file for the times of every frame; "" = none
  // Shots and dumps wait (up to a few seconds) for the pages being loaded, and for their fade.
  bool pagesBeforeShots = false;
  // A script's taps and touches come as a finger's touch events through the window's touch
  // path, as a touchscreen's would (KORVA_SCRIPT_TOUCH=1), instead of straight into the app.
  bool scriptTouch = false;
};

class WindowHost : public Host {
 public:
  // Opens the window; throws as DesktopBackend does.
  explicit WindowHost(WindowConfig config);
  ~WindowHost() override;

  Runtime& runtime() override { return *runtime_; }
  // Paced at 60 Hz; an infinite `ms` runs until the window closes or the app exits.
  bool advance(double ms, const std::function<void(double)>& beforeFrame) override;
  bool saveShot(const std::string& file, std::string& error) override;
  void settle() override;
  void notify(const Json& event) override;
  void tap(double x, double y) override;
  void touch(TouchPhase phase, double x, double y) override;
  HoldingHttpClient& holds() override { return *http_; }
  SwitchProber& prober() override { return *prober_; }

 private:
  desktop::DesktopBackend backend_;
  std::shared_ptr<HoldingHttpClient> http_;
  std::shared_ptr<SwitchProber> prober_;
  std::unique_ptr<Runtime> runtime_;
  std::function<std::vector<Json>()> pushes_;
  std::string appName_;  // what the system's notification banner names
  std::unique_ptr<FrameLog> frameLog_;
  bool pagesBeforeShots_ = false;
  bool scriptTouch_ = false;
  bool pageLoading();
};

}  // namespace korva::driver
