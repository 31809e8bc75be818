/*
 * Checks how text is wrapped into stored lines, first through WrapText on streams in memory, then
 * through LoadChapter on files in a temporary directory. Expected lines are written out by hand or
 * come from ByteAtATime, a second wrap that serves as the reference. Failures are set up on
 * purpose: a stream that stops at a given byte, heap budgets, files that cannot be opened. The
 * budgets live in inner scopes, so results are compared after the limit is gone. The LoadChapter
 * tests also record reports, which tells an error shown to the user from a load that merely came
 * out short.
 */
#include "book/LoadChapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "WrapReference.h"
#include "book/ChapterSection.h"
#include "dos/AccessFault.h"
#include "dos/Heap.h"
#include "objects/MemoryStream.h"

using namespace book;
using namespace containers;

namespace {

using Lines = std::vector<std::string>;

// Copies the lines out as strings, so the result may outlive the collection. Stored lines carry
// their length in front, so NUL bytes inside a line survive the copy.
Lines Texts(LargeStringCollection& lines) {
  Lines out;
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    out.emplace_back(dos::StrView(static_cast<const unsigned char*>(lines.At(i))));
  }
  return out;
}

// Wraps text held in memory with no limit on the heap. A false result of WrapText fails the
// calling test but the lines stored so far are still returned for comparison.
Lines Wrap(std::uint8_t width, std::string_view text) {
  objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
  auto lines = LargeStringCollection::Init(10, 10);
  EXPECT_TRUE(WrapText(width, s, *lines));
  return Texts(*lines);
}

struct WrapCase {
  // An int, so that a failure message prints the width as a number; a std::uint8_t would be
  // streamed as a character.
  int width;
  std::string text;
  Lines lines;
};

TEST(WrapText, BreaksAtTheLastSpaceOrComma) {
  // A line is cut as soon as it holds width characters, after its last space or comma, or at the
  // width if it has neither. Width 10 on "alpha,beta gamma" fills up with "alpha,beta" and keeps
  // "alpha,"; the rest, "beta gamma", is again 10 long and gives "beta " and "gamma". Leading
  // spaces of a line cut this way are dropped: "     x" at width 5 fills up with blanks and leaves
  // an empty line, then "x".
  const WrapCase cases[] = {
      {10, "The quick brown fox", {"The quick ", "brown fox"}},
      {10, "alpha,beta gamma", {"alpha,", "beta ", "gamma"}},
      {10, "   indented text here", {"", "indented ", "text here"}},
      {5, "abcdefgh", {"abcde", "fgh"}},
      {5, "abcde\r", {"abcde", ""}},
      {5, "abcd \r", {"abcd ", ""}},
      {5, "abc d\r", {"abc ", "d"}},
      {5, "a,,,,bc", {"a,,,,", "bc"}},
      {5, "ab  cdefgh", {"ab  ", "cdefg", "h"}},
      {5, "     x", {"", "x"}},
      {1, "a b", {"a", "", "b"}},
      {3, "  a\r  b", {"", "a", "", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wrap(static_cast<std::uint8_t>(c.width), c.text), c.lines)
        << c.width << " [" << c.text << "]";
  }
}

TEST(WrapText, LineEnds) {
  // CR alone ends a line, and LF is skipped wherever it stands, so "one\ntwo" runs together. Text
  // after the last CR makes a line of its own, but nothing after it makes none: "\r" gives one
  // empty line, "" and "\n\n\n" give no lines. A line that ends before it is full keeps its
  // leading spaces.
  const WrapCase cases[] = {
      {20, "one\r\ntwo\r\n", {"one", "two"}},
      {20, "one\rtwo\r", {"one", "two"}},
      {20, "one\ntwo\n", {"onetwo"}},
      {10, "one two\nthree", {"one ", "twothree"}},
      {20, "a\r\r\rb", {"a", "", "", "b"}},
      {20, "last line", {"last line"}},
      {20, "", {}},
      {20, "\n\n\n", {}},
      {20, "\r", {""}},
      {20, "  kept\r  last", {"  kept", "  last"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wrap(static_cast<std::uint8_t>(c.width), c.text), c.lines) << "[" << c.text << "]";
  }
}

TEST(WrapText, TabIsOneBlank) {
  EXPECT_EQ(Wrap(20, "a\tb\r"), (Lines{"a b"}));
  // The tab counts as one column and is a place to break: "ab cd" fills the width and is cut after
  // the blank. "cdefg" then fills the next line exactly, and no empty line follows because no CR
  // does.
  EXPECT_EQ(Wrap(5, "ab\tcdefg"), (Lines{"ab ", "cdefg"}));
  EXPECT_EQ(Wrap(5, "\t\t\t\t\tx"), (Lines{"", "x"}));
}

TEST(WrapText, ControlBytesAndHighBytesStayUnchanged) {
  // The length is given because the text starts with a NUL, at which a plain C string would end.
  // 0x1A must not end the text either, though DOS programs often take it as the end of a file.
  std::string text("\x00\x01\x1a\x1b\x7f\x80\xe4\xff", 8);
  EXPECT_EQ(Wrap(255, text + "\r" + text), (Lines{text, text}));
}

TEST(WrapText, At255ALineOf254StaysWhole) {
  std::string l254(254, 'a'), l255(255, 'b'), l300(300, 'c');
  EXPECT_EQ(Wrap(255, l254 + "\r"), (Lines{l254}));
  // The 255th character fills the line: it is cut before the line end is seen.
  EXPECT_EQ(Wrap(255, l255 + "\r"), (Lines{l255, ""}));
  // With no space or comma to break at, 300 characters split into 255 and the remaining 45.
  EXPECT_EQ(Wrap(255, l300), (Lines{std::string(255, 'c'), std::string(45, 'c')}));
}

TEST(WrapText, ALongLineWithoutLineEndLosesOnlyLeadingSpaces) {
  std::string text;
  // Every third word is followed by two spaces. A cut between the two puts the second at the start
  // of the next line, where it is dropped.
  for (int i = 0; i < 20000; ++i) text += "word" + std::to_string(i % 13) + (i % 3 ? ", " : "  ");
  Lines lines = Wrap(70, text);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 70u);
    // Only the last line, which no wrap step emitted, may keep a leading space.
    if (i + 1 < lines.size()) {
      EXPECT_NE(lines[i].front(), ' ') << i;
    }
    joined += lines[i];
  }
  // Spaces are taken out of both texts before comparing, since the wrap may drop them; any other
  // byte lost, doubled or moved still shows up.
  auto noSpaces = [](std::string t) {
    std::erase(t, ' ');
    return t;
  };
  EXPECT_EQ(noSpaces(joined), noSpaces(text));
}

TEST(WrapText, MatchesTheByteAtATimeWrapOnRandomText) {
  // Bytes that matter to the wrap, often, and long runs of them, so that every path is taken:
  // line ends inside and outside 16-byte groups, breaks at every position, chunk boundaries.
  const char alphabet[] = "aaaaaaaaaaaaaaaabbbbbbbbbb      ,,,,\t\t\r\r\n\x1a\xff";
  std::uint32_t seed = 1;
  // Gives a number from 0 to n - 1. The unsigned arithmetic wraps modulo 2^32, so each run of the
  // test sees the same texts. The low 8 bits are shifted away because in a generator of this kind
  // they repeat after short cycles.
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 400; ++round) {
    // Rounds 0 to 254 go through every width from 1 to 255 once; later rounds pick one at random.
    unsigned width = round < 255 ? round + 1 : 1 + next(255);
    // Every fiftieth round takes 70000 to 99999 bytes, the others fewer than 3000, which keeps 400
    // rounds quick. The last run appended may carry the text past this size.
    std::size_t size = round % 50 == 0 ? 70000 + next(30000) : next(3000);
    std::string text;
    while (text.size() < size) {
      // The array's closing NUL is left out of the choice.
      char c = alphabet[next(sizeof alphabet - 1)];
      // Runs of one byte give long words, long blank stretches and blank lines.
      text.append(next(8) == 0 ? 1 + next(300) : 1, c);
    }
    ASSERT_EQ(Wrap(static_cast<std::uint8_t>(width), text), ByteAtATime(width, text))
        << "width " << width << " round " << round;
  }
}

// A stream that fails when a read reaches byte Limit, as a disk error would.
class FailingStream : public objects::MemoryStream {
 public:
  FailingStream(std::string_view text, std::int64_t limit)
      : MemoryStream(std::vector<std::uint8_t>(text.begin(), text.end())), limit_(limit) {}
  // Fails as a whole: a read that would cross limit_ delivers none of its bytes, only zeros and
  // the error status. Bytes before the limit can be had only by a read that ends at or before it.
  void Read(void* buffer, std::size_t count) override {
    if (GetPos() + static_cast<std::int64_t>(count) > limit_) {
      Error(objects::stReadError, 0);
      std::memset(buffer, 0, count);
      return;
    }
    MemoryStream::Read(buffer, count);
  }

 private:
  // How many bytes from the start can be read; with 9, offsets 0 to 8 can.
  std::int64_t limit_;
};

TEST(WrapText, AReadErrorKeepsWhatWasReadBefore) {
  std::string text = "first\rsecond\rthird";
  FailingStream s(text, 9);  // fails at the "o" of "second"
  auto lines = LargeStringCollection::Init(10, 10);
  EXPECT_FALSE(WrapText(20, s, *lines));
  // "sec" had no line end and did not fill the width, yet it is kept as the last line.
  EXPECT_EQ(Texts(*lines), (Lines{"first", "sec"}));
}

TEST(WrapText, LinesBeyondTheMemoryAreDropped) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\r";
  std::size_t before = dos::HeapUsed();
  {
    auto lines = LargeStringCollection::Init(10, 10);
    objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
    {
      // Set up only after the collection and the stream exist, so that the shortage strikes inside
      // WrapText.
      dos::HeapBudget budget(6000);
      // The file is still read to its end: the stream reports no error.
      bool cutShort = false;
      // The result tells of read errors alone; lines dropped for lack of memory are told through
      // cutShort.
      EXPECT_TRUE(WrapText(20, s, *lines, &cutShort));
      EXPECT_TRUE(cutShort);
    }
    EXPECT_EQ(s.GetPos(), static_cast<std::int64_t>(text.size()));
    Lines got = Texts(*lines);
    // Guards the loop below: with no lines stored it would pass without checking anything.
    ASSERT_GT(got.size(), 10u);
    ASSERT_LT(got.size(), 2000u);
    // What was stored is the start of the text, in order and whole.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], "line " + std::to_string(i));
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

TEST(WrapText, ManyLinesCrossBlockBoundaries) {
  std::string text;
  const int n = LargeStringCollection::SlotsPerBlock * 2 + 5;
  for (int i = 0; i < n; ++i) text += std::to_string(i) + "\r";
  auto lines = LargeStringCollection::Init(10, 10);
  objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(WrapText(255, s, *lines));
  ASSERT_EQ(lines->Count(), n);
  // No spare slots are left once the text is wrapped, although the collection grew on the way.
  EXPECT_EQ(lines->Limit(), n);
  // These indices are written out and do not follow SlotsPerBlock; if that constant changes, they
  // must be chosen anew to stay next to the block boundaries.
  for (int i : {0, 16379, 16380, 32760, n - 1}) {
    EXPECT_EQ(dos::StrView(static_cast<const unsigned char*>(lines->At(i))), std::to_string(i));
  }
}

// A chapter of a few megabytes: its lines span more than one text region, lie end to end
// within each, and all go back to the heap with the collection.
TEST(WrapText, AChapterLargerThanOneRegion) {
  std::string text;
  for (int i = 0; text.size() < 3u * 1024 * 1024; ++i) {
    text += "line " + std::to_string(i) + " with some words, and more words\r\n";
  }
  const std::size_t before = dos::HeapUsed();
  {
    auto lines = LargeStringCollection::Init(10, 10);
    objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(WrapText(30, s, *lines));
    EXPECT_GE(lines->Text().Regions(), 2u);
    EXPECT_EQ(Texts(*lines), ByteAtATime(30, text));
    std::int32_t breaks = 0;
    for (std::int32_t i = 1; i < lines->Count(); ++i) {
      auto* prev = static_cast<const unsigned char*>(lines->At(i - 1));
      // prev[0] is the length byte, so prev + 1 + prev[0] is the address right after the previous
      // line. A line that starts elsewhere begins a new region: three regions make two breaks.
      if (static_cast<const unsigned char*>(lines->At(i)) != prev + 1 + prev[0]) ++breaks;
    }
    EXPECT_EQ(static_cast<std::size_t>(breaks), lines->Text().Regions() - 1);
    // Beyond the text, only the collection's slots and the rounding of the last region.
    EXPECT_LT(dos::HeapUsed() - before, text.size() + lines->Count() * 9 + 4096);
  }
  EXPECT_EQ(dos::HeapUsed(), before);
}

class LoadChapterTest : public ::testing::Test {
 protected:
  // Builds a section that holds nothing but its FILE entry. release() hands the item over to the
  // section.
  std::unique_ptr<ChapterSection> Chapter(std::string_view file) {
    auto section = ChapterSection::Init("Chapter");
    std::string line = "FILE=" + std::string(file);
    EXPECT_TRUE(section->Insert(SettingsItem::Init(line).release()));
    return section;
  }
  TempDir dir;
  RecordReports recorder;
};

TEST_F(LoadChapterTest, ReadsTheFileNamedByFile) {
  dir.Write("chapters/intro.txt", "The quick brown fox\r\n");
  CurrentDir cd(dir.Path());
  // Names are looked up as DOS would: either slash, any case, relative to the current directory.
  for (const char* name : {"CHAPTERS\\INTRO.TXT", "chapters/intro.txt", "Chapters/Intro.Txt"}) {
    auto chapter = Chapter(name);
    EXPECT_TRUE(LoadChapter(10, *chapter, nullptr, recorder)) << name;
    EXPECT_EQ(Texts(chapter->Lines()), (Lines{"The quick ", "brown fox"})) << name;
  }
  auto chapter = Chapter(dir.Path() + "/CHAPTERS/INTRO.TXT");
  EXPECT_TRUE(LoadChapter(10, *chapter, nullptr, recorder));
  EXPECT_EQ(chapter->Lines().Count(), 2);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(LoadChapterTest, LoadingTwiceGivesTheSameLines) {
  auto chapter = Chapter(dir.Write("c.txt", "a\rb\rc\r"));
  ASSERT_TRUE(LoadChapter(10, *chapter, nullptr, recorder));
  ASSERT_TRUE(LoadChapter(10, *chapter, nullptr, recorder));
  // The second load replaces the lines; had it added to them, there would be six.
  EXPECT_EQ(Texts(chapter->Lines()), (Lines{"a", "b", "c"}));
}

TEST_F(LoadChapterTest, WidthZeroLoadsNothing) {
  auto chapter = Chapter(dir.Write("c.txt", "a\rb\r"));
  ASSERT_TRUE(LoadChapter(10, *chapter, nullptr, recorder));
  // The lines of the load before are gone as well, so a failed load leaves no stale text, and no
  // report is made.
  EXPECT_FALSE(LoadChapter(0, *chapter, nullptr, recorder));
  EXPECT_EQ(chapter->Lines().Count(), 0);
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(LoadChapterTest, FilesThatCannotBeOpenedAreReported) {
  // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a load that
  // did so would hang the test instead of failing it.
  std::string fifo = dir.Path() + "/fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  dir.Write("sub/x.txt", "x");
  std::unique_ptr<ChapterSection> cases[] = {
      Chapter(dir.Path() + "/missing.txt"), Chapter(dir.Path() + "/sub"),        Chapter(fifo),
      Chapter(dir.Path() + "/nodir/x.txt"), ChapterSection::Init("No FILE key"),
  };
  for (auto& chapter : cases) {
    recorder.reports.clear();
    EXPECT_FALSE(LoadChapter(70, *chapter, nullptr, recorder));
    EXPECT_EQ(chapter->Lines().Count(), 0);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].kind, ReportKind::ErrorCancel);
    EXPECT_EQ(recorder.reports[0].text, "Error opening chapter file.");
  }
}

TEST_F(LoadChapterTest, UnreadableFileIsReported) {
  std::string path = dir.Write("locked.txt", "text\r");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  dos::AccessFault unreadable(path, dos::Access::Read);  // root reads every file otherwise
  auto chapter = Chapter(path);
  EXPECT_FALSE(LoadChapter(70, *chapter, nullptr, recorder));
  EXPECT_EQ(recorder.reports.size(), 1u);
}

TEST_F(LoadChapterTest, LackOfMemoryCutsShortAndIsNotReported) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\r";
  auto chapter = Chapter(dir.Write("long.txt", text));
  // Starts as true, so that the check below shows the load clearing it.
  bool cutShort = true;
  ASSERT_TRUE(LoadChapter(70, *chapter, &cutShort, recorder));
  EXPECT_FALSE(cutShort);
  const int whole = chapter->Lines().Count();
  // No room for the stream buffer: no lines, and no open error either. Then budgets that let
  // the buffer and some of the lines be had.
  for (std::size_t budget : {0u, 10000u, 36000u, 45000u}) {
    recorder.reports.clear();
    bool read;
    {
      dos::HeapBudget b(budget);
      read = LoadChapter(70, *chapter, &cutShort, recorder);
    }
    EXPECT_TRUE(cutShort) << budget;
    EXPECT_LT(chapter->Lines().Count(), whole) << budget;
    // Only 36000 and 45000 have room for the 32768-byte buffer. Below that the load returns false,
    // yet still as a shortage of memory and not as an open error.
    EXPECT_EQ(read, budget > 32768) << budget;
    EXPECT_TRUE(recorder.reports.empty()) << budget;
  }
  // A missing file is still reported, and is not cut short.
  auto missing = Chapter(dir.Path() + "/missing.txt");
  EXPECT_FALSE(LoadChapter(70, *missing, &cutShort, recorder));
  // The loop left cutShort true, so this shows that a failed open resets it.
  EXPECT_FALSE(cutShort);
  EXPECT_EQ(recorder.reports.size(), 1u);
}

TEST_F(LoadChapterTest, AHundredMegabyteLineWithoutLineEnd) {
  std::string path = dir.Path() + "/huge.txt";
  const std::int64_t size = 100LL * 1024 * 1024;
  {
    // A sparse file: 100 MB of zero bytes, which are text like any other byte.
    dir.Write("huge.txt", "");
    // Extends the empty file without writing data, so the test needs hardly any disk space.
    ASSERT_EQ(truncate(path.c_str(), size), 0);
  }
  auto chapter = Chapter(path);
  EXPECT_TRUE(LoadChapter(255, *chapter, nullptr, recorder));
  LargeStringCollection& lines = chapter->Lines();
  // Rounded up: 104857600 bytes make 411206 full lines of 255 and a last one of 70.
  EXPECT_EQ(lines.Count(), (size + 254) / 255);
  EXPECT_EQ(dos::StrView(static_cast<const unsigned char*>(lines.At(0))), std::string(255, '\0'));
  EXPECT_EQ(dos::StrView(static_cast<const unsigned char*>(lines.At(lines.Count() - 1))).size(),
            static_cast<std::size_t>(size % 255));
}

}  // namespace
