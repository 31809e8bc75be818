#include "book/BookFile.h"

#include <string>
#include <vector>

#include "book/LoadChapter.h"
#include "book/ParallelLoad.h"
#include "book/TextUtils.h"
#include "dos/Cp437.h"
#include "dos/FindFile.h"
#include "dos/Path.h"

namespace book {

std::unique_ptr<BookFile> BookFile::Init(std::string_view fileName, BookReporter report) {
  std::unique_ptr<BookFile> book(new BookFile());
  if (!book->Open(fileName)) return nullptr;
  if (book->IndexOfSection("Book") < 0) return nullptr;
  book->LoadChapters(report);
  return book;
}

bool IsPlainTextName(std::string_view name) {
  const std::string ext = UpperCase(dos::SplitPath(name).Ext);
  return ext == ".TXT" || ext == ".MD" || ext == ".TEXT";
}

namespace {

// Adds the section Name with the item lines Items to Book; false when memory is short.
bool AddSection(BookFile& book, std::string_view name, std::initializer_list<std::string> items) {
  std::unique_ptr<SettingsSection> section = book.NewSection(name);
  if (!section) return false;
  for (const std::string& line : items) {
    std::unique_ptr<SettingsItem> item = SettingsItem::Init(line);
    if (!item || !section->Insert(item.get())) return false;
    (void)item.release();
  }
  if (!book.Insert(section.get())) return false;
  (void)section.release();
  return true;
}

}  // namespace

std::unique_ptr<BookFile> BookFile::InitFromText(std::string_view path, BookReporter report) {
  std::vector<std::string> files;
  if (dos::IsDirectory(path)) {
    std::string pattern(path);
    if (pattern.empty() || !dos::IsSeparator(pattern.back())) pattern += '/';
    dos::SearchRec rec;
    for (int r = dos::FindFirst(pattern + "*", 0, rec); r == 0; r = dos::FindNext(rec)) {
      if (IsPlainTextName(rec.Name)) files.push_back(rec.Name);
    }
  } else if (IsPlainTextName(path) && dos::Exists(path)) {
    const dos::PathParts parts = dos::SplitPath(path);
    files.push_back(parts.Name + parts.Ext);
  }
  if (files.empty()) return nullptr;
  std::unique_ptr<BookFile> book(new BookFile());
  if (!AddSection(*book, "Book", {"Text=UTF-8"})) return nullptr;
  for (const std::string& dosFile : files) {
    // The book is UTF-8 text, its chapter names and FILE paths included.
    const std::string file = dos::Cp437ToUtf8(dosFile);
    const std::string name = dos::SplitPath(file).Name;
    // A file named only by its extension keeps its whole name, as a section needs one.
    if (!AddSection(*book, name.empty() ? file : name, {"FILE=" + file, "Show=TRUE"}))
      return nullptr;
  }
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

bool BookFile::ChapterIsUtf8(int index) const {
  const SettingsSection* chapter = Section(index);
  const SettingsSection* from =
      chapter && chapter->IndexOfKey("Text") >= 0 ? chapter : FindSection("Book");
  return from && UpperCase(from->ReadString("Text")) == "UTF-8";
}

void BookFile::LoadChapters(BookReporter report) {
  const std::uint8_t width = WrapWidth();
  std::vector<ChapterSection*> chapters;
  for (int i = 1; i < Count(); ++i) {
    Chapter(i)->SetUtf8(ChapterIsUtf8(i));
    chapters.push_back(Chapter(i));
  }
  const std::size_t loaded = LoadInParallel(chapters, width, report);
  // What the parallel load left (all of it, or from where memory ran short), one at a time.
  chaptersCutShort_ = false;
  for (std::size_t i = loaded; i < chapters.size(); ++i) {
    bool cutShort = false;
    (void)LoadChapter(width, *chapters[i], &cutShort, report);
    chaptersCutShort_ = chaptersCutShort_ || cutShort;
  }
}

}  // namespace book
