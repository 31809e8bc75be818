#include "book/BookFile.h"

#include "book/LoadChapter.h"

namespace book {

std::unique_ptr<BookFile> BookFile::Init(std::string_view fileName, BookReporter report) {
  std::unique_ptr<BookFile> book(new BookFile());
  if (!book->Open(fileName)) return nullptr;
  if (book->IndexOfSection("Book") < 0) return nullptr;
  book->LoadChapters(report);
  return book;
}

std::unique_ptr<SettingsSection> BookFile::NewSection(std::string_view name) {
  return ChapterSection::Init(name);
}

std::uint8_t BookFile::WrapWidth() const {
  if (!ReadBool("Book", "Margins")) return 255;
  int left = ReadByte("Book", "MarginLeft");
  int right = ReadByte("Book", "MarginRight");
  if (left > right) return 255;
  return static_cast<std::uint8_t>(right - left);
}

void BookFile::LoadChapters(BookReporter report) {
  std::uint8_t width = WrapWidth();
  chaptersCutShort_ = false;
  for (int i = 1; i < Count(); ++i) {
    bool cutShort = false;
    (void)LoadChapter(width, *Chapter(i), &cutShort, report);
    chaptersCutShort_ = chaptersCutShort_ || cutShort;
  }
}

}  // namespace book
