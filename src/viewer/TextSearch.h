#pragma once
// Finding a text in the wrapped lines of the open book, line by line, without regard to the case
// of a..z in DOS chapters, and by Unicode's simple case folding in UTF-8 chapters (a search
// text in code page 437 is then taken as the characters it shows). A match lies within one
// stored line; an empty line (a null item) and the empty text never match. Section 0, the book
// section, is never searched.
#include <cstdint>
#include <string_view>

#include "book/BookFile.h"
#include "book/ChapterSection.h"
#include "viewer/SearchPattern.h"
#include "viewer/Utf8SearchPattern.h"

namespace viewer {

// Looks for Text in the lines First to Last of Chapter. False when First is below 0, Last is
// not a line of the chapter or First > Last; otherwise true when a line holds the text, with
// Line set to the first such line and, when Column is given, *Column to the offset in that line
// (from 0) where the text starts.
[[nodiscard]] bool FindInChapter(std::string_view text, const book::ChapterSection& chapter,
                                 std::int32_t first, std::int32_t last, std::int32_t& line);
[[nodiscard]] bool FindInChapter(const SearchPattern& pattern, const book::ChapterSection& chapter,
                                 std::int32_t first, std::int32_t last, std::int32_t& line,
                                 std::int32_t* column = nullptr);
// FindInChapter for the lines of a UTF-8 chapter; Column counts bytes.
[[nodiscard]] bool FindInUtf8Chapter(const Utf8SearchPattern& pattern,
                                     const book::ChapterSection& chapter, std::int32_t first,
                                     std::int32_t last, std::int32_t& line,
                                     std::int32_t* column = nullptr);

// Looks for Text from line Line of section Section on, through the following chapters to the
// end of Book. True with Section and Line naming the first line that holds it. Otherwise
// false; when Section was at least 1 it is then the section count and Line is 0. Column, when
// given, gets the hit's offset in its line as for FindInChapter.
[[nodiscard]] bool FindInBook(std::string_view text, std::int16_t& section, std::int32_t& line,
                              const book::BookFile& book, std::int32_t* column = nullptr);
// FindInBook for a UTF-8 text: DOS chapters are searched for its CP437 bytes, and skipped when a
// character of it has none (such a text cannot occur in them).
[[nodiscard]] bool FindUtf8InBook(std::string_view text, std::int16_t& section, std::int32_t& line,
                                  const book::BookFile& book, std::int32_t* column = nullptr);

}  // namespace viewer
