#pragma once
// How names cross between the programs and the host. The programs' text, the paths they give
// and the names they are given included, is code page 437 (Cp437.h); the host names its files
// in the character set of its locale. On a UTF-8 host (the locale of the environment, LC_ALL,
// LC_CTYPE or LANG, names UTF-8) a name crosses as characters: each CP437 byte beyond ASCII,
// and each of the graphic symbols of the control bytes, is the UTF-8 of its glyph, so
// "\x9A" "BER" (as typed on the DOS side) names the host's "ÜBER". On any other host only
// ASCII crosses. A name that holds what cannot cross (a host name with a character CP437 has
// no glyph for, a control character or bytes that are not UTF-8; on a non-UTF-8 host any byte
// beyond ASCII) cannot be carried: a path that holds it names nothing.
#include <string>
#include <string_view>

namespace dos {

enum class NameCoding { Utf8, Ascii };

// The coding of the host's names: read from the environment on first use.
[[nodiscard]] NameCoding HostNameCoding();
// Sets the coding, in place of the environment's. For tests.
void SetHostNameCoding(NameCoding coding);

// The host's form of the CP437 text Name in Host; false when a character cannot be carried.
[[nodiscard]] bool ToHostName(std::string_view name, std::string& host);
// The CP437 form of the host name Host in Name; false when a character cannot be carried.
[[nodiscard]] bool FromHostName(std::string_view host, std::string& name);
// The CP437 form of Host with '?' for each character that cannot be carried: for a name that
// is only shown (a directory that holds such a name, say).
[[nodiscard]] std::string ShownHostName(std::string_view host);

}  // namespace dos
