/*
 * Turns a request target into the path of a file under the root folder, together with a status of
 * 200, 400 or 404. resolveTarget decodes the path once, splits it into segments and passes it on
 * as a picture or as a document, which may have variants chosen by the query. Both ways end in
 * fileInside, which has the last word on whether a file may be served. Nothing is kept between
 * calls, so a file added to the folder is found by the next request.
 */
#include "routing.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace korva::demo {
namespace {

namespace fs = std::filesystem;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A folder or file name of a path: letters, digits, "_", "-", "."; never hidden, "." or "..".
bool plainSegment(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// A query key or value, or a picture name, that can stand inside one file name.
bool safeNamePart(std::string_view text) {
  if (text.size() > 200 || text.find("..") != std::string_view::npos) return false;
  // Unsigned, so that the bytes of UTF-8 letters (0x80 and up) pass; as negative chars they would
  // fall below 0x20 and be refused.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  }
  return true;
}

// `path` with every symbolic link followed, when it names a regular file whose resolved path
// lies inside the resolved `root` (a link to a file elsewhere is not one).
std::optional<fs::path> fileInside(const fs::path& root, const fs::path& path) {
  // With an error code, a file that does not exist gives nothing instead of an exception.
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (error || !fs::is_regular_file(real, error)) return std::nullopt;
  const fs::path top = fs::canonical(root, error);
  if (error) return std::nullopt;
  // Compares whole path components, not characters: with root /srv/demo, the file
  // /srv/demo-old/a.json differs at the second name and is turned down, though its text starts the
  // same.
  auto [inTop, inReal] = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
  if (inTop != top.end() || inReal == real.end()) return std::nullopt;
  return real;
}

Resolution found(fs::path file) {
  return {200, std::move(file)};
}
Resolution refused() {
  return {400, {}};
}
Resolution missing() {
  return {404, {}};
}

Resolution resolvePicture(const fs::path& root, std::string_view name) {
  if (name.empty() || name.front() == '.' || !safeNamePart(name)) return refused();
  fs::path file = root / "files" / "fotos" / std::string(name);
  auto real = fileInside(root, file);
  return real ? found(std::move(*real)) : missing();
}

// For /x/list.asp?id=7&p=2 the files tried are x/list/id=7.json, x/list/id=7.html, the same two
// for p=2, then x/list.json and x/list.html. The first that exists wins, so the order of the
// query's pairs matters.
Resolution resolveDocument(const fs::path& root, std::string_view dir, std::string_view name,
                           std::string_view query) {
  constexpr std::string_view kAsp = ".asp";
  if (!plainSegment(dir) || !plainSegment(name) || name.size() <= kAsp.size() ||
      name.substr(name.size() - kAsp.size()) != kAsp) {
    return missing();
  }
  const std::string stem(name.substr(0, name.size() - kAsp.size()));
  std::vector<std::string> candidates;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    // Decoded only after the split at "&" and "=", so an escaped %26 or %3D stays part of its key
    // or value. A broken escape refuses the whole request, while an empty key or value only skips
    // its pair.
    const auto key = percentDecode(pair.substr(0, eq), true);
    const auto value = percentDecode(pair.substr(eq + 1), true);
    if (!key || !value) return refused();
    if (key->empty() || value->empty()) continue;
    // A value that cannot stand in a file name (an address with slashes) names no variant.
    if (!safeNamePart(*key) || !safeNamePart(*value)) continue;
    candidates.push_back(*key + "=" + *value);
  }
  const fs::path folder = root / std::string(dir);
  for (const std::string& candidate : candidates) {
    for (const char* ext : {".json", ".html"}) {
      fs::path file = folder / stem / (candidate + ext);
      if (auto real = fileInside(root, file)) return found(std::move(*real));
    }
  }
  for (const char* ext : {".json", ".html"}) {
    fs::path file = folder / (stem + ext);
    if (auto real = fileInside(root, file)) return found(std::move(*real));
  }
  return missing();
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" at the end is malformed.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // "%C3" gives 12 * 16 + 3 = 195, one byte; a letter of several bytes is built up over
      // several escapes.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

Resolution resolveTarget(const fs::path& root, std::string_view target) {
  const size_t question = target.find('?');
  const std::string_view rawPath = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  // A plus sign stays a plus in a path; it means a space only in the query.
  const auto path = percentDecode(rawPath, false);
  if (!path || path->empty() || path->front() != '/') return refused();

  std::vector<std::string_view> segments;
  std::string_view rest = std::string_view(*path).substr(1);
  while (true) {
    const size_t slash = rest.find('/');
    segments.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // Checked after decoding, so "%2e%2e" is refused like ".." and an escaped slash has already
  // split its segment. Empty segments pass here and are turned down by the resolvers or by the
  // count of segments.
  for (std::string_view segment : segments) {
    if (segment == "." || segment == ".." || !safeNamePart(segment)) return refused();
  }
  if (segments.size() == 3 && segments[0] == "files" && segments[1] == "fotos") {
    return resolvePicture(root, segments[2]);
  }
  if (segments.size() == 2) return resolveDocument(root, segments[0], segments[1], query);
  return missing();
}

// Goes by the extension exactly as written, capitals included: "a.JPG" is sent as
// application/octet-stream.
std::string contentTypeFor(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json; charset=utf-8";
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".png") return "image/png";
  if (ext == ".gif") return "image/gif";
  return "application/octet-stream";
}

bool isDocument(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".json" || ext == ".html";
}

}  // namespace korva::demo
