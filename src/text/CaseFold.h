#pragma once
// Letter case folding for finding text without regard to case: UTF-8 text by Unicode's simple
// case folding (one character to one character, so "é" and "É" fold alike, and "ω" and "Ω"),
// taken from utf8proc.
#include <string>
#include <string_view>

namespace text {

// The simple case folding of C (C itself when it has none).
[[nodiscard]] char32_t SimpleCaseFold(char32_t c);

// The bytes of the start of Text whose folding is Folded (folded text, not empty), ending at a
// character's end; 0 when Text does not start with it.
[[nodiscard]] std::size_t CaseFoldedPrefix(std::string_view text, std::string_view folded);

// Appends Text with every character folded to Out. Bytes that are not valid UTF-8 are copied
// as they are, so that they match only themselves.
void AppendCaseFolded(std::string& out, std::string_view text);

}  // namespace text
