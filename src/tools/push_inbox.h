// Push notifications from the editors' desk to a running window app: `korva push` checks a
// payload and hands it over a local socket in the data folder's runtime directory (owner-only),
// and the window app hands what arrives there to its notification handler as a remote
// notification arriving while it runs.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/types.h"

namespace korva::tools {

// The runtime directory of a data folder: DIR/run with --data DIR; else
// $XDG_RUNTIME_DIR/korva-run, else /tmp/korva-run-<uid>.
std::string runtimeDir(const std::string& dataDir);
// The socket a window app listens at for pushes.
std::string pushSocket(const std::string& dataDir);

// The remote notification event for a payload text: {"type": "remote", ...the payload's keys}.
// Nothing, with the reason, when the text is not a JSON object or breaks a rule of the push
// payload (no notification number, a type other than "remote", ...).
std::optional<Json> remoteNotification(const std::string& payloadText, std::string& why);

// The window app's end: listens on its own thread; each payload is checked again and either
// queued or refused, and the sender hears which. Only processes of this user may connect.
class PushInbox {
 public:
  // Makes the runtime directory (mode 0700) and the socket (mode 0600). Throws
  // std::runtime_error when the directory is not this user's own, when another app listens
  // there already, or when the socket cannot be made.
  explicit PushInbox(const std::string& dataDir);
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

// Sends a payload to the app of the data folder. 0 when it was delivered; 1 when no app listens
// there or it refused the payload; 2 for a malformed payload (nothing is sent). `out` and `err`
// get one line.
int sendPush(const std::string& dataDir, const std::string& payloadText, std::ostream& out,
             std::ostream& err);

// The command: `korva push [--data DIR] JSON` (JSON "-" reads the payload from standard input).
int pushMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korva::tools
