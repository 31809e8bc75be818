#pragma once
// Appends wrapped lines to a chapter's line collection as they are made: each line's text laid
// end to end in the collection's text regions (an empty line a null item), room for the slots
// taken ahead so that a long chapter does not copy its pointers over and over. The first lines'
// pointers wait in the store itself: a short chapter's slots are then had once, at their
// size, rather than taken ahead for the lines its bytes might make and cut down at its end
// (which, with thousands of chapters loading side by side, left a hole in the host's heap for
// each). Once a line is refused for lack of memory, every later line is dropped as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "containers/LargeStringCollection.h"
#include "dos/Heap.h"

namespace book {

class LineStore {
 public:
  // Where memory may run short (a heap budget, memory low already, an address-space limit)
  // every line goes straight to the collection: a line's slot is then had, or refused, as its
  // text is, so the lines kept at every limit stay what they were.
  explicit LineStore(containers::LargeStringCollection& lines)
      : lines_(lines), waiting_(MayRunShort() ? -1 : 0) {}
  // Lines still waiting (a load that did not reach Done) go to the collection.
  ~LineStore() { Flush(false); }
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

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
    if (waiting_ >= 0) {
      if (waiting_ < MaxWaiting) {
        wait_[waiting_++] = s;
        return;
      }
      // More lines than wait here: from now on they go straight to the collection.
      Flush(false);
      if (refused_) {
        lines_.FreeItem(s);
        return;
      }
    }
    Append(s);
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
  // lines (for lines that join another collection, the blocks after the last used one) and the
  // unused end of the text regions, and clears the error of a refused line, which would
  // otherwise hide every stored line from At.
  void Done();

  // Whether a line was dropped for lack of memory.
  [[nodiscard]] bool Refused() const { return refused_; }

 private:
  // Lines whose pointers wait in the store before the first go to the collection: 16 KiB on
  // the loader's stack, the lines of about 140 KB of text. (A chapter longer than that takes
  // its slots ahead for about twice its lines; from 64 KiB on, a block of pages of its own,
  // which leaves no hole when it is cut to size.)
  static constexpr std::int32_t MaxWaiting = 2048;

  [[nodiscard]] static bool MayRunShort() {
    return dos::HeapHasBudget() || dos::LowMemory() || dos::AddressSpaceLimited();
  }

  void Append(dos::HeapString s) {
    if (lines_.Count() == lines_.Limit()) Reserve();
    if (!lines_.Append(s)) {
      lines_.FreeItem(s);
      refused_ = true;
    }
  }
  // Moves the waiting lines to the collection, with room for exactly them when Exact (the load
  // is done) and else as room is taken ahead; the lines after one the collection refuses are
  // freed. Later lines go straight to the collection.
  void Flush(bool exact);
  void Reserve();

  containers::LargeStringCollection& lines_;
  std::int32_t expected_ = 0;  // lines expected in all, as far as known
  std::int32_t waiting_ = 0;   // lines in Wait; -1 once they went to the collection
  bool refused_ = false;
  void* wait_[MaxWaiting];
};

}  // namespace book
