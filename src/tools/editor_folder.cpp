/*
 * Lists the documents below the endpoints' top folders, ties each to the document kind it belongs
 * to, and reads picture sizes and team codes out of single files. readFolder takes the top folders
 * from the table of document kinds, walks those that exist and hands each .json or .html path,
 * relative to the root, to classify. Both pictureSize and teamCodes load their whole file through
 * readText. Nothing is kept between calls.
 */
#include "tools/editor_folder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/json_read.h"

namespace korva::tools {

namespace fs = std::filesystem;

namespace {

// The endpoints' top folders ("app_krv4", "app_mardo").
std::set<std::string> endpointFolders() {
  std::set<std::string> dirs;
  for (const DocumentKind& k : documentKinds()) {
    std::string e = k.endpoint;
    // An endpoint "app_krv4/team_json_2023" gives "app_krv4"; the set keeps one of each, so no top
    // folder is walked twice.
    dirs.insert(e.substr(0, e.find('/')));
  }
  return dirs;
}

const DocumentKind* kindOf(const std::string& endpoint) {
  for (const DocumentKind& k : documentKinds())
    if (endpoint == k.endpoint) return &k;
  return nullptr;
}

// Tries the path without its extension as an endpoint first, and only then reads the last part as
// KEY=VALUE below an endpoint's folder. For "app_krv4/team_json_2023/team=5.json" the second
// lookup uses "app_krv4/team_json_2023" and the variant is "team", "5". A file that fits neither
// is still returned, with a null kind.
FolderFile classify(const std::string& relative) {
  FolderFile f{relative};
  std::string stem = relative.substr(0, relative.rfind('.'));
  if (const DocumentKind* k = kindOf(stem)) {
    f.kind = k;
    return f;
  }
  std::size_t slash = stem.rfind('/');
  if (slash == std::string::npos) return f;
  std::string leaf = stem.substr(slash + 1);
  std::size_t eq = leaf.find('=');
  if (eq == std::string::npos) return f;
  if (const DocumentKind* k = kindOf(stem.substr(0, slash))) {
    f.kind = k;
    f.variantKey = leaf.substr(0, eq);
    f.variantValue = leaf.substr(eq + 1);
  }
  return f;
}

}  // namespace

std::optional<EditorFolder> readFolder(const fs::path& root, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = "not a folder: " + root.string();
    return std::nullopt;
  }
  EditorFolder folder{root};
  const std::set<std::string> tops = endpointFolders();
  for (const std::string& top : tops) {
    fs::path dir = root / top;
    if (!fs::is_directory(dir, ec)) continue;
    // Documents and folders linked in from elsewhere are served like the folder's own.
    fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec),
        end;
    if (ec) {
      error = "cannot read " + dir.string() + ": " + ec.message();
      return std::nullopt;
    }
    for (; it != end; it.increment(ec)) {
      if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return std::nullopt;
      }
      // A link back up a folder would lead round for ever.
      if (it.depth() > 8) it.disable_recursion_pending();
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".json" && ext != ".html") continue;
      folder.files.push_back(classify(it->path().lexically_relative(root).generic_string()));
    }
  }
  // Directory iteration has no fixed order; sorting makes the list the same from run to run.
  std::sort(folder.files.begin(), folder.files.end(),
            [](const FolderFile& a, const FolderFile& b) { return a.relative < b.relative; });
  return folder;
}

bool readText(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream buf;
  buf << in.rdbuf();
  out = buf.str();
  return !in.bad();
}

std::optional<std::pair<int, int>> pictureSize(const fs::path& file) {
  std::string b;
  if (!readText(file, b)) return std::nullopt;
  // Going through unsigned char keeps bytes above 0x7F from turning negative before the shifts.
  auto u = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  if (b.size() > 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
    return std::pair<int, int>((u(16) << 24) | (u(17) << 16) | (u(18) << 8) | u(19),
                               (u(20) << 24) | (u(21) << 16) | (u(22) << 8) | u(23));
  if (b.size() < 4 || u(0) != 0xFF || u(1) != 0xD8) return std::nullopt;
  // JPEG: the segments up to the first frame header (SOF0 to SOF15 but DHT, JPG and DAC).
  for (std::size_t i = 2; i + 9 < b.size();) {
    if (u(i) != 0xFF) return std::nullopt;
    unsigned marker = u(i + 1);
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    // The length is big-endian and counts its own two bytes but not the marker's: a segment at 2
    // with length 16 is followed by one at 20. A frame header holds the height at i + 5 and the
    // width after it, so the pair swaps them.
    std::size_t length = (u(i + 2) << 8) | u(i + 3);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return std::pair<int, int>((u(i + 7) << 8) | u(i + 8), (u(i + 5) << 8) | u(i + 6));
    i += 2 + length;
  }
  return std::nullopt;
}

std::set<std::string> teamCodes(const fs::path& teamList) {
  std::set<std::string> codes;
  std::string text;
  if (!readText(teamList, text)) return codes;
  Json list = parseJson(text);
  if (!list.is_array()) return codes;
  for (const Json& team : list)
    if (team.is_object())
      if (auto it = team.find("ioc"); it != team.end() && it->is_string())
        codes.insert(it->get<std::string>());
  return codes;
}

}  // namespace korva::tools
