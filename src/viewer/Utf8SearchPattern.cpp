/*
 * Looks for the text in the stored bytes where the scan is usable, and otherwise in a folded copy
 * of the line.
 */
#include "viewer/Utf8SearchPattern.h"

#include "text/CaseFold.h"

namespace viewer {

namespace {

std::string FoldedText(std::string_view text) {
  std::string folded;
  text::AppendCaseFolded(folded, text);
  return folded;
}

}  // namespace

// Relies on folded_ being declared before scan_, which is built from it.
Utf8SearchPattern::Utf8SearchPattern(std::string_view text)
    : folded_(FoldedText(text)), scan_(folded_) {}

bool Utf8SearchPattern::FoundIn(std::string_view line) const {
  if (scan_.Usable()) return scan_.FoundIn(line);
  return FoundInFoldedLine(line);
}

bool Utf8SearchPattern::FoundInFoldedLine(std::string_view line) const {
  // Without this, find would report the empty text at 0 in every line.
  if (folded_.empty()) return false;
  line_.clear();
  text::AppendCaseFolded(line_, line);
  return line_.find(folded_) != std::string::npos;
}

std::size_t Utf8SearchPattern::Find(std::string_view line) const {
  if (!FoundIn(line)) return std::string_view::npos;
  // At the start of each character in turn, until the folded text begins there.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    // Tested on the stored line, since folding can shift offsets: the three-byte Kelvin sign folds
    // to a one-byte k.
    if (text::CaseFoldedPrefix(line.substr(i), folded_) != 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace viewer
