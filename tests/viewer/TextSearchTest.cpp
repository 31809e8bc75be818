/*
 * Checks text search at three levels: a pattern against one string, a search over a range of lines
 * in one chapter, and a search that runs on through a whole book. The pattern tests need no files,
 * while the book tests write or open a real book and search its stored lines. FindInBook takes
 * section and line by reference as a cursor: a hit leaves them on the found line, and the caller
 * adds one to line before it searches on.
 */
#include "viewer/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../book/TempFiles.h"
#include "book/TextUtils.h"

using namespace book;
using namespace viewer;

namespace {

// The name becomes part of the test's name, so it must be unique and hold just letters, digits or
// underscores.
struct PatternCase {
  const char* name;
  std::string text;
  std::string line;
  bool found;
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, FindsTheTextInALine) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(SearchPattern(c.text).FoundIn(c.line), c.found);
}

// The near misses test where a scan resumes. In "abcabcabxabcabd" five characters of "abcabd"
// match at 0 and again at 3, and the full match starts at 9. In "AAAAAAAB" the match for "aab"
// starts at 5, so a scan that skips past a partial match would lose it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    ::testing::Values(PatternCase{"LowerFindsUpper", "fox", "THE QUICK BROWN FOX", true},
                      PatternCase{"UpperFindsLower", "FOX", "the quick brown fox", true},
                      PatternCase{"MixedFindsMixed", "bRoWn", "The Brown fox", true},
                      PatternCase{"AtTheStart", "the", "The end", true},
                      PatternCase{"AtTheEnd", "end", "The END", true},
                      PatternCase{"TheWholeLine", "a", "A", true},
                      PatternCase{"LongerThanTheLine", "foxes", "fox", false},
                      PatternCase{"EmptyTextIsNowhere", "", "anything", false},
                      PatternCase{"NearMissesBeforeTheMatch", "abcabd", "abcabcabxabcabd", true},
                      PatternCase{"OnlyNearMisses", "abcabd", "abcabcabxabcab", false},
                      PatternCase{"ByteAbove127SameCase", "\x84", "B\x84r", true},
                      PatternCase{"ByteAbove127OtherCase", "\x84", "B\x8Er", false},
                      PatternCase{"Latin1OtherCase", "\xe4", "B\xc4R", false},
                      // Only a..z fold: the bytes 32 apart around them stay apart.
                      PatternCase{"AtSignIsNoBacktick", "@", "`", false},
                      PatternCase{"BracketIsNoBrace", "[x]", "{X}", false},
                      PatternCase{"ControlBytesMatchThemselves", "\x1a", "end\x1a", true},
                      PatternCase{"RepeatedLetters", "aab", "AAAAAAAB", true}),
    [](const ::testing::TestParamInfo<PatternCase>& param) {
      return std::string(param.param.name);
    });

// Uses UpperCase plus std::string::find as a slow but plain model, and expects the same answer for
// 20000 random pairs.
TEST(SearchPatternTest, AgreesWithUpperCaseAndFindOnRandomLines) {
  // A small alphabet with both cases and a byte above 127 makes near misses common.
  const std::string alphabet = "aAbB \xe4\xc4";
  // The fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 random(7);
  auto make = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    // The text has 1 to 5 characters and is never empty: find reports an empty text at position 0,
    // while SearchPattern finds it nowhere, so the model would not hold.
    std::string text = make(1 + random() % 5);
    // Lines of 0 to 39 characters include some shorter than the text.
    std::string line = make(random() % 40);
    bool expected = UpperCase(line).find(UpperCase(text)) != std::string::npos;
    ASSERT_EQ(SearchPattern(text).FoundIn(line), expected)
        << '"' << text << "\" in \"" << line << '"';
  }
}

// The text is 254 x's and a Y, so the lines ending in y and z differ from each other just in the
// 255th character, which must still be compared.
TEST(SearchPatternTest, TextsOf255Characters) {
  std::string text(254, 'x');
  text += 'Y';
  std::string line(254, 'X');
  EXPECT_TRUE(SearchPattern(text).FoundIn(line + "y"));
  EXPECT_FALSE(SearchPattern(text).FoundIn(line + "z"));
  // Only the first 255 characters of a longer text count.
  EXPECT_TRUE(SearchPattern(text + "more").FoundIn(line + "y"));
}

// A book of four chapters at width 255:
//   1 "One":   "alpha", (empty), "Needle here", "needle, twice needle"
//   2 "Two":   "nothing", "NEEDLE"   (not listed in the Index)
//   3 "Three": "plain"
//   4 "Empty": no lines
class BookSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("BOOK.BK",
              "[Book]\r\n[One]\r\nFILE=one.txt\r\nShow=TRUE\r\n[Two]\r\nFILE=two.txt\r\n"
              "[Three]\r\nFILE=three.txt\r\nShow=TRUE\r\n[Empty]\r\nFILE=empty.txt\r\n");
    dir.Write("one.txt", "alpha\r\n\r\nNeedle here\r\nneedle, twice needle\r\n");
    dir.Write("two.txt", "nothing\r\nNEEDLE");
    dir.Write("three.txt", "plain\r\n");
    dir.Write("empty.txt", "");
    // Init gets a bare file name, so the directory must be made current first.
    CurrentDir cd(dir.Path());
    book = BookFile::Init("BOOK.BK", recorder);
    ASSERT_TRUE(book);
    // Four chapters and the [Book] section, which is section 0; chapters therefore count from 1.
    ASSERT_EQ(book->Count(), 5);
    ASSERT_TRUE(recorder.reports.empty());
  }

  // Members are destroyed in reverse order, so the book goes before the recorder and the
  // directory.
  TempDir dir;
  RecordReports recorder;
  std::unique_ptr<BookFile> book;
};

TEST_F(BookSearchTest, FindInChapterLooksOnlyWithinFirstAndLast) {
  const ChapterSection& one = *book->Chapter(1);
  struct Case {
    std::int32_t first, last;
    bool found;
    std::int32_t line;
  };
  const Case cases[] = {
      {0, 3, true, 2},    // the first line that holds it
      {3, 3, true, 3},    // a range of one line
      {0, 1, false, -7},  // the hits lie behind Last
      {-1, 3, false, -7}, {0, 4, false, -7}, {3, 2, false, -7},
  };
  for (const Case& c : cases) {
    // The odd start value shows that a failed search leaves line untouched.
    std::int32_t line = -7;
    EXPECT_EQ(FindInChapter("needle", one, c.first, c.last, line), c.found)
        << c.first << ".." << c.last;
    EXPECT_EQ(line, c.line) << c.first << ".." << c.last;
  }
  std::int32_t line = -7;
  // A chapter without lines has no valid range; its last line would be -1.
  EXPECT_FALSE(FindInChapter("x", *book->Chapter(4), 0, -1, line));
  EXPECT_FALSE(FindInChapter("", one, 0, 3, line));
}

// The cursor goes from 1/0 to the hit at 1/2, then from 1/3 to 1/3, then from 1/4, past the end of
// chapter 1, to 2/1.
TEST_F(BookSearchTest, FindInBookGoesOnFromTheLineAfterEachHit) {
  std::int16_t section = 1;
  std::int32_t line = 0;
  struct Hit {
    std::int16_t section;
    std::int32_t line;
  };
  // The line that holds the text twice is found once; chapter 2 is searched though the Index
  // does not list it.
  const Hit hits[] = {{1, 2}, {1, 3}, {2, 1}};
  for (const Hit& hit : hits) {
    ASSERT_TRUE(FindInBook("needle", section, line, *book));
    EXPECT_EQ(section, hit.section);
    EXPECT_EQ(line, hit.line);
    ++line;
  }
  EXPECT_FALSE(FindInBook("needle", section, line, *book));
  EXPECT_EQ(section, 5);
  EXPECT_EQ(line, 0);
}

TEST_F(BookSearchTest, FindInBookStartsAtTheGivenSection) {
  std::int16_t section = 3;
  std::int32_t line = 0;
  // "alpha" stands in chapter 1, so this also shows that the search does not wrap round. The
  // failure moves the cursor, hence the reset below.
  EXPECT_FALSE(FindInBook("alpha", section, line, *book));
  section = 2;
  line = 0;
  ASSERT_TRUE(FindInBook("NOTHING", section, line, *book));
  EXPECT_EQ(section, 2);
  EXPECT_EQ(line, 0);
  // A line past the end of a section moves on to the next one.
  section = 1;
  line = 1000;
  ASSERT_TRUE(FindInBook("needle", section, line, *book));
  EXPECT_EQ(section, 2);
  EXPECT_EQ(line, 1);
}

// A start at section 0 or below fails at once and leaves section alone; it is not moved up to
// chapter 1, where "needle" would be found.
TEST_F(BookSearchTest, TheBookSectionIsNeverSearched) {
  std::int16_t section = 0;
  std::int32_t line = 0;
  EXPECT_FALSE(FindInBook("needle", section, line, *book));
  EXPECT_EQ(section, 0);
  section = -3;
  EXPECT_FALSE(FindInBook("needle", section, line, *book));
  EXPECT_EQ(section, -3);
}

TEST(WrappedBookSearchTest, AMatchMustLieWithinOneStoredLine) {
  // The guide is wrapped at width 10: "The quick " / "brown fox" and "alpha," / "beta ".
  RecordReports recorder;
  CurrentDir cd(std::string(VELOMAR_FIXTURES) + "/book/guide");
  auto book = BookFile::Init("GUIDE.BK", recorder);
  ASSERT_TRUE(book);
  // Each text runs across a wrap. The cursor is set afresh for each one because a failed search
  // moves it.
  for (const char* text : {"quick brown", "alpha,beta"}) {
    std::int16_t section = 1;
    std::int32_t line = 0;
    EXPECT_FALSE(FindInBook(text, section, line, *book)) << text;
  }
  std::int16_t section = 1;
  std::int32_t line = 0;
  ASSERT_TRUE(FindInBook("BETA", section, line, *book));
  EXPECT_EQ(section, 2);
  EXPECT_EQ(line, 1);
}

}  // namespace
