/*
 * Keeps the search text in two folded forms, CP437 bytes for DOS chapters and UTF-8 for the
 * others, and finds its occurrences in a line. Setting a text drops the hit; SetHit then picks one
 * by chapter and line, and MoveHit places it again after a wrap. The hit holds a bare chapter
 * pointer, used for comparison.
 */
#include "views/SearchMarks.h"

#include <algorithm>

#include "dos/Heap.h"
#include "objects/CaseFold.h"
#include "terminal/Cp437.h"

using namespace book;
using namespace containers;

namespace views {

namespace {

constexpr unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

}  // namespace

// Both forms come from the same cut: the UTF-8 one is made from the first length_ bytes, so a text
// over 255 bytes is shortened alike in each.
void SearchMarks::SetText(std::string_view text) {
  length_ = std::min(text.size(), text_.size());
  for (std::size_t i = 0; i < length_; ++i) text_[i] = Fold(static_cast<unsigned char>(text[i]));
  utf8Text_.clear();
  objects::AppendCaseFolded(utf8Text_, terminal::Cp437ToUtf8(text.substr(0, length_)));
  ClearHit();
}

void SearchMarks::SetUtf8Text(std::string_view text) {
  std::string bytes;
  // A text without CP437 bytes leaves length_ at 0, so DOS lines match nothing, while the UTF-8
  // form set below still keeps Empty() false.
  SetText(terminal::Utf8ToCp437Exactly(text, bytes) ? bytes : std::string());
  utf8Text_.clear();
  objects::AppendCaseFolded(utf8Text_, text);
}

std::size_t SearchMarks::SetHit(const ChapterSection& chapter, std::int32_t line) {
  ClearHit();
  LargeStringCollection& lines = chapter.Lines();
  if (Empty() || line < lines.Low() || line > lines.LastIndex()) return npos;
  void* item = lines.At(line);
  if (!item) return npos;
  std::size_t length = 0;
  const std::size_t start =
      Find(dos::StrView(static_cast<const unsigned char*>(item)), 0, chapter.Utf8(), length);
  // Released only after Find, whose view reads the item's bytes.
  lines.ReleaseItem(item);
  if (start == npos) return npos;
  hitChapter_ = &chapter;
  hitLine_ = line;
  foundLine_ = line;
  hitStart_ = start;
  hitLength_ = length;
  return start;
}

void SearchMarks::MoveHit(const ChapterSection& chapter, std::int32_t line, std::size_t byte) {
  // Saved first, since ClearHit resets it.
  const std::int32_t found = foundLine_;
  ClearHit();
  LargeStringCollection& lines = chapter.Lines();
  if (Empty() || line < lines.Low() || line > lines.LastIndex()) return;
  hitChapter_ = &chapter;
  hitLine_ = line;
  foundLine_ = found;
  void* item = lines.At(line);
  if (!item) return;
  const std::string_view text = dos::StrView(static_cast<const unsigned char*>(item));
  std::size_t length = 0;
  // Searching "ab" in "ab ab" with byte 2: the match at 0 ends at 2, not after it, so the search
  // goes on from 1 and takes the match at 3, ending at 5.
  for (std::size_t at = Find(text, 0, chapter.Utf8(), length); at != npos;
       at = Find(text, at + 1, chapter.Utf8(), length)) {
    if (at + length > byte) {
      hitStart_ = at;
      hitLength_ = length;
      break;
    }
  }
  lines.ReleaseItem(item);
}

void SearchMarks::ClearHit() {
  hitChapter_ = nullptr;
  hitLine_ = -1;
  foundLine_ = -1;
  hitStart_ = npos;
  hitLength_ = 0;
}

void SearchMarks::Clear() {
  length_ = 0;
  utf8Text_.clear();
  ClearHit();
}

std::size_t SearchMarks::Find(std::string_view line, std::size_t from, bool utf8,
                              std::size_t& length) const {
  if (!utf8) {
    length = length_;
    return Find(line, from);
  }
  if (utf8Text_.empty()) return npos;
  for (std::size_t i = from; i < line.size();) {
    const std::size_t n = objects::CaseFoldedPrefix(line.substr(i), utf8Text_);
    if (n > 0) {
      length = n;
      return i;
    }
    // On to the next character: over its continuation bytes.
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  return npos;
}

std::size_t SearchMarks::Find(std::string_view line, std::size_t from) const {
  const std::size_t m = length_;
  // An empty text must stop here: with m at 0 the loop would compare against a stale text_[0].
  if (m == 0 || line.size() < m) return npos;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const unsigned char first = text_[0];
  for (std::size_t i = from; i + m <= line.size(); ++i) {
    if (Fold(s[i]) != first) continue;
    std::size_t k = 1;
    while (k < m && Fold(s[i + k]) == text_[k]) ++k;
    if (k == m) return i;
  }
  return npos;
}

}  // namespace views
