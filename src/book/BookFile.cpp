#include "book/BookFile.h"

#include "book/LoadChapter.h"
#include "book/TextUtils.h"

std::unique_ptr<BookFile> BookFile::Init(std::string_view fileName) {
  std::unique_ptr<BookFile> book(new BookFile());
  if (!book->Open(fileName)) return nullptr;
  if (book->IndexOfSection("Book") < 0) return nullptr;
  book->LoadChapters();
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

bool BookFile::ChapterIsUtf8(int index) const {
  const SettingsSection* chapter = Section(index);
  const SettingsSection* from =
      chapter && chapter->IndexOfKey("Text") >= 0 ? chapter : FindSection("Book");
  return from && UpperCase(from->ReadString("Text")) == "UTF-8";
}

void BookFile::LoadChapters() {
  std::uint8_t width = WrapWidth();
  chaptersCutShort_ = false;
  for (int i = 1; i < Count(); ++i) {
    bool cutShort = false;
    Chapter(i)->SetUtf8(ChapterIsUtf8(i));
    (void)LoadChapter(width, *Chapter(i), &cutShort);
    chaptersCutShort_ = chaptersCutShort_ || cutShort;
  }
}
