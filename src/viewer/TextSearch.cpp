#include "viewer/TextSearch.h"

#include "dos/Heap.h"
#include "terminal/Cp437.h"

bool FindInChapter(std::string_view text, const ChapterSection& chapter, std::int32_t first,
                   std::int32_t last, std::int32_t& line) {
  if (chapter.Utf8())
    return FindInUtf8Chapter(Utf8SearchPattern(tv::Cp437ToUtf8(text)), chapter, first, last, line);
  return FindInChapter(SearchPattern(text), chapter, first, last, line);
}

bool FindInUtf8Chapter(const Utf8SearchPattern& pattern, const ChapterSection& chapter,
                       std::int32_t first, std::int32_t last, std::int32_t& line) {
  LargeStringCollection& lines = chapter.Lines();
  if (first < 0 || last >= lines.Count() || first > last || pattern.Empty()) return false;
  for (std::int32_t i = first; i <= last; ++i) {
    auto* item = static_cast<const unsigned char*>(lines.At(i));
    if (item && pattern.FoundIn(dos::StrView(item))) {
      line = i;
      return true;
    }
  }
  return false;
}

bool FindInChapter(const SearchPattern& pattern, const ChapterSection& chapter, std::int32_t first,
                   std::int32_t last, std::int32_t& line) {
  LargeStringCollection& lines = chapter.Lines();
  if (first < 0 || last >= lines.Count() || first > last || pattern.Empty()) return false;
  for (std::int32_t i = first; i <= last; ++i) {
    // The stored line is read where it lies; a null item is an empty line and holds nothing.
    auto* item = static_cast<const unsigned char*>(lines.At(i));
    if (item && pattern.FoundIn(dos::StrView(item))) {
      line = i;
      return true;
    }
  }
  return false;
}

bool FindInBook(std::string_view text, std::int16_t& section, std::int32_t& line,
                const BookFile& book) {
  if (section < 1) return false;
  const SearchPattern pattern(text);
  const Utf8SearchPattern utf8Pattern(tv::Cp437ToUtf8(text));
  while (section < book.Count()) {
    const ChapterSection& chapter = *book.Chapter(section);
    const std::int32_t last = chapter.Lines().Count() - 1;
    if (chapter.Utf8() ? FindInUtf8Chapter(utf8Pattern, chapter, line, last, line)
                       : FindInChapter(pattern, chapter, line, last, line))
      return true;
    line = 0;
    ++section;
  }
  return false;
}
