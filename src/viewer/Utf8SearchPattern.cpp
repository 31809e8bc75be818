#include "viewer/Utf8SearchPattern.h"

#include "objects/CaseFold.h"

Utf8SearchPattern::Utf8SearchPattern(std::string_view text) {
  tv::AppendCaseFolded(folded_, text);
}

bool Utf8SearchPattern::FoundIn(std::string_view line) const {
  if (folded_.empty()) return false;
  line_.clear();
  tv::AppendCaseFolded(line_, line);
  return line_.find(folded_) != std::string::npos;
}
