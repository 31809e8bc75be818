#pragma once
// Where a link of a chapter leads in the open book.
#include <cstdint>
#include <optional>
#include <string>

#include "book/BookFile.h"
#include "document/Document.h"

namespace book {

struct LinkPlace {
  int chapter;        // the section index of the chapter
  std::int32_t line;  // the line to show at the top
};

// The place Target (a link of chapter From, a section index of Book) leads to: an info node
// by its name (in any letter case; "(MANUAL)NODE" when MANUAL is this manual, its Top when NODE
// is empty), or for a chapter of a folder book the chapter of the file that the path names
// relative to From's file; then the line of Target's place (an anchor), or the chapter's first
// line when the place is not there. None for a web address or when there is no such chapter.
[[nodiscard]] std::optional<LinkPlace> FindLinkPlace(const BookFile& book, int from,
                                                     const document::LinkTarget& target);

// What the box says when Target leads nowhere in the book.
[[nodiscard]] std::string MissingLinkText(const document::LinkTarget& target);

}  // namespace book
