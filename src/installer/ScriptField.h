#pragma once
// The fields and numbers of the installation script's lines.
#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

// The N-th comma-separated field of Line (1-based), as it stands (blanks are kept): for 1 the
// text before the first comma, the whole line when there is none. "ERROR" when the line has
// fewer than N fields.
[[nodiscard]] std::string ScriptField(std::string_view line, int n);

// A number of the script: leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits. Any other text, trailing blanks included, and a number that does not
// fit reads as 0. A hexadecimal number may use all the bits, so "$FFFF" is -1 as a 16-bit
// number.
[[nodiscard]] std::int32_t ScriptLong(std::string_view text);
[[nodiscard]] std::int16_t ScriptInt(std::string_view text);

}  // namespace installer
