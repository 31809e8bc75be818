#pragma once
// The viewer's own command numbers, beside the framework's (cmQuit, cmOpen, cmClose...).
#include <cstdint>

#include "book/BookFile.h"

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

// Chapter i of the open book is opened by command ChapterCommandBase + i (BookFile.h); the
// viewer takes the commands up to ChapterCommandLast.
inline constexpr std::uint16_t ChapterCommandLast = ChapterCommandBase + 100;
