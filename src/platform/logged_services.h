// Decorators that write every call the app makes to a backend's services into the call log,
// so that the log shows the same calls whichever backend serves them. A decorator without an
// inner service logs the call and answers as a platform without that facility would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace korva {

using CallLogger = std::function<void(const char* kind, Json data)>;

class LoggedHttpClient : public HttpClient {
 public:
  LoggedHttpClient(std::shared_ptr<HttpClient> inner, CallLogger log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  void get(const std::string& url, HttpCallback done) override;
  void getJson(const std::string& url, HttpCallback done) override;
  // Logs the saved file once a download has succeeded.
  void download(const std::string& url, const std::string& destPath, HttpCallback done) override;
  // Without an inner client every request fails here, in the next poll.
  void poll() override;
  std::size_t pending() const override;
  void waitIdle(int timeoutMs) override;
  void deliverOnlyEarlierRequests() override {
    if (inner_) inner_->deliverOnlyEarlierRequests();
  }
  HttpClient* inner() const { return inner_.get(); }

 private:
  std::shared_ptr<HttpClient> inner_;
  CallLogger log_;
  std::vector<HttpCallback> failures_;                         // requests made without a client
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);  // completions check it
};

class LoggedNativeUi : public NativeUi {
 public:
  LoggedNativeUi(std::shared_ptr<NativeUi> inner, CallLogger log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  bool openUrl(const std::string& url) override;
  bool canShowBrowserSheet() override;
  void showBrowserSheet(const std::string& url) override;
  void share(const std::string& message, const std::string& url,
             const std::string& imagePath) override;
  void playVideo(const std::string& url) override;
  void exitApp() override;

 private:
  std::shared_ptr<NativeUi> inner_;
  CallLogger log_;
};

class LoggedPushService : public PushService {
 public:
  LoggedPushService(std::shared_ptr<PushService> inner, CallLogger log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  void registerForPush() override;
  void subscribe(const std::string& topic) override;
  void unsubscribe(const std::string& topic) override;
  std::optional<std::string> deviceToken() override;
  void poll() override;

 private:
  std::shared_ptr<PushService> inner_;
  CallLogger log_;
};

class LoggedAnalytics : public Analytics {
 public:
  LoggedAnalytics(std::shared_ptr<Analytics> inner, CallLogger log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  void logEvent(const std::string& name) override;

 private:
  std::shared_ptr<Analytics> inner_;
  CallLogger log_;
};

}  // namespace korva
