/*
 * Byte-wise string helpers that the settings classes use to trim lines and to compare names and
 * keys.
 */
#include "book/TextUtils.h"

#include <algorithm>

namespace book {

std::string StripTildes(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '~'), s.end());
  return s;
}

std::string TrimSpaces(std::string s) {
  return TrimLeftChar(TrimRightChar(std::move(s), ' '), ' ');
}

std::string TrimRightChar(std::string s, char ch) {
  while (!s.empty() && s.back() == ch) s.pop_back();
  return s;
}

std::string TrimLeftChar(std::string s, char ch) {
  // A string made only of Ch loses all of it, not all but its last character.
  std::size_t first = s.find_first_not_of(ch);
  if (first == std::string::npos) return {};
  s.erase(0, first);
  return s;
}

std::string SubStr(const std::string& s, std::uint8_t index, std::uint8_t count) {
  // Index 0 and 1 both start at offset 0. For "abcdef" with index 5 and count 4, start is 4 and
  // only "ef" is left to return.
  std::size_t start = index == 0 ? 0 : index - 1u;
  if (start >= s.size()) return {};
  return s.substr(start, std::min<std::size_t>(count, s.size() - start));
}

std::string UpperCase(std::string s) {
  for (char& c : s) {
    // Lower and upper case letters lie 32 apart in ASCII: "a" is 97, "A" is 65.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

}  // namespace book
