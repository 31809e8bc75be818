#pragma once
// A place in a chapter's text that stays the same place when the text is wrapped again at
// another width: wrapping keeps every byte that is not a space, in order, and moves only
// spaces and line breaks. So a place is told by the non-space bytes before it, and, at the
// start of a line, by the lines without any since the last one that had some (the empty lines
// of a text stay as they are).
#include <cstddef>
#include <cstdint>

#include "containers/LargeStringCollection.h"

namespace book {

struct TextPlace {
  std::uint64_t before = 0;  // the non-space bytes before the place
  std::int32_t blank = 0;    // the lines without them just before it, for a place at a line start
};

struct LinePlace {
  std::int32_t line = 0;
  std::size_t byte = 0;
};

// The place of byte Byte of line Line of Lines (a line past the last is taken as the last, a
// byte past the end of its line as the line's end). The lines are counted on a few threads
// when there are many. From: the line the count starts at, where the text starts afresh (the
// first line of a stretch wrapped on its own; 0, the chapter's start, for a place of its own).
[[nodiscard]] TextPlace PlaceOf(containers::LargeStringCollection& lines, std::int32_t line,
                                std::size_t byte, std::int32_t from = 0);

// Where Place lies in Lines: the start of the line that starts there, or else the line and
// byte of the first non-space byte at or after it (the last line's end when none follows).
// From: the line its count started at, in these lines.
[[nodiscard]] LinePlace LineOf(containers::LargeStringCollection& lines, const TextPlace& place,
                               std::int32_t from = 0);

}  // namespace book
