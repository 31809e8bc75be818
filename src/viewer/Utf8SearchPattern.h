#pragma once
// A search text prepared for finding it in UTF-8 lines without regard to letter case, by
// Unicode's simple case folding: the text is folded once, and the lines are scanned as they are
// stored (Utf8FoldedScan), folding only the characters around a place that may match. The
// outcome is that of folding each line and looking for the folded text in it.
#include <string>
#include <string_view>

#include "viewer/Utf8FoldedScan.h"

namespace viewer {

class Utf8SearchPattern {
 public:
  // The pattern of the UTF-8 text Text.
  explicit Utf8SearchPattern(std::string_view text);

  [[nodiscard]] bool Empty() const { return folded_.empty(); }
  // Whether the UTF-8 line Line holds the text as one run of characters. The empty text is in
  // no line.
  [[nodiscard]] bool FoundIn(std::string_view line) const;
  // Where in Line (in bytes) the text first starts; npos when Line does not hold it.
  [[nodiscard]] std::size_t Find(std::string_view line) const;

  // The text folded.
  [[nodiscard]] std::string_view Folded() const { return folded_; }
  // The scan of stored lines for the text.
  [[nodiscard]] const Utf8FoldedScan& Scan() const { return scan_; }
  // FoundIn by its definition: the line folded whole, then looked through for the folded text.
  [[nodiscard]] bool FoundInFoldedLine(std::string_view line) const;

 private:
  std::string folded_;
  Utf8FoldedScan scan_;
  mutable std::string line_;  // the folded line, kept to spare an allocation per line
};

}  // namespace viewer
