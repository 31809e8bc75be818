#pragma once
// The open book: a settings file whose every section is a ChapterSection. Section 0 is taken to
// be the book section; sections 1 and up are the chapters, whose text is read and wrapped when
// the book is made. The book's own keys are read from the section named "Book" wherever it is.
// Its lines may end in CR LF, CR or a lone LF.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "book/BookReport.h"
#include "book/ChapterSection.h"
#include "book/SettingsFile.h"
#include "book/TextSniffer.h"

namespace book {

// The report text for the chapter of the compressed file at Path whose data is damaged or cut
// off.
[[nodiscard]] std::string DamagedText(std::string_view path);

// Index-menu entries send this plus the chapter's section index.
inline constexpr int ChapterCommandBase = 1100;

class BookFile : public SettingsFile {
 public:
  // The book in FileName (at most 79 characters are used) with every chapter's text loaded.
  // None when the file cannot be read as a settings file or has no "Book" section. A chapter
  // whose text cannot be read stays empty, and one cut short by lack of memory keeps what was
  // read (ChaptersCutShort); the book is made all the same. The chapters' faults go to Report.
  [[nodiscard]] static std::unique_ptr<BookFile> Init(std::string_view fileName,
                                                      BookReporter report = IgnoreReports);
  // A UTF-8 book made of text without a book file, its chapters wrapped at Width (not 0),
  // the width of the window they are first shown in, and again to the width of each window
  // that shows them (ChapterSection::WrapsToWindow). Path (a DOS or host path) names a folder,
  // whose text documents (ScanTextFolder: a README first, then by name without regard to
  // letter case, subfolders' documents named "Sub/name") become one chapter each, or one file,
  // which becomes the only chapter when its name is a plain-text name (IsPlainTextName, after
  // a compression extension) or its content is text. Compressed chapters are decompressed as
  // they load; one whose data is damaged keeps the text before the damage and is named to
  // Report (DamagedText). Each chapter is listed in the Index, named by ChapterNameOf. None
  // when there is no such file. Writes nothing; the chapters' faults go to Report.
  [[nodiscard]] static std::unique_ptr<BookFile> InitFromText(std::string_view path,
                                                              std::uint8_t width = 255,
                                                              BookReporter report = IgnoreReports);
  // A UTF-8 book made of the info manual at Path (a host path; InfoManual::Init reads it and
  // the other files of a split manual): one chapter for each node, named after the node (a
  // name that comes again gets " <2>", " <3>", ...) and laid out by LayOutInfoNode. The nodes
  // of the Top node's menu come first, in menu order, each once, listed in the Index; every
  // other node follows in the manual's order, not listed. The book section's Manual key holds
  // the manual's name ("coreutils" for "coreutils.info.gz"), for references of the form
  // "(coreutils)NODE". None when no node can be read; the faults go to Report.
  [[nodiscard]] static std::unique_ptr<BookFile> InitFromInfo(std::string_view path,
                                                              BookReporter report = IgnoreReports);
  ~BookFile() override = default;

  // The section at Index as a chapter section, or null.
  [[nodiscard]] ChapterSection* Chapter(int index) const {
    return static_cast<ChapterSection*>(Section(index));
  }

  // Every header of the book makes a chapter section.
  [[nodiscard]] std::unique_ptr<SettingsSection> NewSection(std::string_view name) override;

  // The width chapter text is wrapped to: MarginRight - MarginLeft of the "Book" section when
  // its Margins is true, otherwise 255. MarginLeft above MarginRight is no width at all; the
  // text is then kept unwrapped at 255, so nothing is lost.
  [[nodiscard]] std::uint8_t WrapWidth() const;

  // Whether chapter Index is UTF-8 text: its own Text key, or the "Book" section's when it has
  // none, is "UTF-8" in any letter case.
  [[nodiscard]] bool ChapterIsUtf8(int index) const;

  // Loads every chapter section, from index 1 to the last, at WrapWidth (text without a book
  // file at its first width), each as the text ChapterIsUtf8 says; the chapters' faults go to
  // Report, damaged compressed chapters last.
  void LoadChapters(BookReporter report = IgnoreReports);

  // Whether the last LoadChapters ran out of memory: some chapter holds only the start of its
  // text, or none of it. The book is usable all the same; its owner tells the user.
  [[nodiscard]] bool ChaptersCutShort() const { return chaptersCutShort_; }

 private:
  // A book saved with host line ends reads as one with DOS line ends.
  BookFile() { loneLfEndsLine_ = true; }

  bool chaptersCutShort_ = false;
  std::uint8_t textWidth_ = 0;  // the width of text without a book file; 0 for a book file
};

}  // namespace book
