#pragma once
// Small string functions for text that comes from files, the command line or labels.
// Every function takes a short string (at most 255 bytes) by value and returns a new one; no byte
// value is special except the ones a function names. Positions are 1-based.
#include <cstdint>
#include <string>

namespace book {

// S with every "~" removed; "~~" is no escape and vanishes whole.
[[nodiscard]] std::string StripTildes(std::string s);

// S without its leading and trailing spaces (code 32 only; tabs stay).
[[nodiscard]] std::string TrimSpaces(std::string s);

// S without the run of Ch at its end.
[[nodiscard]] std::string TrimRightChar(std::string s, char ch);

// S without the run of Ch at its start.
[[nodiscard]] std::string TrimLeftChar(std::string s, char ch);

// The Count characters of S from position Index. A range that reaches past the end of S gives
// only the characters that are there; Index 0 is taken as 1.
[[nodiscard]] std::string SubStr(const std::string& s, std::uint8_t index, std::uint8_t count);

// S with a..z turned into A..Z; every other byte, bytes above 127 included, stays.
[[nodiscard]] std::string UpperCase(std::string s);

}  // namespace book
