// Fakes at the platform seam for tests and headless runs: HTTP routes on the virtual clock,
// an online/offline prober, and recorders for native UI, push and analytics.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/services.h"

namespace korva::headless {

// Answers requests from routes. A route matches when the address contains its text; the
// first added match wins. An address no route matches is a 404. The body of a getJson request
// is decoded on a thread of its own, as a real client does; a download is written durably under
// a temporary name and renamed when whole.
class FakeHttpClient : public HttpClient {
 public:
  struct Route {
    std::string match;
    int status = 200;
    std::string body;
    double delayMs = 0;  // virtual time until completion
    bool fail = false;   // a transport failure (no status)
  };
  explicit FakeHttpClient(std::function<Ticks()> clock) : clock_(std::move(clock)) {}
  void route(Route r) { routes_.push_back(std::move(r)); }
  void route(const std::string& match, const std::string& body, int status = 200) {
    route(Route{match, status, body});
  }
  void clearRoutes() { routes_.clear(); }
  const std::vector<std::string>& requests() const { return requests_; }

  void get(const std::string& url, HttpCallback done) override;
  void getJson(const std::string& url, HttpCallback done) override;
  void download(const std::string& url, const std::string& destPath, HttpCallback done) override;
  void poll() override;
  std::size_t pending() const override { return queue_.size(); }
  void waitIdle(int) override {}

 private:
  struct Pending {
    Ticks due;
    std::uint64_t seq;
    HttpResponse response;
    std::string destPath;
    HttpCallback done;
    std::future<Json> decoded;  // valid for a getJson request that succeeded
  };
  std::function<Ticks()> clock_;
  std::vector<Route> routes_;
  std::vector<std::string> requests_;
  std::vector<Pending> queue_;
  std::uint64_t seq_ = 0;
  HttpResponse answer(const std::string& url, double& delayMs) const;
  void enqueue(const std::string& url, std::string destPath, HttpCallback done, bool decode);
};

class FakeProber : public Prober {
 public:
  bool online = true;
  int probes = 0;
  bool probe(std::string& errorText) override;
};

class RecordingNative : public NativeUi {
 public:
  bool browserSheetAvailable = true;
  std::vector<std::string> opened, sheets, videos;
  struct Share {
    std::string message, url, image;
  };
  std::vector<Share> shares;
  bool exited = false;
  bool openUrl(const std::string& url) override;
  bool canShowBrowserSheet() override { return browserSheetAvailable; }
  void showBrowserSheet(const std::string& url) override { sheets.push_back(url); }
  void share(const std::string& m, const std::string& u, const std::string& i) override {
    shares.push_back({m, u, i});
  }
  void playVideo(const std::string& url) override { videos.push_back(url); }
  void exitApp() override { exited = true; }
};

// Registration answers with a "remoteRegistration" event one frame later. The device token
// is there at once on Android and from the first registration event on iOS.
class RecordingPush : public PushService {
 public:
  RecordingPush(std::string platformName, std::string token)
      : platform_(std::move(platformName)), token_(std::move(token)) {}
  std::set<std::string> subscriptions;
  int registrations = 0;
  void registerForPush() override;
  void subscribe(const std::string& topic) override { subscriptions.insert(topic); }
  void unsubscribe(const std::string& topic) override { subscriptions.erase(topic); }
  std::optional<std::string> deviceToken() override;
  void poll() override;
  // Queues a notification event for the next frame (the driver's `notify`).
  void queueEvent(Json event) { queued_.push_back(std::move(event)); }

 private:
  std::string platform_, token_;
  bool registered_ = false;
  bool pendingRegistration_ = false;
  std::uint64_t askedInFrame_ = 0;
  std::vector<Json> queued_;
};

class RecordingAnalytics : public Analytics {
 public:
  std::vector<std::string> events;
  void logEvent(const std::string& name) override { events.push_back(name); }
};

// The app's directories below a data folder: documents/, caches/ and tmp/ (made when missing),
// and the given resource folder. Throws std::runtime_error when one cannot be made.
Directories dataDirectories(const std::string& root, const std::string& resourceDir);

// A fresh folder with documents/, caches/ and tmp/ below it, removed when this goes.
class TempDirs {
 public:
  explicit TempDirs(const std::string& resourceDir);
  ~TempDirs();
  TempDirs(const TempDirs&) = delete;
  TempDirs& operator=(const TempDirs&) = delete;
  const Directories& dirs() const { return dirs_; }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  Directories dirs_;
};

}  // namespace korva::headless
