// Inputs that stand for several files: the parts of the input between lines "--8<--".
#pragma once

#include <string_view>
#include <vector>

namespace korva::fuzz {

inline std::vector<std::string_view> splitParts(std::string_view text, std::size_t most = 16) {
  static constexpr std::string_view kCut = "\n--8<--\n";
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < most) {
    std::size_t at = text.find(kCut);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + kCut.size());
  }
  parts.push_back(text);
  return parts;
}

}  // namespace korva::fuzz
