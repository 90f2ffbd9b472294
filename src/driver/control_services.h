// Decorators around the real network services that a script steers: `hold`/`release` keep
// the answers of matching requests back, `offline`/`online` force the probe's answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace korva::driver {

// Passes requests to the inner client. A completion whose address contains a held text waits
// (not delivered, still pending) until every held text it contains is released; it is then
// delivered by the next poll, in the order the completions arrived. With `inStartOrder`, the
// completions that one poll delivers go out in the order their requests were started, not in
// the order the network finished them: a headless run, which lets every transfer finish before
// a frame, then sees the same order every time.
class HoldingHttpClient : public HttpClient {
 public:
  explicit HoldingHttpClient(std::shared_ptr<HttpClient> inner, bool inStartOrder = false)
      : inner_(std::move(inner)), inStartOrder_(inStartOrder) {}

  void hold(const std::string& text);
  void release(const std::string& text);

  void get(const std::string& url, HttpCallback done) override;
  void getJson(const std::string& url, HttpCallback done) override;
  void download(const std::string& url, const std::string& destPath, HttpCallback done) override;
  void poll() override;
  std::size_t pending() const override { return inner_->pending() + parked_.size(); }
  // Waits for the inner client's transfers; held completions are not transfers.
  void waitIdle(int timeoutMs) override { inner_->waitIdle(timeoutMs); }
  void deliverOnlyEarlierRequests() override { inner_->deliverOnlyEarlierRequests(); }

 private:
  struct Parked {
    std::string url;
    HttpResponse response;
    HttpCallback done;
    std::uint64_t seq = 0;
  };
  std::shared_ptr<HttpClient> inner_;
  bool inStartOrder_;
  std::uint64_t nextSeq_ = 0;
  std::vector<Parked> batch_;  // arrived during this poll, delivered at its end (inStartOrder)
  std::vector<std::string> held_;
  std::vector<Parked> parked_;                                 // arrival order
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);  // the completions check it
  HttpCallback wrap(const std::string& url, HttpCallback done);
  bool isHeld(const std::string& url) const;
};

// Answers with the inner prober while online (false without one); offline it fails without
// trying.
class SwitchProber : public Prober {
 public:
  explicit SwitchProber(std::shared_ptr<Prober> inner) : inner_(std::move(inner)) {}
  void setOnline(bool online) { online_ = online; }
  bool probe(std::string& errorText) override;

 private:
  std::shared_ptr<Prober> inner_;
  std::atomic<bool> online_ = true;  // set by scripts, read where the probe runs
};

}  // namespace korva::driver
