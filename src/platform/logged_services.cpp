/*
 * Writes a log entry for the app's requests and actions and passes them to the inner service, if
 * there is one; polls and queries pass through unlogged. HTTP calls have a second path: without an
 * inner client their callbacks wait in failures_ until poll answers them with an error, so a
 * caller has to keep polling in either case.
 */
#include "platform/logged_services.h"

namespace korva {

namespace {
constexpr const char* kNoService = "no content service is configured";

// Text after the last slash: "a/b/c.png" gives "c.png", a path without a slash comes back whole,
// and one ending in a slash gives an empty string.
std::string leafOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void LoggedHttpClient::get(const std::string& url, HttpCallback done) {
  log_("request", {{"url", url}});
  if (!inner_) {
    // The callback is kept rather than called here, so a caller never sees its completion run
    // before get returns.
    failures_.push_back(std::move(done));
    return;
  }
  inner_->get(url, std::move(done));
}

void LoggedHttpClient::getJson(const std::string& url, HttpCallback done) {
  log_("request", {{"url", url}});
  if (!inner_) {
    failures_.push_back(std::move(done));
    return;
  }
  inner_->getJson(url, std::move(done));
}

void LoggedHttpClient::download(const std::string& url, const std::string& destPath,
                                HttpCallback done) {
  log_("request", {{"url", url}, {"download", leafOf(destPath)}});
  if (!inner_) {
    failures_.push_back(std::move(done));
    return;
  }
  // The inner client may be shared and outlive this decorator: the completion checks it.
  std::weak_ptr<bool> life = life_;
  inner_->download(url, destPath,
                   [this, life, done = std::move(done), destPath](const HttpResponse& r) {
                     // log_ is reached through this, so the entry is skipped once the decorator is
                     // gone; done belongs to the closure and still runs.
                     if (!r.isError && !life.expired())
                       log_("file", {{"path", destPath}, {"by", "download"}});
                     if (done) done(r);
                   });
}

void LoggedHttpClient::poll() {
  // The list is taken out first because a callback may make a new request, which appends to
  // failures_; that one then fails in the next poll instead of disturbing this loop.
  auto failed = std::move(failures_);
  failures_.clear();
  for (auto& done : failed)
    if (done) done({true, 0, "", kNoService, ""});
  if (inner_) inner_->poll();
}

std::size_t LoggedHttpClient::pending() const {
  // Unanswered failures count as pending until poll delivers them; waitIdle does not.
  return failures_.size() + (inner_ ? inner_->pending() : 0);
}

void LoggedHttpClient::waitIdle(int timeoutMs) {
  if (inner_) inner_->waitIdle(timeoutMs);
}

bool LoggedNativeUi::openUrl(const std::string& url) {
  // The call comes before the entry here, since the entry records its result.
  bool ok = inner_ && inner_->openUrl(url);
  log_("open", {{"url", url}, {"opened", ok}});
  return ok;
}

bool LoggedNativeUi::canShowBrowserSheet() {
  return inner_ && inner_->canShowBrowserSheet();
}

void LoggedNativeUi::showBrowserSheet(const std::string& url) {
  log_("open", {{"url", url}, {"sheet", true}});
  if (inner_) inner_->showBrowserSheet(url);
}

void LoggedNativeUi::share(const std::string& message, const std::string& url,
                           const std::string& imagePath) {
  log_("share", {{"message", message}, {"url", url}, {"image", imagePath}});
  if (inner_) inner_->share(message, url, imagePath);
}

void LoggedNativeUi::playVideo(const std::string& url) {
  log_("video", {{"url", url}});
  if (inner_) inner_->playVideo(url);
}

void LoggedNativeUi::exitApp() {
  log_("note", {{"exit", true}});
  if (inner_) inner_->exitApp();
}

void LoggedPushService::registerForPush() {
  log_("push", {{"call", "register"}});
  if (inner_) inner_->registerForPush();
}

void LoggedPushService::subscribe(const std::string& topic) {
  log_("push", {{"call", "subscribe"}, {"topic", topic}});
  if (inner_) inner_->subscribe(topic);
}

void LoggedPushService::unsubscribe(const std::string& topic) {
  log_("push", {{"call", "unsubscribe"}, {"topic", topic}});
  if (inner_) inner_->unsubscribe(topic);
}

std::optional<std::string> LoggedPushService::deviceToken() {
  return inner_ ? inner_->deviceToken() : std::nullopt;
}

void LoggedPushService::poll() {
  if (inner_) inner_->poll();
}

void LoggedAnalytics::logEvent(const std::string& name) {
  log_("analytics", {{"event", name}});
  if (inner_) inner_->logEvent(name);
}

}  // namespace korva
