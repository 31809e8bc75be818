/*
 * Scans path text into a stack of names, which ".." pops, and builds the folded host form by
 * joining that stack with '/'.
 */
#include "dos/PathComponents.h"

namespace dos {

void AddComponents(std::string_view text, std::vector<std::string>& parts) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && text[i] != '\\' && text[i] != '/') ++i;
    std::string_view part = text.substr(start, i - start);
    if (i < text.size()) ++i;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // With nothing left to drop, ".." is ignored, so "/../a" folds to "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
}

std::string FoldHostPath(std::string_view hostPath) {
  std::vector<std::string> parts;
  AddComponents(hostPath, parts);
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

}  // namespace dos
