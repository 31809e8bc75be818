/*
 * Counts the lines a text takes when broken at blanks; the width must be above 0 for the loop to
 * advance.
 */
#include "vendor/InstallerTexts.h"

namespace vendor {

unsigned WrappedLines(const std::string& text, unsigned width) {
  unsigned lines = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    ++lines;
    std::size_t end = i + width;
    if (end >= text.size()) break;
    // The search includes position end, so a word may fill the line exactly.
    std::size_t cut = text.rfind(' ', end);
    if (cut == std::string::npos || cut <= i) cut = end;  // a word longer than the line
    i = cut;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  return lines;
}

}  // namespace vendor
