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

// The runtime directory of a data folder: DIR/run with --data DIR; else the user's own
// $XDG_RUNTIME_DIR/korva, else $XDG_STATE_HOME/korva/run (~/.local/state/korva/run); never a
// shared /tmp path.
std::string runtimeDir(const std::string& dataDir);
// The socket a window app listens at for pushes.
std::string pushSocket(const std::string& dataDir);

// Marks an event sent with --preview-only: the window shows the system's banner and the app
// hears nothing of it. The sender adds it to the payload, the window takes it out.
inline constexpr const char* kPreviewOnlyKey = "korva.previewOnly";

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
  // there already, or when the socket cannot be made. `platform` ("ios", "android") is told to
  // each sender, which warns of a payload meant for the other.
  explicit PushInbox(const std::string& dataDir, const std::string& platform = "");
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
// there or it refused the payload; 2 for a malformed payload (nothing is sent). `out` gets one
// line; `err` the reason of a failure, or a line per warning (a value without the prefix its
// platform expects, a payload that gives the window's platform no number).
int sendPush(const std::string& dataDir, const std::string& payloadText, std::ostream& out,
             std::ostream& err, bool previewOnly = false);

// The command: `korva push [--data DIR] [--preview-only] JSON` (JSON "-" reads the payload from
// standard input).
int pushMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korva::tools
