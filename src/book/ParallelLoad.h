#pragma once
// Loading a book's chapters on several threads at once. Each chapter's text goes into its own
// lines and nothing else is shared, so the outcome is that of loading them one after the other,
// as long as memory does not run short; a chapter that ran short, and every chapter after it,
// are left to the caller to load one at a time, so that a shortage ends as it always has.
#include <cstdint>
#include <span>

#include "book/BookReport.h"
#include "book/ChapterSection.h"

namespace book {

// Loads the chapters as LoadChapter does (at Width, each as its Utf8 flag says) on a few
// threads (no more than there are usable processors), when there are two chapters or more, two
// processors or more and no heap budget is set (a budget is there to make the loads fail in a known
// order). Returns how many of the chapters, from the first, are loaded; their faults have gone to
// Report in the chapters' order. The others hold no lines. 0 when nothing was done.
[[nodiscard]] std::size_t LoadInParallel(std::span<ChapterSection* const> chapters,
                                         std::uint8_t width, BookReporter report);

}  // namespace book
