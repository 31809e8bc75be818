// Opens a book as the viewer does (from the book's directory; a directory opens as a book made of
// its text files) and prints how many chapters and lines it holds. Exit code 1 when no book
// could be made.
//
//   bookload PATH
#include <cstdio>
#include <string>

#include "book/BookFile.h"
#include "dos/Directory.h"
#include "dos/Drives.h"
#include "dos/Path.h"

using namespace book;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bookload PATH\n");
    return 2;
  }
  std::string path = argv[1];
  std::unique_ptr<BookFile> book;
  if (dos::IsDirectory(path)) {
    if (dos::ChDir(path) != 0) return 1;
    book = BookFile::InitFromText(".");
  } else {
    dos::PathParts parts = dos::SplitPath(path);
    if (!parts.Dir.empty() && dos::ChDir(parts.Dir) != 0) return 1;
    book = BookFile::Init(parts.Name + parts.Ext);
  }
  if (!book) return 1;
  long long lines = 0;
  for (int i = 1; i < book->Count(); ++i) lines += book->Chapter(i)->Lines().Count();
  std::printf("%d chapters, %lld lines\n", book->Count() - 1, lines);
  // Like the viewer at its end, leave the book to the operating system: freeing 1.5 million
  // lines one by one is not part of opening a book.
  (void)book.release();
  return 0;
}
