#pragma once
// Finding a text in a stretch of memory without regard to the case of a..z, for DOS text: the
// memory is compared sixteen bytes at a time where the processor has SSE2 (every x86-64 does),
// against both cases of the text's first and last characters, and only the places where both
// agree are compared in full. Bytes above 127 match only themselves.
#include <string_view>

namespace viewer {

// The first place in [Begin, End) where Folded (a text with a..z already turned into A..Z, 1 to
// 255 characters) occurs, comparing a..z as A..Z; null when there is none.
[[nodiscard]] const unsigned char* FindFolded(const unsigned char* begin, const unsigned char* end,
                                              std::string_view folded);

// The same, one byte at a time: the form used where there is no SSE2.
[[nodiscard]] const unsigned char* FindFoldedPortable(const unsigned char* begin,
                                                      const unsigned char* end,
                                                      std::string_view folded);

}  // namespace viewer
