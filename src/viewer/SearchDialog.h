#pragma once
// The Search dialog: the text to find and where to start, exchanged as a SearchData record.
#include <cstdint>
#include <memory>

#include "tv/Dialog.h"

namespace viewer {

// The record of the Search dialog, in the order of its controls.
struct SearchData {
  char Text[256];       // the text to find, UTF-8, at most 255 bytes, NUL-terminated
  std::uint16_t Scope;  // 0: from the chapter in front, 1: from the first chapter of the book
};

inline constexpr std::uint16_t ScopeChapter = 0;
inline constexpr std::uint16_t ScopeBook = 1;

// A new Search dialog, titled "Search", 59 by 7 and centred across the screen, with the focus
// on its input line.
[[nodiscard]] std::unique_ptr<tv::Dialog> SearchDialog();

}  // namespace viewer
