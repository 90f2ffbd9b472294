#pragma once
// How a request of the content service maps to a file of the documents folder.
//
//   /DIR/NAME.asp?K1=V1&K2=V2   DIR/NAME/K1=V1.EXT, then DIR/NAME/K2=V2.EXT (keys in the order
//                               sent, empty values skipped), then DIR/NAME.EXT; EXT is json, then
//                               html
//   /files/fotos/X              files/fotos/X
//
// Names are percent-decoded ("+" in a query is a space). A path that could leave the folder
// ("..", a backslash, a control character, NUL) is refused with 400; a query key or value that
// cannot stand inside a file name (a slash, "..", a control character) names no variant and is
// skipped; any other path, or a missing file, is a 404. A file is served only when its path,
// symbolic links followed, lies inside the folder (its own path resolved the same way): a link
// to a file outside is a 404.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korva::demo {

struct Resolution {
  int status = 404;  // 200 when `file` is the file to serve
  std::filesystem::path file;
};

Resolution resolveTarget(const std::filesystem::path& root, std::string_view target);

// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// "application/json; charset=utf-8", "text/html; charset=utf-8", "image/jpeg", "image/png", ...
std::string contentTypeFor(const std::filesystem::path& file);

// True for the types whose placeholders are filled (JSON and HTML).
bool isDocument(const std::filesystem::path& file);

}  // namespace korva::demo
