// Push and analytics on the desktop, kept in files of the caches directory: there is no push
// provider, so registration answers by itself; analytics reports are appended as JSON lines.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/services.h"

namespace korva::desktop {

// Subscriptions and a device token generated once, kept in a JSON file
// {"token": "...", "subscriptions": [...]}. A registration is answered one frame later with a
// "remoteRegistration" event. The token is there at once on Android and on iOS from the first
// registration event of the run on.
class DesktopPush : public PushService {
 public:
  DesktopPush(std::string platformName, std::string stateFile);
  // A token made and not yet kept is written now.
  ~DesktopPush() override;

  void registerForPush() override;
  void subscribe(const std::string& topic) override;
  void unsubscribe(const std::string& topic) override;
  std::optional<std::string> deviceToken() override;
  void poll() override;

  const std::set<std::string>& subscriptions() const { return subscriptions_; }

 private:
  std::string platform_, file_, token_;
  std::set<std::string> subscriptions_;
  bool registered_ = false;
  bool pendingRegistration_ = false;
  std::uint64_t askedInFrame_ = 0;
  bool unsaved_ = false;  // a new token not yet written
  void load();
  void save();
};

// Each report becomes one line {"time": "<UTC ISO 8601>", "event": "<name>"} of the file.
class DesktopAnalytics : public Analytics {
 public:
  explicit DesktopAnalytics(std::string file) : file_(std::move(file)) {}
  void logEvent(const std::string& name) override;

 private:
  std::string file_;
};

}  // namespace korva::desktop
