/*
 * Steers network answers by wrapping each request's callback before passing it to the inner
 * client. When the inner client completes a request, the wrapper parks the answer, batches it or
 * delivers it at once. Polling first delivers parked answers no longer held, then polls the inner
 * client, then empties the batch.
 */
#include "driver/control_services.h"

#include <algorithm>

namespace korva::driver {

void HoldingHttpClient::hold(const std::string& text) {
  if (std::find(held_.begin(), held_.end(), text) == held_.end()) held_.push_back(text);
}

void HoldingHttpClient::release(const std::string& text) {
  std::erase(held_, text);
}

bool HoldingHttpClient::isHeld(const std::string& url) const {
  return std::any_of(held_.begin(), held_.end(),
                     [&](const std::string& t) { return url.find(t) != std::string::npos; });
}

HttpCallback HoldingHttpClient::wrap(const std::string& url, HttpCallback done) {
  // The inner client may be shared and outlive this decorator: without it nothing is held.
  std::weak_ptr<bool> life = life_;
  // The hold is tested on completion, so a text held after the request started still catches it.
  // The life check comes first in both conditions, since members may be read only while the
  // decorator exists.
  return [this, life, url, done = std::move(done), seq = nextSeq_++](const HttpResponse& r) {
    if (!life.expired() && isHeld(url)) {
      parked_.push_back({url, r, done, seq});
    } else if (!life.expired() && inStartOrder_) {
      batch_.push_back({url, r, done, seq});
    } else if (done) {
      done(r);
    }
  };
}

void HoldingHttpClient::get(const std::string& url, HttpCallback done) {
  inner_->get(url, wrap(url, std::move(done)));
}

void HoldingHttpClient::getJson(const std::string& url, HttpCallback done) {
  inner_->getJson(url, wrap(url, std::move(done)));
}

void HoldingHttpClient::download(const std::string& url, const std::string& destPath,
                                 HttpCallback done) {
  inner_->download(url, destPath, wrap(url, std::move(done)));
}

void HoldingHttpClient::poll() {
  std::vector<Parked> ready;
  // Callbacks run after this scan, so one that holds or releases a text cannot disturb the
  // iteration.
  for (auto it = parked_.begin(); it != parked_.end();) {
    if (isHeld(it->url)) {
      ++it;
    } else {
      ready.push_back(std::move(*it));
      it = parked_.erase(it);
    }
  }
  for (auto& p : ready)
    if (p.done) p.done(p.response);
  inner_->poll();
  if (batch_.empty()) return;
  // Emptied before any callback runs, so later arrivals join a fresh batch.
  std::vector<Parked> arrived = std::move(batch_);
  batch_.clear();
  // Arrivals numbered 4, 2, 3 go out as 2, 3, 4.
  std::sort(arrived.begin(), arrived.end(),
            [](const Parked& a, const Parked& b) { return a.seq < b.seq; });
  for (auto& p : arrived)
    if (p.done) p.done(p.response);
}

bool SwitchProber::probe(std::string& errorText) {
  if (!online_) {
    errorText = "Network is unreachable";
    return false;
  }
  if (!inner_) {
    errorText = "no content service is configured";
    return false;
  }
  return inner_->probe(errorText);
}

}  // namespace korva::driver
