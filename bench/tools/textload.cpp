// Opens a folder or a text file as a book of text without a book file, as the viewer does at
// WIDTH columns (default 78), and prints how many chapters and lines it holds; with -l also each
// chapter's name and line count, and the reports of the load. Exit code 1 when no book could
// be made.
//
//   textload [-l] PATH [WIDTH]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/BookFile.h"

using namespace book;

int main(int argc, char** argv) {
  int arg = 1;
  const bool list = argc > 1 && std::string_view(argv[1]) == "-l";
  if (list) ++arg;
  if (argc - arg < 1 || argc - arg > 2) {
    std::fprintf(stderr, "usage: textload [-l] PATH [WIDTH]\n");
    return 2;
  }
  const int width = argc - arg == 2 ? std::atoi(argv[arg + 1]) : 78;
  const auto report = [list](ReportKind, std::string_view text) {
    if (list) std::printf("report: %s\n", std::string(text).c_str());
  };
  auto book = BookFile::InitFromText(argv[arg], static_cast<std::uint8_t>(width), report);
  if (!book) return 1;
  long long lines = 0;
  for (int i = 1; i < book->Count(); ++i) {
    const ChapterSection& chapter = *book->Chapter(i);
    lines += chapter.Lines().Count();
    if (list) {
      const std::string name(chapter.Name());
      std::printf("%s\t%d\n", name.c_str(), chapter.Lines().Count());
    }
  }
  std::printf("%d chapters, %lld lines\n", book->Count() - 1, lines);
  // Like the viewer at its end, the book is left to the operating system.
  (void)book.release();
  return 0;
}
