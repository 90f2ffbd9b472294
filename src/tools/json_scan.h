// A second reading of a document's JSON text for the editors' lint: where each value stands
// (line and column in characters, by JSON pointer), which keys of an object appear twice, and,
// for a text that is not JSON, what is wrong and where, worded for an editor ("trailing comma",
// "unescaped quote").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korva::tools {

struct TextPosition {
  int line = 1, column = 1;  // from 1; columns count characters (UTF-8 code points)
};

struct DuplicateKey {
  std::string pointer;  // of the later member
  TextPosition first, later;
};

struct JsonProblem {
  TextPosition at;
  std::string what;  // "trailing comma before }"
};

struct JsonScan {
  // Each member's key or each list element's first character, by JSON pointer ("" = 1:1).
  std::unordered_map<std::string, TextPosition> positions;
  std::vector<DuplicateKey> duplicates;
  std::optional<JsonProblem> problem;  // the first fault of a text that is not JSON

  // The position of `pointer`, or of its nearest enclosing value that has one.
  TextPosition at(const std::string& pointer) const;
};

JsonScan scanJson(std::string_view text);

// The line and column of a byte offset of `text`.
TextPosition positionOf(std::string_view text, std::size_t offset);

// `text` with every byte that is not part of valid UTF-8, and every control character but tab,
// written as \xNN: safe to put on a terminal.
std::string escapedText(std::string_view text);

}  // namespace korva::tools
