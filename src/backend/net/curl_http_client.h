// HttpClient on libcurl's multi interface. Transfers run on a worker thread of the client's
// own; finished ones are queued and handed to their callbacks only from `poll`, on the
// event thread, in the order they finished. The body of a getJson request is decoded on a
// thread of its own before it is queued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services.h"

namespace korva {

class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    std::size_t maxBodyBytes = std::size_t{8} << 20;  // a bigger body aborts the transfer
    std::string userAgent = "KORVA/5.0.0";
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  // Stops the worker and cancels running transfers; no callback runs after this.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // get, getJson, download, poll, pending and waitIdle are for the event thread only.
  void get(const std::string& url, HttpCallback done) override;
  void getJson(const std::string& url, HttpCallback done) override;
  void download(const std::string& url, const std::string& destPath, HttpCallback done) override;
  void poll() override;
  std::size_t pending() const override;
  void waitIdle(int timeoutMs) override;
  void deliverOnlyEarlierRequests() override { deliverBelow_ = nextId_; }

 private:
  struct Worker;  // the transfer thread and the queues it shares with the event thread
  void submit(const std::string& url, const std::string* destPath, HttpCallback done, bool decode);

  std::unique_ptr<Worker> worker_;
  std::unordered_map<std::uint64_t, HttpCallback> callbacks_;  // started, not yet delivered
  std::uint64_t nextId_ = 1;
  std::uint64_t deliverBelow_ = UINT64_MAX;  // poll delivers completions of smaller ids only
  // A download of an address into a file that the same download is already running for joins
  // it: one transfer, and every caller hears of its outcome when it is delivered. By address and
  // file, the running transfer's id; by that id, the key and the requests that joined it.
  struct Shared {
    std::string key;
    std::vector<std::uint64_t> joined;
  };
  std::unordered_map<std::string, std::uint64_t> downloading_;
  std::unordered_map<std::uint64_t, Shared> shared_;
};

}  // namespace korva
