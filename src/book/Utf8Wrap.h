#pragma once
// Loading chapter text that is UTF-8 into wrapped lines.
//
// LF, CR LF and CR each end a line; a UTF-8 byte-order mark at the start is skipped; a tab
// moves to the next multiple of 8 columns of the line as the file has it (before wrapping) and
// is stored as spaces; every other byte is kept as it is, bytes that are not valid UTF-8 and
// control characters among them. Width counts display columns (Utf8Cluster): a line is broken
// as DOS text is, after its last space or comma, when it reaches Width columns, and also before
// a character that would take it past Width columns or past the 255 bytes a stored line holds.
// A line break never falls inside a character or a grapheme cluster.
#include <cstdint>

#include "containers/LargeStringCollection.h"
#include "objects/Stream.h"

namespace book {

// Reads S from its current position to its end and appends its text wrapped at Width (1..255)
// to Lines, as WrapText does for DOS text.
[[nodiscard]] bool WrapUtf8Text(std::uint8_t width, objects::Stream& s,
                                containers::LargeStringCollection& lines, bool* cutShort = nullptr);

}  // namespace book
