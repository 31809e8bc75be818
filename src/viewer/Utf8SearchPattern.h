#pragma once
// A search text prepared for finding it in UTF-8 lines without regard to letter case: both the
// text and each line are folded by Unicode's simple case folding before they are compared.
#include <string>
#include <string_view>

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

 private:
  std::string folded_;
  mutable std::string line_;  // the folded line, kept to spare an allocation per line
};

}  // namespace viewer
