#pragma once
// The viewer's own command numbers, beside the framework's (cmQuit, cmOpen, cmClose...).
#include <cstdint>

#include "book/BookFile.h"

namespace viewer {

enum : std::uint16_t {
  cmCloseBook = 100,
  cmPrint = 101,
  cmPrintRange = 102,
  cmPrintAll = 103,
  cmSearch = 104,
  cmSearchNext = 105,
  cmPrinterSetup = 106,
  cmAbout = 1301,
};

// Chapters 1 to 100 of the open book are opened by the commands ChapterCommandBase + i
// (BookFile.h), 1101 to 1200. The chapters after them, as many as a book can hold, take the
// commands MoreChapterCommandBase + i, a range that no other command of the program uses.
inline constexpr std::uint16_t ChapterCommandLast = book::ChapterCommandBase + 100;
inline constexpr int MoreChapterCommandBase = 20000;
inline constexpr int LastChapterIndex = 0xFFFF - MoreChapterCommandBase;

// The command that opens chapter Index (1 to LastChapterIndex).
[[nodiscard]] constexpr std::uint16_t ChapterCommand(int index) {
  return static_cast<std::uint16_t>(index <= 100 ? book::ChapterCommandBase + index
                                                 : MoreChapterCommandBase + index);
}

// The chapter index that Command opens, or 0 when it opens none.
[[nodiscard]] constexpr int ChapterIndexOf(std::uint16_t command) {
  if (command > book::ChapterCommandBase && command <= ChapterCommandLast)
    return command - book::ChapterCommandBase;
  if (command > MoreChapterCommandBase + 100) return command - MoreChapterCommandBase;
  return 0;
}

}  // namespace viewer
