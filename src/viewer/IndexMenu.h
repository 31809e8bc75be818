#pragma once
// The Index menu of an open book: one entry per chapter marked Show, in section order.
#include <memory>
#include <string>
#include <string_view>

#include "book/BookFile.h"
#include "tv/Menu.h"

namespace viewer {

// Longest chapter name an Index entry shows whole; a longer one keeps IndexNameKept characters
// and gets "...".
inline constexpr std::size_t IndexNameMax = 31;
inline constexpr std::size_t IndexNameKept = 27;

// The text of the Index entry of a chapter named Name. A UTF-8 name (Utf8) counts characters
// rather than bytes, and its cut never falls inside a character or a "~x~" pair.
[[nodiscard]] std::string IndexEntryText(std::string_view name, bool utf8 = false);

// The "~I~ndex" submenu entry of Book: for every chapter (section 1 and up) whose Show is true,
// an entry with IndexEntryText of its name (a UTF-8 entry for a UTF-8 chapter) and the command
// ChapterCommand of its index. An empty menu when no chapter is shown; null when memory is
// short.
[[nodiscard]] std::unique_ptr<tv::MenuItem> NewIndexMenu(const book::BookFile& book);

}  // namespace viewer
