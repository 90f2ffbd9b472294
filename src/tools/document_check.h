// Checks a document against the description of its kind (document_kinds.h): every rule comes
// from there; this walks the document and words the findings.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
  std::string message;       // what is wrong, then after ": " what it does on screen
  std::string rule;          // "missing-key", "unknown-key", ...
  int line = 0, column = 0;  // from 1, columns in characters; 0: the file as a whole

  // The part of the message after its last ": " outside quotes: what the fault does.
  std::string effect() const;
};

// What lint knows of a folder's pictures: the names under files/fotos/ and what is wrong with
// each file read so far.
struct PhotoIndex {
  bool folder = false;          // files/fotos/ exists
  std::set<std::string> names;  // relative to files/fotos/, "/" separators
  std::map<std::string, std::optional<std::pair<std::string, std::string>>>
      faults;  // rule, message
};

struct CheckContext {
  std::set<std::string> teams;  // the league's team codes; empty: codes are not checked
  std::filesystem::path root;   // the folder (pictures, pages by address); empty: not checked
  demo::FillContext fill;       // how the demo server would fill placeholders
  // The lines a text takes in its room; none: rooms are not checked.
  std::function<int(const std::string& text, const Room& room)> lines;
  // Told of every file of the folder that an address of a document reaches.
  std::function<void(const std::filesystem::path& file)> linked;
  PhotoIndex* photos = nullptr;  // none: pictures are only looked up
};

// What is wrong with a picture file for the app (rule, message), by its header and its end:
// not a PNG or JPEG, cut short, too large to download or to draw; nothing when it is sound.
std::optional<std::pair<std::string, std::string>> pictureFault(const std::filesystem::path& file);

// The names of `candidates` that differ from `name` only in case or by one character (one
// changed, added, dropped, or two swapped), nearest first.
std::vector<std::string> nearNames(const std::string& name, const std::set<std::string>& candidates,
                                   int maxDistance = 1);
// ", did you mean \"x\"?" or "".
std::string didYouMean(const std::vector<std::string>& names);

// The findings of a parsed document (their `file` left empty).
std::vector<Finding> checkDocument(const DocumentKind& kind, const Json& document,
                                   const CheckContext& context);
// The same from the document's text: a text that is not JSON, or nests too deep, is one finding.
std::vector<Finding> checkDocumentText(const DocumentKind& kind, const std::string& text,
                                       const CheckContext& context);
// Placeholders of an HTML page that the demo server would not fill, and its pictures and links
// that name no file of the folder (paths "line N", with their line and column).
std::vector<Finding> checkPageText(const std::string& text);
std::vector<Finding> checkPageText(const std::string& text, const CheckContext& context);

// A JSON pointer token: "~" and "/" escaped.
std::string pointerToken(const std::string& key);

}  // namespace korva::tools
