#pragma once
// What the chapter views mark after a search: every occurrence of the search text on the rows
// they show, and the hit, the first occurrence in the line last found, in a colour of its own.
// The letters a to z match without regard to case; every other byte matches only itself, as
// the search compares them. In UTF-8 chapters the text is taken as the characters it shows and
// every letter matches by Unicode's simple case folding, as the search compares those. One
// SearchMarks is shared by the chapter views of a program, which read it at every redraw; it holds
// no memory of its own beyond the object.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/ChapterSection.h"

namespace views {

class SearchMarks {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  // Marks Text (its first 255 characters) everywhere, with no hit; the empty text marks
  // nothing.
  void SetText(std::string_view text);
  // SetText for a UTF-8 text: DOS chapters mark its CP437 bytes, or nothing when a character
  // has none there.
  void SetUtf8Text(std::string_view text);
  // Makes the first occurrence of the text in line Line of Chapter the hit and gives its start;
  // npos, and no hit, when that line does not hold the text.
  std::size_t SetHit(const book::ChapterSection& chapter, std::int32_t line);
  // Makes the hit the occurrence of the text in line Line of Chapter that ends after byte Byte
  // (the first such), after the chapter was wrapped again. When the line holds none (the
  // wrap split the text) the hit stays on that line without marking anything.
  void MoveHit(const book::ChapterSection& chapter, std::int32_t line, std::size_t byte);
  // Forgets the hit; the text stays marked.
  void ClearHit();
  // Marks nothing.
  void Clear();

  [[nodiscard]] bool Empty() const { return length_ == 0 && utf8Text_.empty(); }
  [[nodiscard]] std::size_t Length() const { return length_; }
  // The start of the first occurrence of the text in Line at or after From; npos when there
  // is none (always for the empty text).
  [[nodiscard]] std::size_t Find(std::string_view line, std::size_t from) const;
  // Find for a line of a DOS chapter, or of a UTF-8 chapter (Utf8), where an occurrence may
  // take more or fewer bytes than the text: Length is set to the bytes it takes.
  [[nodiscard]] std::size_t Find(std::string_view line, std::size_t from, bool utf8,
                                 std::size_t& length) const;
  // The chapter, line and start of the hit: null, -1 and npos without a hit.
  [[nodiscard]] const book::ChapterSection* HitChapter() const { return hitChapter_; }
  [[nodiscard]] std::int32_t HitLine() const { return hitLine_; }
  [[nodiscard]] std::size_t HitStart() const { return hitStart_; }
  // The line SetHit made the hit on, however MoveHit moved it since; -1 without a hit.
  [[nodiscard]] std::int32_t FoundLine() const { return foundLine_; }
  // The bytes the hit takes in its line (0 without a hit).
  [[nodiscard]] std::size_t HitLength() const { return hitLength_; }
  // Whether the occurrence at Start of line Line of Chapter is the hit.
  [[nodiscard]] bool IsHit(const book::ChapterSection* chapter, std::int32_t line,
                           std::size_t start) const {
    return chapter && chapter == hitChapter_ && line == hitLine_ && start == hitStart_;
  }

 private:
  std::array<unsigned char, 255> text_{};  // the text with a..z turned into A..Z
  std::size_t length_ = 0;
  std::string utf8Text_;  // the text as UTF-8, folded
  const book::ChapterSection* hitChapter_ = nullptr;
  std::int32_t hitLine_ = -1;
  std::int32_t foundLine_ = -1;
  std::size_t hitStart_ = npos;
  std::size_t hitLength_ = 0;
};

}  // namespace views
