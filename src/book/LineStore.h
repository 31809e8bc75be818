#pragma once
// Appends wrapped lines to a chapter's line collection as they are made: each line a heap copy
// of its text (an empty line a null item), room taken ahead so that a long chapter does not
// copy its pointers over and over. Once a line is refused for lack of memory, every later line
// is dropped as well.
#include "containers/LargeStringCollection.h"

class LineStore {
 public:
  explicit LineStore(LargeStringCollection& lines) : lines_(lines) {}

  // Appends the Length bytes at Text as a line.
  void Add(const unsigned char* text, unsigned length);

  // Ends the load: gives back the room reserved ahead of the lines, and clears the error of a
  // refused line, which would otherwise hide every stored line from At.
  void Done();

  // Whether a line was dropped for lack of memory.
  [[nodiscard]] bool Refused() const { return refused_; }

 private:
  void Reserve();

  LargeStringCollection& lines_;
  bool refused_ = false;
};
