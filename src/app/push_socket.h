// The local socket that pushes travel over, from `korva push` to a running window app: where it
// is (the data folder's runtime directory, owner-only) and the small steps both ends share.
#pragma once

#include <sys/un.h>

#include <cstddef>
#include <string>

namespace korva::push_socket {

// A payload is a few hundred bytes; anything past this is refused unread.
inline constexpr std::size_t kMaxPayload = 64 * 1024;

// Marks an event sent with --preview-only: the window shows the system's banner and the app
// hears nothing of it. The sender adds it to the payload, the window takes it out.
inline constexpr const char* kPreviewOnlyKey = "korva.previewOnly";

// The runtime directory of a data folder: DIR/run with --data DIR; else the user's own
// $XDG_RUNTIME_DIR/korva, else $XDG_STATE_HOME/korva/run (~/.local/state/korva/run); never a
// shared /tmp path.
std::string runtimeDir(const std::string& dataDir);
// The socket a window app listens at for pushes.
std::string pushSocket(const std::string& dataDir);

// The text of errno.
std::string lastError();
// Creates `dir` and its missing parents (mode 0700), then makes sure it is a directory of this
// user's own, closed to everyone else; throws std::runtime_error otherwise.
void privateDir(const std::string& dir);
// The address of a socket path; false for a path too long for one.
bool socketAddress(const std::string& path, sockaddr_un& addr);
// Whether the process at the other end of a connected socket is of this user.
bool sameUser(int fd);
// Send and receive time-outs of a few seconds on a blocking socket.
void timeouts(int fd);
// Reads until the peer closes its side; false past `limit` bytes or on an error (the sender's
// end, which waits for the answer with a blocking socket).
bool readAll(int fd, std::string& out, std::size_t limit);
// Writes all of `text`; false when the peer went away.
bool writeAll(int fd, const std::string& text);

}  // namespace korva::push_socket
