// Push notifications from the editors' desk to a running window app: `korva push` checks a
// payload and hands it over a local socket in the data folder's runtime directory (owner-only,
// app/push_socket.h); the window app's inbox (app/push_inbox.h) hands what arrives there to its
// notification handler as a remote notification arriving while it runs.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/push_inbox.h"
#include "app/push_socket.h"
#include "platform/types.h"

namespace korva::tools {

// Where the window listens and the mark of a preview: see app/push_socket.h.
using push_socket::kPreviewOnlyKey;
using push_socket::pushSocket;
using push_socket::runtimeDir;

// The remote notification event for a payload text: {"type": "remote", ...the payload's keys}.
// Nothing, with the reason, when the text is not a JSON object or breaks a rule of the push
// payload (no notification number, a type other than "remote", ...).
std::optional<Json> remoteNotification(const std::string& payloadText, std::string& why);

// The window app's inbox (app/push_inbox.h) with the payload rules of `korva push`: each
// payload that arrives is checked again by remoteNotification.
class PushInbox : public korva::PushInbox {
 public:
  explicit PushInbox(const std::string& dataDir, const std::string& platform = "");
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
