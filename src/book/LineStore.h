#pragma once
// Appends wrapped lines to a chapter's line collection as they are made: each line's text laid
// end to end in the collection's text regions (an empty line a null item), room for the slots
// taken ahead so that a long chapter does not copy its pointers over and over. Once a line is
// refused for lack of memory, every later line is dropped as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "containers/LargeStringCollection.h"

namespace book {

class LineStore {
 public:
  explicit LineStore(containers::LargeStringCollection& lines) : lines_(lines) {}

  // Appends the Length bytes at Text as a line.
  void Add(const unsigned char* text, unsigned length) {
    if (refused_) return;
    dos::HeapString s = nullptr;
    if (length > 0) {
      s = lines_.NewText({reinterpret_cast<const char*>(text), length});
      // A line whose copy cannot be made is dropped rather than stored as an empty line.
      if (!s) {
        refused_ = true;
        return;
      }
    }
    if (lines_.Count() == lines_.Limit()) Reserve();
    if (!lines_.Append(s)) {
      lines_.FreeItem(s);
      refused_ = true;
    }
  }

  // Tells how many bytes of text the lines are made from, wrapped at Width: the room taken
  // ahead is then about what their lines need from the start (a line takes half the width or
  // more, as a rule), not grown step by step, where each step leaves its old copy behind.
  void Expect(std::size_t bytes, unsigned width) {
    const std::size_t lines = bytes / std::max(1u, width / 2) + 1;
    expected_ = static_cast<std::int32_t>(
        std::min<std::size_t>(lines, containers::LargeStringCollection::MaxLimit));
  }

  // Tells how many bytes of the text are still to be read: the next text region is made for
  // the lines they make, which take about their bytes, a length byte for each wrapped line more
  // and their line ends less.
  void ExpectRest(std::size_t bytes) { lines_.ExpectText(bytes + bytes / 32 + 256); }

  // Ends the load: forgets the text still expected, gives back the room reserved ahead of the
  // lines and the unused end of the text regions, and clears the error of a refused line, which
  // would otherwise hide every stored line from At.
  void Done();

  // Whether a line was dropped for lack of memory.
  [[nodiscard]] bool Refused() const { return refused_; }

 private:
  void Reserve();

  containers::LargeStringCollection& lines_;
  std::int32_t expected_ = 0;  // lines expected in all, as far as known
  bool refused_ = false;
};

}  // namespace book
