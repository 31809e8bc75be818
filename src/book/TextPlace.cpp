#include "book/TextPlace.h"

#include <algorithm>
#include <string_view>

#include "dos/Heap.h"

using namespace containers;

namespace book {

namespace {

// The bytes of Text that are not spaces.
std::size_t NonSpaces(std::string_view text) {
  return text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), ' '));
}

// Calls Visit(index, text) for the lines of Lines from the first while it returns true.
template <class Visit>
void ForEachLine(LargeStringCollection& lines, std::int32_t end, Visit visit) {
  end = std::min(end, lines.Count());
  for (std::int32_t i = 0; i < end; ++i) {
    void* item = lines.At(i);
    const std::string_view text = dos::StrView(static_cast<const unsigned char*>(item));
    const bool more = visit(i, text);
    if (item) lines.ReleaseItem(item);
    if (!more) return;
  }
}

}  // namespace

TextPlace PlaceOf(LargeStringCollection& lines, std::int32_t line, std::size_t byte) {
  TextPlace place;
  ForEachLine(lines, line + 1, [&](std::int32_t i, std::string_view text) {
    if (i == line) {
      const std::size_t n = NonSpaces(text.substr(0, std::min(byte, text.size())));
      if (n > 0) place.blank = 0;
      place.before += n;
      return false;
    }
    const std::size_t n = NonSpaces(text);
    place.before += n;
    place.blank = n > 0 ? 0 : place.blank + 1;
    return true;
  });
  return place;
}

LinePlace LineOf(LargeStringCollection& lines, const TextPlace& place) {
  LinePlace found{std::max(lines.Count() - 1, 0), 0};
  std::uint64_t before = 0;
  std::int32_t blank = 0;
  ForEachLine(lines, lines.Count(), [&](std::int32_t i, std::string_view text) {
    const std::size_t n = NonSpaces(text);
    if (before == place.before && (blank >= place.blank || n > 0)) {
      // The place is this line's start, or its first non-space byte.
      found = {i, blank >= place.blank ? 0 : text.find_first_not_of(' ')};
      return false;
    }
    if (before + n > place.before) {
      // Inside the line: at its non-space byte number (place.before - before), from 0.
      std::uint64_t skip = place.before - before;
      std::size_t at = 0;
      while (true) {
        if (text[at] != ' ' && skip-- == 0) break;
        ++at;
      }
      found = {i, at};
      return false;
    }
    before += n;
    blank = n > 0 ? 0 : blank + 1;
    found = {i, text.size()};
    return true;
  });
  return found;
}

}  // namespace book
