#pragma once
// Where a link of a chapter leads in the open book.
#include <cstdint>
#include <optional>
#include <string>

#include "book/BookFile.h"
#include "document/Document.h"

namespace book {

struct LinkPlace {
  int chapter;         // the section index of the chapter
  std::int32_t line;   // the line to show at the top, as the chapter is laid out now
  std::string anchor;  // the anchor that line is at (empty for the chapter's start), to be
                       // looked for again once the chapter is laid out at another width
};

// The place Target (a link of chapter From, a section index of Book) leads to: an info node
// by its name (in any letter case; "(MANUAL)NODE" when MANUAL is this manual, its Top when NODE
// is empty) or else an anchor of that name in some node, or for a chapter of a folder book the
// chapter of the file that the path names relative to From's file; then the line of Target's place
// (an anchor), or the chapter's first line when the place is not there. None for a web address or
// when there is no such chapter.
[[nodiscard]] std::optional<LinkPlace> FindLinkPlace(const BookFile& book, int from,
                                                     const document::LinkTarget& target);

// What the box says when Target leads nowhere in the book.
[[nodiscard]] std::string MissingLinkText(const document::LinkTarget& target);

}  // namespace book
