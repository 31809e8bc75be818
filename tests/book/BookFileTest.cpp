/*
 * Tests opening books through BookFile: from a book file with Init, and from plain text with
 * InitFromText. Books come from the guide fixtures or are written into a temporary folder, and the
 * checks compare section counts, names, wrap widths and the wrapped lines that Texts copies out. A
 * recorder passed to Init collects the error reports, so a test can tell a silent failure from a
 * reported one. The memory tests compare dos::HeapUsed before and after, which requires the book
 * to be destroyed before the second reading.
 */
#include "book/BookFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "dos/Heap.h"
#include "dos/HostNames.h"

using namespace book;
using namespace containers;

namespace {

using Lines = std::vector<std::string>;

const std::string kGuide = std::string(VELOMAR_FIXTURES) + "/book/guide";

// Copies the lines into std::string, so the result can outlive the book it came from, as the low
// memory test needs.
Lines Texts(const ChapterSection& chapter) {
  Lines out;
  LargeStringCollection& lines = chapter.Lines();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    out.emplace_back(dos::StrView(static_cast<const unsigned char*>(lines.At(i))));
  }
  return out;
}

class BookFileTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so reports never carry over from one test
  // to the next.
  RecordReports recorder;
};

TEST_F(BookFileTest, LoadsEveryChapterAtTheMarginWidth) {
  CurrentDir cd(kGuide);
  auto book = BookFile::Init("GUIDE.BK", recorder);
  ASSERT_TRUE(book);
  // Section 0 is the book section itself, which has no lines; the two chapters follow it at 1 and
  // 2.
  ASSERT_EQ(book->Count(), 3);
  EXPECT_EQ(book->WrapWidth(), 10);
  EXPECT_EQ(book->Chapter(0)->Lines().Count(), 0);
  EXPECT_EQ(book->Chapter(1)->Name(), "~I~ntro");
  EXPECT_TRUE(book->Chapter(1)->ReadBool("Show"));
  // Wrapped at 10: "The quick " fills the width exactly with its trailing space, so "brown fox"
  // starts the next line.
  EXPECT_EQ(Texts(*book->Chapter(1)),
            (Lines{"The quick ", "brown fox", "", "", "indented ", "text here"}));
  EXPECT_EQ(book->Chapter(2)->Name(), "Terms");
  EXPECT_FALSE(book->Chapter(2)->ReadBool("Show"));
  EXPECT_EQ(Texts(*book->Chapter(2)), (Lines{"alpha,", "beta ", "gamma"}));
  // Keys the viewer does not use are kept with their section.
  EXPECT_EQ(book->ReadString("Book", "PageLength"), "66");
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(BookFileTest, OpensABookGivenAsADosPath) {
  CurrentDir cd(std::string(VELOMAR_FIXTURES) + "/book");
  // Both the backslash and the letter case have to be resolved: the folder is "guide" on the disk,
  // and the other tests open the same book as GUIDE.BK.
  auto book = BookFile::Init("GUIDE\\guide.bk", recorder);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Count(), 3);
}

TEST_F(BookFileTest, TheBookSectionMayComeLast) {
  CurrentDir cd(kGuide);
  auto book = BookFile::Init(kGuide + "/BOOKLAST.BK", recorder);
  ASSERT_TRUE(book);
  // The first section is taken for the book section and is not loaded; the real one is loaded
  // as a chapter, has no FILE and is reported; its margins still count.
  EXPECT_EQ(book->WrapWidth(), 10);
  EXPECT_EQ(book->Chapter(0)->Lines().Count(), 0);
  EXPECT_EQ(book->Chapter(1)->Lines().Count(), 0);
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].text, "Error opening chapter file.");
}

TEST_F(BookFileTest, CrossedMarginsKeepTheTextUnwrapped) {
  CurrentDir cd(kGuide);
  auto book = BookFile::Init("crossed.bk", recorder);
  ASSERT_TRUE(book);
  // 255 is the width expected when no usable margins are given, so the spaces that indent the last
  // line survive too.
  EXPECT_EQ(book->WrapWidth(), 255);
  EXPECT_EQ(Texts(*book->Chapter(1)), (Lines{"The quick brown fox", "", "   indented text here"}));
}

// The width is MarginRight less MarginLeft, with a missing margin counting as 0: $50 less $A is 80
// - 10 = 70, and 9 less 9 is 0, which is kept as a width. Only a negative result, such as 9 - 10,
// falls back to 255, as does a book whose Margins key is off or absent.
TEST_F(BookFileTest, WrapWidth) {
  struct Case {
    const char* book;
    int width;
  } cases[] = {
      {"[Book]\r", 255},
      {"[Book]\rMargins=FALSE\rMarginLeft=5\rMarginRight=15\r", 255},
      {"[BOOK]\rMargins=on\rMarginRight=70\r", 70},
      {"[book]\rMargins=T\rMarginLeft=$A\rMarginRight=$50\r", 70},
      {"[Book]\rMargins=TRUE\r", 0},
      {"[Book]\rMargins=TRUE\rMarginLeft=9\rMarginRight=9\r", 0},
      {"[Book]\rMargins=TRUE\rMarginLeft=10\rMarginRight=9\r", 255},
      {"[Book]\rMargins=TRUE\rMarginLeft=0\rMarginRight=255\r", 255},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto book = BookFile::Init(dir.Write("b.bk", c.book), recorder);
    ASSERT_TRUE(book) << c.book;
    EXPECT_EQ(book->WrapWidth(), c.width) << c.book;
  }
}

TEST_F(BookFileTest, LinesMayEndInCrLfCrOrALoneLf) {
  // Chapter text keeps its own rules: there a lone LF is dropped, and CR ends the line.
  const char* const ends[] = {"\r\n", "\r", "\n"};
  for (const char* end : ends) {
    TempDir dir;
    dir.Write("ch1.txt", "One\r\nTwo\nlines\r");
    const std::string e = end;
    auto book = BookFile::Init(
        dir.Write("b.bk", "[Book]" + e + "Margins=FALSE" + e + "[Intro]" + e +
                              "FILE=" + dir.Path() + "/ch1.txt" + e + "Show=TRUE" + e),
        recorder);
    ASSERT_TRUE(book) << testing::PrintToString(e);
    ASSERT_EQ(book->Count(), 2);
    EXPECT_EQ(book->Chapter(1)->Name(), "Intro");
    EXPECT_TRUE(book->Chapter(1)->ReadBool("Show"));
    EXPECT_EQ(Texts(*book->Chapter(1)), (Lines{"One", "Twolines"}));
  }
  EXPECT_TRUE(recorder.reports.empty());
}

// Margins without values give width 0. Section B names no file, which is reported at other widths,
// as TheBookSectionMayComeLast shows; at width 0 no report is expected even for it.
TEST_F(BookFileTest, WidthZeroLeavesEveryChapterEmptyWithoutReport) {
  TempDir dir;
  dir.Write("a.txt", "text\r");
  auto book = BookFile::Init(
      dir.Write("b.bk", "[Book]\rMargins=TRUE\r[A]\rFILE=" + dir.Path() + "/a.txt\r[B]\r"),
      recorder);
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Chapter(1)->Lines().Count(), 0);
  EXPECT_TRUE(recorder.reports.empty());
}

// A chapter file whose name has letters beyond ASCII (UTF-8 on the disk) is named in code page
// 437 by a DOS book, in UTF-8 by a UTF-8 one, and a folder of text names its chapters in UTF-8.
TEST_F(BookFileTest, ChapterFilesNamedBeyondAscii) {
  // The name coding is a setting of the whole program, so the old value is kept here and put back
  // at the end.
  const dos::NameCoding before = dos::HostNameCoding();
  dos::SetHostNameCoding(dos::NameCoding::Utf8);
  TempDir dir;
  dir.Write("text/\xC3\xBCmlaut.txt", "text\r");
  dir.Write("\xC3\xBCmlaut.txt", "text\r");
  CurrentDir cd(dir.Path());
  // The same letter in two codings: byte 81 is u with diaeresis in code page 437, and C3 BC is
  // that letter in UTF-8. Both books must reach the one file on the disk.
  const std::string books[] = {
      "[Book]\r[A]\rFILE=\x81mlaut.txt\r",
      "[Book]\rText=UTF-8\r[A]\rFILE=\xC3\xBCmlaut.txt\r",
  };
  for (const std::string& text : books) {
    auto book = BookFile::Init(dir.Write("b.bk", text), recorder);
    ASSERT_TRUE(book) << text;
    EXPECT_EQ(Texts(*book->Chapter(1)), (Lines{"text"})) << text;
  }
  auto folder = BookFile::InitFromText("text");
  ASSERT_TRUE(folder);
  ASSERT_EQ(folder->Count(), 2);
  EXPECT_EQ(folder->Chapter(1)->Name(), "\xC3\xBCmlaut");
  EXPECT_EQ(Texts(*folder->Chapter(1)), (Lines{"text"}));
  EXPECT_TRUE(recorder.reports.empty());
  // A UTF-8 name that code page 437 cannot hold names no file.
  auto none = BookFile::Init(dir.Write("c.bk", "[Book]\rText=UTF-8\r[A]\rFILE=\xE6\x97\xA5.txt\r"),
                             recorder);
  // A chapter file that cannot be opened costs a report, not the book.
  ASSERT_TRUE(none);
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].text, "Error opening chapter file.");
  dos::SetHostNameCoding(before);
}

// The file tells the modes apart: a lone LF ends a line in UTF-8 text but is dropped in DOS text,
// giving "onetwo". A chapter's own Text key wins over the book's, even when its value is empty,
// and a value other than UTF-8 in any letter case, such as "UTF8", means DOS.
TEST_F(BookFileTest, TextKeyChoosesUtf8ChapterByChapter) {
  TempDir dir;
  const std::string file = dir.Write("a.txt", "one\ntwo\r\n");
  const Lines utf8 = {"one", "two"};
  const Lines dos = {"onetwo"};
  const struct {
    std::string bookKey;
    std::string chapterKey;  // empty: none
    Lines lines;
  } cases[] = {
      {"Text=UTF-8", "", utf8},
      {"text = utf-8", "", utf8},
      {"", "Text=Utf-8", utf8},
      {"Text=UTF-8", "Text=DOS", dos},
      {"Text=UTF-8", "Text=", dos},
      {"Text=UTF8", "", dos},
      {"", "", dos},
  };
  for (const auto& c : cases) {
    // An empty key leaves a blank line in the book file, which has to be passed over.
    auto book = BookFile::Init(dir.Write(
        "b.bk", "[Book]\r" + c.bookKey + "\r[A]\rFILE=" + file + "\r" + c.chapterKey + "\r"));
    ASSERT_TRUE(book);
    EXPECT_EQ(Texts(*book->Chapter(1)), c.lines) << c.bookKey << " / " << c.chapterKey;
  }
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(BookFileTest, PlainTextOpensAsAUtf8BookWithoutABookFile) {
  TempDir dir;
  dir.Write("docs/b.md", "# Two\nlines\n");
  dir.Write("docs/A.TXT", "Ünïcode\r\n");
  dir.Write("docs/c.notes.text", "");
  dir.Write("docs/other.rst", "yes\n");
  // A folder may carry a text file's name; it is still entered, and its own extension stays in the
  // chapter name.
  dir.Write("docs/folder.txt/inner.txt", "inside\n");
  // The length is given because the bytes begin with a NUL, at which a plain literal would end.
  dir.Write("docs/binary.txt", std::string("\0\1\2", 3));
  const std::string docs = dir.Path() + "/docs";
  // Lists the folder before and after, to show that opening text as a book adds and removes no
  // files there.
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(docs))
      names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();

  CurrentDir cd(docs);
  auto book = BookFile::InitFromText(docs);
  ASSERT_TRUE(book);
  // The book section and five chapters: binary.txt is left out for its content, while the empty
  // c.notes.text stays in because of its extension.
  ASSERT_EQ(book->Count(), 6);
  EXPECT_EQ(book->WrapWidth(), 255);
  // By name without regard to case; a file of a plain-text name is named without its
  // extension; the content decides, not the name.
  const struct {
    const char* name;
    Lines lines;
  } chapters[] = {{"A", {"Ünïcode"}},
                  // Markdown is laid out as a document: the heading without its markup.
                  {"b", {"Two", "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90", "", "lines"}},
                  {"c.notes", {}},
                  {"folder.txt/inner", {"inside"}},
                  {"other.rst", {"yes"}}};
  for (int i = 1; i < 6; ++i) {
    const auto& want = chapters[i - 1];
    EXPECT_EQ(book->Chapter(i)->Name(), want.name);
    EXPECT_TRUE(book->Chapter(i)->Utf8());
    EXPECT_TRUE(book->Chapter(i)->ReadBool("Show"));
    EXPECT_EQ(Texts(*book->Chapter(i)), want.lines) << want.name;
  }

  auto single = BookFile::InitFromText(docs + "/b.md");
  ASSERT_TRUE(single);
  ASSERT_EQ(single->Count(), 2);
  EXPECT_EQ(Texts(*single->Chapter(1)),
            (Lines{"Two", "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90", "", "lines"}));

  EXPECT_TRUE(BookFile::InitFromText(docs + "/other.rst"));
  EXPECT_FALSE(BookFile::InitFromText(docs + "/missing.txt"));
  // An empty folder, or one whose only file is empty and not named as text, holds nothing.
  dir.Write("empty/none.rst", "");
  EXPECT_FALSE(BookFile::InitFromText(dir.Path() + "/empty"));
  EXPECT_EQ(listing(), before);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(BookFileTest, MalformedBooksGiveNoBook) {
  const char* cases[] = {
      "",
      "; nothing\r\n",
      "[Intro]\rFILE=x.txt\r",        // no book section
      "Margins=TRUE\r[Book]\r",       // item before the first header
      "[Book]\r[ ]\r",                // empty section name
      "[Book]\rMargins\r",            // no "="
      "[Book]\r=TRUE\r",              // empty key
      "\xff\xfe\x00\x01[\r\x80\x81",  // garbage
  };
  for (const char* text : cases) {
    TempDir dir;
    // Read anew for each case, so a leak is pinned to the text that caused it.
    std::size_t before = dos::HeapUsed();
    EXPECT_FALSE(BookFile::Init(dir.Write("bad.bk", text), recorder)) << text;
    EXPECT_EQ(dos::HeapUsed(), before);
  }
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(BookFileTest, BinaryGarbageGivesNoBook) {
  TempDir dir;
  std::string bytes;
  unsigned seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned overflow wraps, so the fixed seed gives the same bytes on each run. The top byte is
    // taken because the low bits of such a generator repeat after short cycles.
    seed = seed * 1103515245u + 12345u;
    bytes += static_cast<char>(seed >> 24);
  }
  EXPECT_FALSE(BookFile::Init(dir.Write("noise.bk", bytes), recorder));
}

// A missing file, a folder and an empty name each give no book.
TEST_F(BookFileTest, FilesThatAreNoBook) {
  TempDir dir;
  EXPECT_FALSE(BookFile::Init(dir.Path() + "/missing.bk", recorder));
  EXPECT_FALSE(BookFile::Init(dir.Path(), recorder));
  EXPECT_FALSE(BookFile::Init("", recorder));
}

TEST_F(BookFileTest, LowMemoryGivesNoBookAndLeavesNothing) {
  std::size_t before = dos::HeapUsed();
  CurrentDir cd(kGuide);
  for (std::size_t budget : {0u, 64u, 4096u, 4300u}) {
    dos::HeapBudget b(budget);
    EXPECT_FALSE(BookFile::Init("GUIDE.BK", recorder)) << budget;
  }
  EXPECT_EQ(dos::HeapUsed(), before);
  // The reference copy from a run without a budget, holding chapter 1 at index 0. Its strings are
  // not counted by dos::HeapUsed, which must return to the earlier value while they are still
  // alive.
  std::vector<Lines> whole;
  {
    auto book = BookFile::Init("GUIDE.BK", recorder);
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->ChaptersCutShort());
    for (int i = 1; i < book->Count(); ++i) whole.push_back(Texts(*book->Chapter(i)));
  }
  // Whatever the budget, a book has all its sections or is not made, nothing is left behind,
  // and a chapter that lost lines to the budget is told, never reported as an open error.
  bool sawCutShort = false;
  // Steps of 97 bytes from 0 to 79928 make 825 budgets, so the allocation that fails moves
  // gradually through the loading.
  for (std::size_t budget = 0; budget < 80000; budget += 97) {
    {
      // Declared before the book and so destroyed after it: the book is also freed under the
      // budget.
      dos::HeapBudget b(budget);
      auto book = BookFile::Init("GUIDE.BK", recorder);
      if (book) {
        ASSERT_EQ(book->Count(), 3);
        bool lost = false;
        for (int i = 1; i < book->Count(); ++i) {
          Lines got = Texts(*book->Chapter(i));
          Lines all = whole[static_cast<std::size_t>(i - 1)];
          // Has to stop the test on failure, because std::equal below reads got.size() lines from
          // all without checking its end.
          ASSERT_LE(got.size(), all.size()) << budget;
          // Lines may be lost only from the end: what was loaded must be a prefix of the full
          // chapter.
          EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << budget;
          lost = lost || got.size() < all.size();
        }
        EXPECT_EQ(book->ChaptersCutShort(), lost) << budget;
        sawCutShort = sawCutShort || lost;
      }
    }
    // Checked outside the inner block, once the book and the budget are gone, and also for budgets
    // that gave no book.
    ASSERT_EQ(dos::HeapUsed(), before) << budget;
  }
  // Without this the sweep could pass while never meeting a shortened chapter, leaving that case
  // untested.
  EXPECT_TRUE(sawCutShort);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(BookFileTest, FreesEverythingWhenDestroyed) {
  std::size_t before = dos::HeapUsed();
  {
    CurrentDir cd(kGuide);
    auto book = BookFile::Init("GUIDE.BK", recorder);
    ASSERT_TRUE(book);
    // Shows that the book does use the counted heap; otherwise the equality below would prove
    // nothing.
    EXPECT_GT(dos::HeapUsed(), before);
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

}  // namespace
