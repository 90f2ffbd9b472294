// Feeds the push payload check and the window app's inbox with arbitrary payloads: the check
// on its own, then the payload sent to a listening inbox over its socket (in the pieces the
// input's parts give, as a slow sender would), the answer read, and what arrived taken.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_parts.h"
#include "fuzz_support.h"
#include "tools/push.h"

using namespace korva;

namespace {

tools::PushInbox& inbox() {
  static std::unique_ptr<tools::PushInbox> box = [] {
    auto b = std::make_unique<tools::PushInbox>(
        (std::filesystem::temp_directory_path() / "data").string());
    std::atexit([] { box.reset(); });
    return b;
  }();
  return *box;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::useOwnScratchFolder("push_inbox");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  (void)tools::remoteNotification(std::string(text), why);

  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", inbox().socketPath().c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    for (auto part : fuzz::splitParts(text, 8)) {
      while (!part.empty()) {
        ssize_t n = ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        part.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    ::shutdown(fd, SHUT_WR);
    char reply[512];
    while (::recv(fd, reply, sizeof reply, 0) > 0) {
    }
  }
  ::close(fd);
  (void)inbox().take();
  return 0;
}
