#pragma once
// A search text prepared for finding it in many lines without regard to the case of a..z:
// the text in capitals and a skip table, so that a line is scanned in place, skipping ahead
// by up to the text's length at each step. Bytes above 127 match only themselves.
#include <array>
#include <cstdint>
#include <string_view>

namespace viewer {

class SearchPattern {
 public:
  // The pattern of Text; only its first 255 characters count.
  explicit SearchPattern(std::string_view text);

  [[nodiscard]] bool Empty() const { return length_ == 0; }
  // The text with a..z turned into A..Z.
  [[nodiscard]] std::string_view Folded() const {
    return {reinterpret_cast<const char*>(text_.data()), length_};
  }
  // Whether Line holds the text as one run of characters. The empty text is in no line.
  [[nodiscard]] bool FoundIn(std::string_view line) const;

 private:
  std::array<unsigned char, 255> text_{};  // the text with a..z turned into A..Z
  std::size_t length_ = 0;
  // For each byte that could stand under the text's last character: how far the text may move
  // on without passing a place where it could match.
  std::array<std::uint8_t, 256> skip_{};
};

}  // namespace viewer
