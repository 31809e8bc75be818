// Lays out a Markdown file as the viewer does when it opens it as a book of its own (read,
// parsed and laid out at a width into lines and runs), then ends. Used by bench/markdown.sh,
// where hyperfine times it beside the cmark program turning the same file into HTML.
//
//   mdlayout FILE [WIDTH]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/BookFile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mdlayout FILE [WIDTH]\n");
    return 2;
  }
  const int width = argc > 2 ? std::atoi(argv[2]) : 78;
  auto book = book::BookFile::InitFromText(argv[1], static_cast<std::uint8_t>(width));
  if (!book || book->Count() < 2) return 1;
  // The line count, so that the work cannot be left out.
  std::printf("%d\n", static_cast<int>(book->Chapter(1)->Lines().Count()));
  return 0;
}
