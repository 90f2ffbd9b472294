/*
 * Looks at a file through a read-only descriptor to tell whether it is a regular file and whether
 * a picture's two ends fit its format. No more than the first 8 and the last 512 bytes are read,
 * so a large picture costs no more than a small one.
 */
#include "platform/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace korva {

namespace {

// An open file descriptor, closed when it goes.
struct Fd {
  int fd;
  explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Sets size only when it returns true. A failed open leaves fd negative and ends here as false,
  // so callers need no check of their own.
  bool isRegular(off_t& size) const {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = st.st_size;
    return true;
  }
  // Reads `n` bytes at `offset`; false when fewer arrive.
  bool readAt(off_t offset, char* out, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
      ssize_t r = ::pread(fd, out + got, n - got, offset + static_cast<off_t>(got));
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }
};

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kPng{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kPngEnd{"IEND\xae\x42\x60\x82", 8};
constexpr std::string_view kJpeg{"\xff\xd8\xff", 3};
constexpr std::string_view kJpegEnd{"\xff\xd9", 2};
constexpr std::string_view kGif87{"GIF87a"}, kGif89{"GIF89a"};
constexpr std::string_view kGifEnd{"\x3b", 1};
constexpr std::size_t kTail = 512;  // how far from the end the end marker is looked for

}  // namespace

bool isReadableFile(const std::string& path) {
  if (path.empty()) return false;
  Fd f(path);
  off_t size = 0;
  return f.isRegular(size);
}

bool isWholePicture(const std::string& path) {
  Fd f(path);
  off_t size = 0;
  // Below 16 bytes there is no room for both the 8-byte head and the longest end marker, also 8.
  if (!f.isRegular(size) || size < 16) return false;
  char head[8];
  if (!f.readAt(0, head, sizeof head)) return false;
  std::string_view start(head, sizeof head);
  std::string_view end;
  if (startsWith(start, kPng))
    end = kPngEnd;
  else if (startsWith(start, kJpeg))
    end = kJpegEnd;
  else if (startsWith(start, kGif87) || startsWith(start, kGif89))
    end = kGifEnd;
  else
    return false;
  // A 2000-byte file is read from offset 1488, a 100-byte one whole from 0.
  std::size_t n = std::min<std::size_t>(kTail, static_cast<std::size_t>(size));
  std::string tail(n, '\0');
  if (!f.readAt(size - static_cast<off_t>(n), tail.data(), n)) return false;
  // Zero padding is cut off first; no end marker ends in a zero byte, so none is shortened by
  // this. A tail of zeros alone fails.
  std::size_t last = tail.find_last_not_of('\0');
  if (last == std::string::npos) return false;
  std::string_view body(tail.data(), last + 1);
  return body.size() >= end.size() && body.substr(body.size() - end.size()) == end;
}

}  // namespace korva
