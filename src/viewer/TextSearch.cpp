#include "viewer/TextSearch.h"

#include "dos/Heap.h"
#include "terminal/Cp437.h"
#include "viewer/FoldedScan.h"

using namespace book;
using namespace containers;

namespace viewer {

namespace {

// Lines are scanned in stretches of about this many bytes, so that the stretch is still in the
// cache when the lines that hold a candidate are looked up.
constexpr std::ptrdiff_t StretchBytes = 32 * 1024;

// The lines of a chapter from one index on, walked without a look-up per line.
class LineCursor {
 public:
  LineCursor(const LargeStringCollection& lines, std::int32_t index) : lines_(lines) {
    Seek(index);
  }
  [[nodiscard]] std::int32_t Index() const { return index_; }
  // The item at Index: null for an empty line.
  [[nodiscard]] const unsigned char* Item() const {
    return static_cast<const unsigned char*>(run_[pos_]);
  }
  void Next() {
    ++index_;
    if (++pos_ == run_.size()) Seek(index_);
  }
  void Seek(std::int32_t index) {
    index_ = index;
    run_ = lines_.ItemsFrom(index);
    pos_ = 0;
    static void* const none = nullptr;
    if (run_.empty()) run_ = {&none, 1};
  }

 private:
  const LargeStringCollection& lines_;
  std::span<void* const> run_;
  std::size_t pos_ = 0;
  std::int32_t index_ = 0;
};

// The first line from First to Last that holds the text, scanning the texts of neighbouring
// lines as one stretch of memory where they lie end to end (as a loaded chapter's lines do).
// Find(p, end) gives the next place in a stretch that may be a match, in increasing order;
// Accept(item, p) tells whether it is one within the line Item (a place may run into the
// length byte and text of the next line, which is no match). On a match Line is the line that
// holds it, LineItem that line's item and At the place.
template <class Find, class Accept>
bool ScanStretches(const LargeStringCollection& lines, std::int32_t first, std::int32_t last,
                   Find find, Accept accept, std::int32_t& line, const unsigned char*& at,
                   const unsigned char*& lineItem) {
  LineCursor walk(lines, first);
  while (walk.Index() <= last) {
    // A stretch: a line with text, and the lines after it whose texts follow on directly.
    while (walk.Index() <= last && !walk.Item()) walk.Next();
    if (walk.Index() > last) break;
    const std::int32_t start = walk.Index();
    const unsigned char* begin = walk.Item();
    const unsigned char* end = begin + 1 + begin[0];
    walk.Next();
    while (walk.Index() <= last && end - begin < StretchBytes) {
      const unsigned char* item = walk.Item();
      if (item && item != end) break;
      if (item) end = item + 1 + item[0];
      walk.Next();
    }
    // Candidates come in increasing order, so the lines are looked up in one walk.
    LineCursor owner(lines, start);
    for (const unsigned char* p = begin + 1; (p = find(p, end)) != nullptr; ++p) {
      const unsigned char* item = nullptr;
      while (!(item = owner.Item()) || item + 1 + item[0] <= p) owner.Next();
      if (p > item && accept(item, p)) {
        line = owner.Index();
        at = p;
        lineItem = item;
        return true;
      }
    }
  }
  return false;
}

bool ScanLines(const SearchPattern& pattern, const LargeStringCollection& lines, std::int32_t first,
               std::int32_t last, std::int32_t& line, std::int32_t* column) {
  const std::string_view folded = pattern.Folded();
  const auto m = static_cast<std::ptrdiff_t>(folded.size());
  const unsigned char* at = nullptr;
  const unsigned char* item = nullptr;
  if (!ScanStretches(
          lines, first, last,
          [folded](const unsigned char* p, const unsigned char* end) {
            return FindFolded(p, end, folded);
          },
          [m](const unsigned char* text, const unsigned char* p) {
            return p + m <= text + 1 + text[0];
          },
          line, at, item))
    return false;
  if (column) *column = static_cast<std::int32_t>(at - (item + 1));
  return true;
}

// ScanLines for UTF-8 lines: a candidate of the scan is a match when the characters of its
// line around it fold to the text.
bool ScanUtf8Lines(const Utf8SearchPattern& pattern, const LargeStringCollection& lines,
                   std::int32_t first, std::int32_t last, std::int32_t& line,
                   std::int32_t* column) {
  const Utf8FoldedScan& scan = pattern.Scan();
  const unsigned char* at = nullptr;
  const unsigned char* item = nullptr;
  if (!ScanStretches(
          lines, first, last,
          [&scan](const unsigned char* p, const unsigned char* end) {
            return scan.NextCandidate(p, end);
          },
          [&scan](const unsigned char* text, const unsigned char* p) {
            return scan.MatchesAt(text + 1, text + 1 + text[0], p);
          },
          line, at, item))
    return false;
  if (column) *column = static_cast<std::int32_t>(pattern.Find(dos::StrView(item)));
  return true;
}

}  // namespace

bool FindInChapter(std::string_view text, const ChapterSection& chapter, std::int32_t first,
                   std::int32_t last, std::int32_t& line) {
  if (chapter.Utf8())
    return FindInUtf8Chapter(Utf8SearchPattern(terminal::Cp437ToUtf8(text)), chapter, first, last,
                             line);
  return FindInChapter(SearchPattern(text), chapter, first, last, line);
}

bool FindInUtf8Chapter(const Utf8SearchPattern& pattern, const ChapterSection& chapter,
                       std::int32_t first, std::int32_t last, std::int32_t& line,
                       std::int32_t* column) {
  LargeStringCollection& lines = chapter.Lines();
  if (first < 0 || last >= lines.Count() || first > last || pattern.Empty()) return false;
  if (pattern.Scan().Usable()) return ScanUtf8Lines(pattern, lines, first, last, line, column);
  for (std::int32_t i = first; i <= last; ++i) {
    auto* item = static_cast<const unsigned char*>(lines.At(i));
    if (item && pattern.FoundIn(dos::StrView(item))) {
      line = i;
      if (column) *column = static_cast<std::int32_t>(pattern.Find(dos::StrView(item)));
      return true;
    }
  }
  return false;
}

bool FindInChapter(const SearchPattern& pattern, const ChapterSection& chapter, std::int32_t first,
                   std::int32_t last, std::int32_t& line, std::int32_t* column) {
  LargeStringCollection& lines = chapter.Lines();
  if (first < 0 || last >= lines.Count() || first > last || pattern.Empty()) return false;
  return ScanLines(pattern, lines, first, last, line, column);
}

namespace {

// FindInBook with the patterns for DOS chapters (none when the text cannot occur in them) and
// for UTF-8 chapters.
bool FindWithPatterns(const SearchPattern* pattern, const Utf8SearchPattern& utf8Pattern,
                      std::int16_t& section, std::int32_t& line, const BookFile& book,
                      std::int32_t* column) {
  if (section < 1) return false;
  while (section < book.Count()) {
    const ChapterSection& chapter = *book.Chapter(section);
    const std::int32_t last = chapter.Lines().Count() - 1;
    if (chapter.Utf8() ? FindInUtf8Chapter(utf8Pattern, chapter, line, last, line, column)
                       : pattern && FindInChapter(*pattern, chapter, line, last, line, column))
      return true;
    line = 0;
    ++section;
  }
  return false;
}

}  // namespace

bool FindInBook(std::string_view text, std::int16_t& section, std::int32_t& line,
                const BookFile& book, std::int32_t* column) {
  const SearchPattern pattern(text);
  return FindWithPatterns(&pattern, Utf8SearchPattern(terminal::Cp437ToUtf8(text)), section, line,
                          book, column);
}

bool FindUtf8InBook(std::string_view text, std::int16_t& section, std::int32_t& line,
                    const BookFile& book, std::int32_t* column) {
  std::string bytes;
  const bool inCp437 = terminal::Utf8ToCp437Exactly(text, bytes);
  const SearchPattern pattern(bytes);
  return FindWithPatterns(inCp437 ? &pattern : nullptr, Utf8SearchPattern(text), section, line,
                          book, column);
}

}  // namespace viewer
