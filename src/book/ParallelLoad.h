#pragma once
// Loading a book's chapters on several threads at once: the chapters of a book file and text
// without a book file alike. Each chapter's text goes into its own lines and nothing else is
// shared; a long chapter read from a file is cut at line ends into pieces that are
// wrapped side by side, each into lines of its own, which then join the chapter's in order. A
// piece starts where a line starts, from which the text wraps as it would in a file of its own,
// so the outcome is that of loading the chapters one after the other, as long as memory does
// not run short; a chapter that ran short, and every chapter after it, are left to the caller
// to load one at a time, so that a shortage ends as it always has. Text that no file read can
// split (held bytes, compressed text, Markdown) is read whole, as one piece.
#include <cstdint>
#include <span>

#include "book/BookReport.h"
#include "book/ChapterSection.h"
#include "book/TextPlace.h"

namespace book {

// Loads the chapters as LoadChapter does (at Width, each as its Utf8 flag says) on a few
// threads (no more than there are usable processors: on one, on the calling thread alone),
// when no heap budget is set (a budget is there to make the loads fail in a known order), and,
// under an address-space limit, where there is room for the most memory the text could take
// (never for text whose size is not known ahead: compressed, or Markdown).
// Returns how many of the chapters, from the first, are loaded; their faults have gone to
// Report in the chapters' order. The others hold no lines. 0 when nothing was done.
[[nodiscard]] std::size_t LoadInParallel(std::span<ChapterSection* const> chapters,
                                         std::uint8_t width, BookReporter report);

// Loads the chapters at Width as a book does: side by side where LoadInParallel can, the rest
// one after the other (LoadChapter), the faults to Report in the chapters' order. Once a chapter
// has run short, the text held for later chapters gives its memory back. True when any chapter
// was cut short for lack of memory.
[[nodiscard]] bool LoadChapters(std::span<ChapterSection* const> chapters, std::uint8_t width,
                                BookReporter report);

// Wraps the chapter again at Width, as a window does when its width changes: as LoadChapters
// does (a long chapter in pieces side by side), and where no address-space limit is set with
// the pages of its old text serving the new (HeapRegionReuse), so that the host need not clear
// fresh pages for it. True when it was cut short for lack of memory.
[[nodiscard]] bool WrapChapterAgain(ChapterSection& chapter, std::uint8_t width);
// The same, with Places (lines and bytes of the old lines) made the same places of the text in
// the new lines, as TextPlace finds them. A place is counted from the start of the stretch of
// the text it lies in where the last load wrapped the text in stretches and this one is to cut
// it the same way (a walk of a few lines rather than from the chapter's start). Should this
// load not cut it so after all (memory ran short), such a place keeps its line number.
[[nodiscard]] bool WrapChapterAgain(ChapterSection& chapter, std::uint8_t width,
                                    std::span<LinePlace> places);

// For tests, what the parallel load does differently while they are set.
struct ParallelLoadTestHooks {
  // The chapter (its index among those given to LoadInParallel) whose load runs short of memory
  // once its text is wrapped, as though its last line had been refused; -1: none.
  int shortChapter = -1;
  // The size of a long chapter's pieces; 0: the load's own (4 MiB).
  std::int64_t pieceBytes = 0;
  // Whether the chapters load side by side whatever the heap budget and the address-space
  // limit.
  bool always = false;
};
void SetParallelLoadTestHooks(const ParallelLoadTestHooks& hooks);

}  // namespace book
