#pragma once
// An info node laid out as a chapter: its text as the lines it has, with its references as
// links beside them (the header's Next, Prev and Up, menu entries, cross references) and its
// header line dim. What the format puts in for readers' programs is not shown: the 0x7F bytes
// that quote names, and the "\0\b[...\0\b]" marks (of index entries, or of an image, which shows
// as "[image: alt text]"). A tab shows as a space; a line of more than a stored line's bytes
// goes on in the next.
#include "book/InfoManual.h"
#include "containers/LargeStringCollection.h"
#include "document/Document.h"

namespace book {

// Appends Node's lines to Lines and its links and runs to Doc (both empty). False when memory
// refused some line (the lines before stay).
[[nodiscard]] bool LayOutInfoNode(const InfoNode& node, containers::LargeStringCollection& lines,
                                  document::Document& doc);

}  // namespace book
