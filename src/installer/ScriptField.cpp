#include "installer/ScriptField.h"

namespace installer {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text read as a number of Bits bits; false when it is not one or does not fit.
bool ReadNumber(std::string_view text, int bits, std::int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::int64_t limit = std::int64_t{1} << (bits - 1);  // the magnitude of the minimum
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit =
        hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    // A hexadecimal number may fill every bit; a decimal one must fit the signed range.
    if (magnitude > (hex ? 2 * limit - 1 : limit)) return false;
  }
  if (hex && magnitude >= limit) magnitude -= 2 * limit;  // the bit pattern as a signed value
  if (!hex && !negative && magnitude == limit) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::string ScriptField(std::string_view line, int n) {
  if (n < 1) return "ERROR";
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) return "ERROR";
    start = comma + 1;
  }
  const std::size_t end = line.find(',', start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

std::int32_t ScriptLong(std::string_view text) {
  std::int64_t value = 0;
  return ReadNumber(text, 32, value) ? static_cast<std::int32_t>(value) : 0;
}

std::int16_t ScriptInt(std::string_view text) {
  std::int64_t value = 0;
  return ReadNumber(text, 16, value) ? static_cast<std::int16_t>(value) : 0;
}

}  // namespace installer
