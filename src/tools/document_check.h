// Checks a document against the description of its kind (document_kinds.h): every rule comes
// from there; this walks the document and words the findings.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "placeholders.h"
#include "platform/types.h"
#include "tools/document_kinds.h"

namespace korva::tools {

struct Finding {
  std::string file;  // relative to the folder, "/" separators
  std::string path;  // a JSON pointer into the document ("/news/3/ww"); "line N" in a page
  Severity severity = Severity::Error;
  std::string message;
};

struct CheckContext {
  std::set<std::string> teams;  // the league's team codes; empty: codes are not checked
  std::filesystem::path root;   // the folder (pictures, pages by address); empty: not checked
  demo::FillContext fill;       // how the demo server would fill placeholders
  // The lines a text takes in its room; none: rooms are not checked.
  std::function<int(const std::string& text, const Room& room)> lines;
  // Told of every file of the folder that an address of a document reaches.
  std::function<void(const std::filesystem::path& file)> linked;
};

// The findings of a parsed document (their `file` left empty).
std::vector<Finding> checkDocument(const DocumentKind& kind, const Json& document,
                                   const CheckContext& context);
// The same from the document's text: a text that is not JSON, or nests too deep, is one finding.
std::vector<Finding> checkDocumentText(const DocumentKind& kind, const std::string& text,
                                       const CheckContext& context);
// Placeholders of an HTML page that the demo server would not fill (paths "line N").
std::vector<Finding> checkPageText(const std::string& text);

// A JSON pointer token: "~" and "/" escaped.
std::string pointerToken(const std::string& key);

}  // namespace korva::tools
