// The headless host: the runtime on the virtual clock, frame by frame, with the network made
// instant in virtual time (a request started in a frame is finished before the next frame).
// Native UI, push and analytics are the recorders of backend/headless; web views are the real
// ones, their pictures decoded without taking virtual time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/headless/fakes.h"
#include "driver/frame_log.h"
#include "driver/host.h"
#include "render/renderer.h"
#include "web/web_views.h"

namespace korva::driver {

struct HeadlessConfig {
  std::string device = "ios";
  double scale = 0;  // pixels per point for shots; 0 = the profile's
  bool simulator = false;
  std::optional<LocalDate> today;  // none = the machine's local date
  std::uint32_t seed = 1;
  std::string dataDir;      // documents/, caches/ and tmp/ below it; "" = a fresh folder
  std::string resourceDir;  // the app's shipped resources
  std::string pushToken = "HEADLESS-TOKEN";
  std::shared_ptr<HttpClient> http;  // wrapped by the hold decorator; none = no network
  std::shared_ptr<Prober> prober;    // wrapped by the offline switch; none = always offline
  int networkWaitMs = 12000;         // real time a frame waits for running transfers
  std::string frameLog;  // a file for the times of every frame (virtual time, work); "" = none
  std::vector<ImageVariant> imageVariants;  // scale variants of the resource pictures in shots
};

class HeadlessHost : public Host {
 public:
  // Throws std::invalid_argument for an unknown device profile or a bad scale, and
  // std::runtime_error when the data directories cannot be made.
  explicit HeadlessHost(HeadlessConfig config);
  ~HeadlessHost() override;

  Runtime& runtime() override { return *runtime_; }
  bool advance(double ms, const std::function<void(double)>& beforeFrame) override;
  bool saveShot(const std::string& file, std::string& error) override;
  void settle() override;
  void notify(const Json& event) override { push_->queueEvent(event); }
  HoldingHttpClient& holds() override { return *http_; }
  SwitchProber& prober() override { return *prober_; }

 private:
  HeadlessConfig config_;
  std::unique_ptr<headless::TempDirs> temp_;
  std::shared_ptr<HoldingHttpClient> http_;
  std::shared_ptr<SwitchProber> prober_;
  std::shared_ptr<headless::RecordingPush> push_;
  std::shared_ptr<web::WebViews> webViews_;
  std::unique_ptr<render::Renderer> renderer_;  // made at the first shot
  std::unique_ptr<Runtime> runtime_;
  Ticks target_ = 0;  // the virtual time the waits add up to
  std::unique_ptr<FrameLog> frameLog_;
};

}  // namespace korva::driver
