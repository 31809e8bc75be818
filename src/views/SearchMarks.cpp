#include "views/SearchMarks.h"

#include <algorithm>

#include "dos/Heap.h"

namespace {

constexpr unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

}  // namespace

void SearchMarks::SetText(std::string_view text) {
  length_ = std::min(text.size(), text_.size());
  for (std::size_t i = 0; i < length_; ++i) text_[i] = Fold(static_cast<unsigned char>(text[i]));
  ClearHit();
}

std::size_t SearchMarks::SetHit(const ChapterSection& chapter, std::int32_t line) {
  ClearHit();
  LargeStringCollection& lines = chapter.Lines();
  if (Empty() || line < lines.Low() || line > lines.LastIndex()) return npos;
  void* item = lines.At(line);
  if (!item) return npos;
  const std::size_t start = Find(dos::StrView(static_cast<const unsigned char*>(item)), 0);
  lines.ReleaseItem(item);
  if (start == npos) return npos;
  hitChapter_ = &chapter;
  hitLine_ = line;
  hitStart_ = start;
  return start;
}

void SearchMarks::ClearHit() {
  hitChapter_ = nullptr;
  hitLine_ = -1;
  hitStart_ = npos;
}

void SearchMarks::Clear() {
  length_ = 0;
  ClearHit();
}

std::size_t SearchMarks::Find(std::string_view line, std::size_t from) const {
  const std::size_t m = length_;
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
