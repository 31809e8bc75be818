// Opens a folder or a text file as a book of text without a book file, as the viewer does at
// WIDTH columns (default 78), and prints how many chapters and lines it holds; with -l also each
// chapter's name and line count, and the reports of the load. With -r W it then wraps the first
// chapter again at W columns as a chapter window does when its width changes (the place of its
// middle line kept) and prints how long the load and the wrap took. Exit code 1 when no book
// could be made.
//
//   textload [-l] [-r W] PATH [WIDTH]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/BookFile.h"
#include "book/ParallelLoad.h"
#include "book/TextPlace.h"

using namespace book;

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool list = false;
  int rewrap = 0;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::string_view(argv[arg]) == "-l") {
      list = true;
    } else if (std::string_view(argv[arg]) == "-r" && arg + 1 < argc) {
      rewrap = std::atoi(argv[++arg]);
    }
  }
  if (argc - arg < 1 || argc - arg > 2) {
    std::fprintf(stderr, "usage: textload [-l] [-r W] PATH [WIDTH]\n");
    return 2;
  }
  const int width = argc - arg == 2 ? std::atoi(argv[arg + 1]) : 78;
  const auto report = [list](ReportKind, std::string_view text) {
    if (list) std::printf("report: %s\n", std::string(text).c_str());
  };
  const auto start = std::chrono::steady_clock::now();
  auto book = BookFile::InitFromText(argv[arg], static_cast<std::uint8_t>(width), report);
  if (!book) return 1;
  const double loadMs = MsSince(start);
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
  if (rewrap > 0) {
    ChapterSection& chapter = *book->Chapter(1);
    const auto again = std::chrono::steady_clock::now();
    LinePlace at{chapter.Lines().Count() / 2, 0};
    (void)WrapChapterAgain(chapter, static_cast<std::uint8_t>(rewrap), {&at, 1});
    std::printf("load %.1f ms, wrap again %.1f ms (%d lines, top line %d)\n", loadMs,
                MsSince(again), chapter.Lines().Count(), at.line);
  }
  // Like the viewer at its end, the book is left to the operating system.
  (void)book.release();
  return 0;
}
