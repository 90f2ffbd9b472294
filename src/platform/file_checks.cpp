/*
 * Judges a file by its opening, its size and a few short reads, without decoding the picture.
 * isWholePicture matches the signature at the start with the same format's end marker in the last
 * bytes. isUsablePicture runs that first, then opens the file again and hands it to the format's
 * header check, which reads the dimensions and passes them to sizeFits. The header checks don't
 * test the signature themselves, so they depend on that order. A failed open or a short read
 * counts as a refusal.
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
  bool isRegular(off_t& size) const {
    struct stat st {};
    // A failed open leaves fd at -1 and is refused here, so callers need no check of their own.
    // `size` is set only on success.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = st.st_size;
    return true;
  }
  // Reads `n` bytes at `offset`; false when fewer arrive.
  bool readAt(off_t offset, char* out, std::size_t n) const {
    std::size_t got = 0;
    while (got < n) {
      // pread takes its own offset and leaves the descriptor's position alone, so the checks can
      // read the tail, the head or a marker in any order.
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
// The type and checksum of PNG's closing chunk, which carries no data, so these eight bytes are
// the same in each file.
constexpr std::string_view kPngEnd{"IEND\xae\x42\x60\x82", 8};
constexpr std::string_view kJpeg{"\xff\xd8\xff", 3};
constexpr std::string_view kJpegEnd{"\xff\xd9", 2};
constexpr std::string_view kGif87{"GIF87a"}, kGif89{"GIF89a"};
constexpr std::string_view kGifEnd{"\x3b", 1};
constexpr std::size_t kTail = 512;  // how far from the end the end marker is looked for

unsigned be16(const unsigned char* p) {
  return (p[0] << 8) | p[1];
}
unsigned long be32(const unsigned char* p) {
  // The top byte is widened before its shift; as an int, a value of 128 or more would shift into
  // the sign bit.
  return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool sizeFits(unsigned long w, unsigned long h) {
  // Both limits apply: 8000 x 5000 is exactly 40,000,000 pixels and fits, while 16384 x 16384
  // passes on its sides but not on its pixels. The sides are tested first, which keeps the product
  // small.
  return w >= 1 && h >= 1 && w <= static_cast<unsigned long>(kMaxPictureSide) &&
         h <= static_cast<unsigned long>(kMaxPictureSide) &&
         static_cast<long long>(w) * static_cast<long long>(h) <= kMaxPicturePixels;
}

// PNG: the first chunk is the 13-byte IHDR: width, height, bit depth, colour type, compression,
// filter, interlace.
bool pngHeaderFits(const Fd& f) {
  unsigned char h[26];
  // Reading starts after the 8-byte signature, so h holds the chunk length at 0, its type at 4,
  // the width at 8, the height at 12 and the format bytes from 16.
  if (!f.readAt(8, reinterpret_cast<char*>(h), sizeof h)) return false;
  if (be32(h) != 13 || std::memcmp(h + 4, "IHDR", 4) != 0) return false;
  unsigned depth = h[16], type = h[17];
  bool formatOk =
      (type == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
      (type == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
      ((type == 2 || type == 4 || type == 6) && (depth == 8 || depth == 16));
  return formatOk && h[18] == 0 && h[19] == 0 && h[20] <= 1 && sizeFits(be32(h + 8), be32(h + 12));
}

// GIF: the logical screen's width and height, little-endian, after the signature.
bool gifHeaderFits(const Fd& f) {
  unsigned char h[4];
  if (!f.readAt(6, reinterpret_cast<char*>(h), sizeof h)) return false;
  // The low byte comes first: 0x40 0x01 is 64 + 256 = 320.
  return sizeFits(h[0] | (h[1] << 8), h[2] | (h[3] << 8));
}

// JPEG: the markers after the start of the image up to the first frame header (SOF), which
// gives the precision (8 bits is what the decoder reads), height, width and components.
bool jpegHeaderFits(const Fd& f, off_t size) {
  off_t at = 2;
  // The cap bounds the reads on a file made of tiny segments or fill bytes; each fill byte uses up
  // one round. The size test leaves room for a marker and its length.
  for (int markers = 0; markers < 4096 && at + 4 <= size; ++markers) {
    unsigned char m[2];
    if (!f.readAt(at, reinterpret_cast<char*>(m), 2) || m[0] != 0xff) return false;
    if (m[1] == 0xff) {  // fill byte
      ++at;
      continue;
    }
    unsigned marker = m[1];
    // These markers stand alone with no length after them, so only their two bytes are skipped.
    if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return false;  // image data before any frame
    unsigned char len[2];
    if (!f.readAt(at + 2, reinterpret_cast<char*>(len), 2)) return false;
    unsigned length = be16(len);
    if (length < 2) return false;
    // C4, C8 and CC lie within the frame range but don't start a frame.
    bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      unsigned char h[6];
      // The length counts its own two bytes, so 8 covers them and the six read here.
      if (length < 8 || !f.readAt(at + 4, reinterpret_cast<char*>(h), sizeof h)) return false;
      unsigned components = h[5];
      // The height is stored before the width, hence h + 3 for the width and h + 1 for the height.
      return h[0] == 8 && (components == 1 || components == 3 || components == 4) &&
             sizeFits(be16(h + 3), be16(h + 1));
    }
    // Past the marker's two bytes and the segment: a marker at 2 with length 16 puts the next one
    // at 20.
    at += 2 + static_cast<off_t>(length);
  }
  return false;
}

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
  // The minimum also ensures that the 8-byte head can be read.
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
  std::size_t n = std::min<std::size_t>(kTail, static_cast<std::size_t>(size));
  std::string tail(n, '\0');
  if (!f.readAt(size - static_cast<off_t>(n), tail.data(), n)) return false;
  // Zero padding is stepped over within the tail only. A PNG may have up to 504 such bytes, since
  // its 8-byte end marker must still lie in the last 512.
  std::size_t last = tail.find_last_not_of('\0');
  if (last == std::string::npos) return false;
  std::string_view body(tail.data(), last + 1);
  return body.size() >= end.size() && body.substr(body.size() - end.size()) == end;
}

bool isUsablePicture(const std::string& path) {
  if (!isWholePicture(path)) return false;
  Fd f(path);
  off_t size = 0;
  char head[3];
  if (!f.isRegular(size) || !f.readAt(0, head, sizeof head)) return false;
  // One byte is enough to tell the formats apart, because isWholePicture has already matched a
  // full signature; GIF is what remains.
  if (head[0] == kPng[0]) return pngHeaderFits(f);
  if (head[0] == kJpeg[0]) return jpegHeaderFits(f, size);
  return gifHeaderFits(f);
}

}  // namespace korva
