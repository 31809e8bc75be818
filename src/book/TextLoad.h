#pragma once
// Loading the chapters of text without a book file (a folder book, or a single text file) on
// several threads at once. Such a chapter is read from its host path (HostFileStream), or from
// the bytes its folder's look-through kept, and decompressed as it loads (LoadChapter), so its
// load goes its own way beside the one of book files: opening and reading alike side by side. The
// outcome is that of loading the chapters one after the other, as long as memory does not run
// short: a chapter that ran short, and every chapter after it, are left to the caller to load one
// at a time, so that a shortage ends as it always has.
#include <cstdint>
#include <span>

#include "book/BookReport.h"
#include "book/ChapterSection.h"

namespace book {

// Loads the chapters as LoadChapter does, at Width, on a few threads, when there are two
// chapters or more, two processors or more and no heap budget is set. Returns how many of the
// chapters, from the first, are loaded; their faults have gone to Report in the chapters'
// order. The others hold no lines. 0 when nothing was done.
[[nodiscard]] std::size_t LoadTextInParallel(std::span<ChapterSection* const> chapters,
                                             std::uint8_t width, BookReporter report);

}  // namespace book
