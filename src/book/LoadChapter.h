#pragma once
// Loading a chapter's text file into its wrapped lines.
//
// The text is a stream of single bytes. A CR ends a line, an LF is dropped wherever it stands,
// a tab is one space, and every other byte (Ctrl+Z and other control bytes, bytes above 127)
// is text. When the line being built reaches Width characters it is broken after its last
// space or comma, which stays at the end of the first part; the first part loses its leading
// spaces and the rest begins the next line. A line with neither is cut hard at Width.
#include <cstdint>
#include <memory>

#include "book/BookReport.h"
#include "book/ChapterSection.h"
#include "containers/LargeStringCollection.h"
#include "dos/File.h"
#include "objects/BufStream.h"
#include "objects/Stream.h"

namespace book {

// The report text when a chapter's file cannot be opened.
inline constexpr const char* ChapterOpenError = "Error opening chapter file.";

// Frees the lines Section holds, then reads the file its FILE key names (a DOS or host path,
// letter case of existing names ignored, at most 79 characters used) and stores its text
// wrapped at Width. Width 0 loads nothing. A file that cannot be opened, a missing FILE key
// among them, is reported to Report as "Error opening chapter file." (an error box with a
// Cancel button) and leaves no lines. True when the whole file was read without a stream error; the
// lines read before an error stay. CutShort (when given) is set to whether memory ran out: lines
// were dropped, or the stream's buffer could not be had (which is not reported, and leaves no
// lines). Text without a book file (ChapterSection::WrapsToWindow) is read from its source
// path instead, or from its held text, taken once; when its first bytes say it is compressed
// it is decompressed and wrapped as UTF-8 text, a damaged file keeping the text before the
// damage (ChapterSection::Damaged, which the caller reports). The width is recorded as the
// chapter's WrapWidth.
[[nodiscard]] bool LoadChapter(std::uint8_t width, ChapterSection& section,
                               bool* cutShort = nullptr, BookReporter report = IgnoreReports);

// LoadChapter in two steps, for a load that wraps several chapters at once; the section's
// BeginLoad comes first. The first step opens its file, the second wraps the text into the
// lines. The second may run beside other chapters' loads (on other threads), each chapter on its
// own; so may the first for text without a book file (WrapsToWindow), which is opened by its host
// path or read from its held text and so touches no drive or directory state of the program's.
struct ChapterFile {
  // The file of text without a book file, opened by its host path, which the stream reads.
  std::unique_ptr<dos::File> hostFile;
  // The file's text (the chapter's held text when it has one); null when the file could not be
  // opened.
  std::unique_ptr<objects::Stream> stream;
  bool openFailed = false;  // not for lack of memory: to be reported
  bool cutShort = false;    // memory ran out: for the stream's buffer, or the host's to open it
};
[[nodiscard]] ChapterFile OpenChapterFile(std::uint8_t width, ChapterSection& section);
// True when the whole file was read without a stream error; CutShort as for LoadChapter.
[[nodiscard]] bool WrapChapterFile(std::uint8_t width, ChapterSection& section, ChapterFile& file,
                                   bool* cutShort = nullptr);

// Reads S from its current position to its end and appends its text wrapped at Width (1..255)
// to Lines. Lines that cannot be stored for lack of memory are dropped, and so is every later
// line, while the stream is still read to its end. True when the stream reports no error.
// CutShort (when given) is set to whether any line was dropped.
[[nodiscard]] bool WrapText(std::uint8_t width, objects::Stream& s,
                            containers::LargeStringCollection& lines, bool* cutShort = nullptr);

}  // namespace book
