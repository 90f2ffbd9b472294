// The window app's end of pushes: listens at the data folder's push socket on its own thread;
// each payload is checked by the check it was handed and either queued or refused, and the
// sender hears which. Only processes of this user may connect.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace korva {

class PushInbox {
 public:
  // The remote notification event of a payload's text, or nothing with the reason in `why`.
  using PayloadCheck =
      std::function<std::optional<Json>(const std::string& text, std::string& why)>;

  // Makes the runtime directory (mode 0700) and the socket (mode 0600). Throws
  // std::runtime_error when the directory is not this user's own, when another app listens
  // there already, or when the socket cannot be made. `platform` ("ios", "android") is told to
  // each sender, which warns of a payload meant for the other.
  PushInbox(const std::string& dataDir, PayloadCheck check, const std::string& platform = "");
  ~PushInbox();  // stops listening and removes the socket
  PushInbox(const PushInbox&) = delete;
  PushInbox& operator=(const PushInbox&) = delete;

  // The events that arrived since the last call, in order (thread-safe).
  std::vector<Json> take();
  const std::string& socketPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korva
