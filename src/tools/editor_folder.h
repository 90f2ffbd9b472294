// An editor's folder of documents, laid out by the demo server's mapping rule: for the
// endpoint /DIR/NAME.asp the file DIR/NAME.json (or .html) and its variants
// DIR/NAME/KEY=VALUE.json; pictures under files/fotos/.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/document_kinds.h"

namespace korva::tools {

struct FolderFile {
  std::string relative;                // with "/" separators: "app_krv4/team_json_2023/team=5.json"
  const DocumentKind* kind = nullptr;  // null: no endpoint of the app asks this file
  std::string variantKey, variantValue;  // "team", "5"; empty for the endpoint's own file
};

struct EditorFolder {
  std::filesystem::path root;
  std::vector<FolderFile> files;  // documents (.json, .html) below the endpoints' folders, sorted
};

// The folder's documents; nothing with the reason when `root` is not a readable folder.
std::optional<EditorFolder> readFolder(const std::filesystem::path& root, std::string& error);

// The codes of the league's team list (a JSON list of {"nr", "ioc", ...}, as the app's
// team.json); empty when the file cannot be read.
std::set<std::string> teamCodes(const std::filesystem::path& teamList);

// The pixel size of a PNG or JPEG file; nothing for any other file.
std::optional<std::pair<int, int>> pictureSize(const std::filesystem::path& file);

// The whole file as text; false when it cannot be read.
bool readText(const std::filesystem::path& file, std::string& out);

}  // namespace korva::tools
