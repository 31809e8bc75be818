#pragma once
// Appends wrapped lines to a chapter's line collection as they are made: each line's text laid
// end to end in the collection's text regions (an empty line a null item), room for the slots
// taken ahead so that a long chapter does not copy its pointers over and over. Once a line is
// refused for lack of memory, every later line is dropped as well.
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

  // Ends the load: gives back the room reserved ahead of the lines and the unused end of the
  // text regions, and clears the error of a refused line, which would otherwise hide every
  // stored line from At.
  void Done();

  // Whether a line was dropped for lack of memory.
  [[nodiscard]] bool Refused() const { return refused_; }

 private:
  void Reserve();

  containers::LargeStringCollection& lines_;
  bool refused_ = false;
};

}  // namespace book
