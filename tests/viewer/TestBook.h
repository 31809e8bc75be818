#pragma once
// Small books for the viewer's tests: a book file and one file CHn.TXT for each chapter.
#include <string>
#include <vector>

#include "../book/TempFiles.h"

struct ChapterSpec {
  std::string name;
  std::string text;  // the chapter file's bytes
  bool show = true;
  bool utf8 = false;  // a chapter of UTF-8 text
};

// The book file text for Chapters, whose files are CHn.TXT beside it.
inline std::string BookText(const std::vector<ChapterSpec>& chapters) {
  std::string s = "[Book]\r\nTitle=Test\r\nMargins=FALSE\r\n";
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    s += "[" + chapters[i].name + "]\r\nFILE=CH" + std::to_string(i + 1) + ".TXT\r\n";
    if (chapters[i].show) s += "Show=TRUE\r\n";
    if (chapters[i].utf8) s += "Text=UTF-8\r\n";
  }
  return s;
}

// Writes the book Name with Chapters into Dir (relative to Tmp) and gives the book's full path.
inline std::string WriteBook(const TempDir& tmp, const std::vector<ChapterSpec>& chapters,
                             const std::string& dir = "", const std::string& name = "GUIDE.BK") {
  const std::string prefix = dir.empty() ? "" : dir + "/";
  for (std::size_t i = 0; i < chapters.size(); ++i)
    tmp.Write(prefix + "CH" + std::to_string(i + 1) + ".TXT", chapters[i].text);
  return tmp.Write(prefix + name, BookText(chapters));
}
