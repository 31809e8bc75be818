#include "book/ParallelLoad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "book/BookFile.h"
#include "book/ChapterSection.h"
#include "book/LoadChapter.h"
#include "dos/Heap.h"
#include "dos/ParallelRun.h"

using namespace book;

namespace {

std::vector<std::string> LinesOf(const ChapterSection& chapter) {
  std::vector<std::string> out;
  containers::LargeStringCollection& lines = chapter.Lines();
  for (std::int32_t i = 0; i < lines.Count(); ++i)
    out.emplace_back(dos::StrView(static_cast<const unsigned char*>(lines.At(i))));
  return out;
}

std::vector<std::string> ReportTexts(const RecordReports& recorder) {
  std::vector<std::string> out;
  for (const auto& report : recorder.reports) out.push_back(report.text);
  return out;
}

// Words between spaces, commas and tabs in lines of varied length, in DOS or UTF-8 text.
std::string SampleText(std::size_t bytes, unsigned seed, bool utf8) {
  static const char* const words[] = {"alpha", "be,ta", "gamma\t", "delta", "épée", "日本語"};
  std::string text;
  unsigned state = seed * 2654435761u + 1;
  while (text.size() < bytes) {
    state = state * 1103515245u + 12345u;
    const unsigned pick = (state >> 16) % (utf8 ? 6 : 4);
    text += words[pick];
    text += (state >> 8) % 9 == 0 ? (utf8 ? "\n" : "\r\n") : " ";
  }
  return text;
}

class ParallelLoadTest : public ::testing::Test {
 protected:
  // A book of nine chapters: small and large (more than one text region), DOS and UTF-8, and
  // two whose files are missing.
  void SetUp() override {
    std::string bk = "[Book]\r\nMargins=True\r\nMarginLeft=0\r\nMarginRight=40\r\n";
    for (int i = 1; i <= 9; ++i) {
      const bool utf8 = i % 3 == 0;
      const std::string file = "C" + std::to_string(i) + ".TXT";
      bk += "[Chapter " + std::to_string(i) + "]\r\nFILE=" + file + "\r\n";
      if (utf8) bk += "Text=UTF-8\r\n";
      if (i == 4 || i == 7) continue;
      const std::size_t bytes = i == 2 || i == 6 ? 5'000'000 : 1000 * static_cast<std::size_t>(i);
      dir.Write(file, SampleText(bytes, static_cast<unsigned>(i), utf8));
    }
    dir.Write("P.BK", bk);
  }

  TempDir dir;
};

// The chapters come out as they do loaded one after the other (which a heap budget makes the
// book do), their faults reported in the chapters' order.
TEST_F(ParallelLoadTest, LoadsAsOneAfterTheOther) {
  CurrentDir cd(dir.Path());
  RecordReports inTurn;
  std::unique_ptr<BookFile> oneByOne;
  {
    dos::HeapBudget budget(std::size_t{1} << 32);
    oneByOne = BookFile::Init("P.BK", inTurn);
  }
  ASSERT_TRUE(oneByOne);
  RecordReports atOnce;
  auto book = BookFile::Init("P.BK", atOnce);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->Count(), oneByOne->Count());
  for (int i = 1; i < book->Count(); ++i) {
    EXPECT_EQ(LinesOf(*book->Chapter(i)), LinesOf(*oneByOne->Chapter(i))) << "chapter " << i;
  }
  EXPECT_GT(book->Chapter(2)->Lines().Text().Regions(), 1u);
  EXPECT_EQ(ReportTexts(atOnce), ReportTexts(inTurn));
  EXPECT_EQ(ReportTexts(atOnce), (std::vector<std::string>{ChapterOpenError, ChapterOpenError}));
  EXPECT_FALSE(book->ChaptersCutShort());

  // The same chapters through the parallel load itself, which takes all of them.
  if (dos::UsableProcessors() < 2) GTEST_SKIP() << "one processor: the load runs in turn";
  std::vector<ChapterSection*> chapters;
  for (int i = 1; i < book->Count(); ++i) chapters.push_back(book->Chapter(i));
  RecordReports again;
  EXPECT_EQ(LoadInParallel(chapters, book->WrapWidth(), again), chapters.size());
  for (int i = 1; i < book->Count(); ++i) {
    EXPECT_EQ(LinesOf(*book->Chapter(i)), LinesOf(*oneByOne->Chapter(i))) << "chapter " << i;
  }
  EXPECT_EQ(ReportTexts(again), ReportTexts(inTurn));
}

// Under a heap budget the loads must fail in a known order: the parallel load leaves them all
// to the caller, and so it does for one chapter or no width.
TEST_F(ParallelLoadTest, LeavesTheLoadToTheCallerWhenItMustRunInTurn) {
  CurrentDir cd(dir.Path());
  auto book = BookFile::Init("P.BK");
  ASSERT_TRUE(book);
  std::vector<ChapterSection*> chapters;
  for (int i = 1; i < book->Count(); ++i) chapters.push_back(book->Chapter(i));
  const std::size_t before = book->Chapter(1)->Lines().Count();
  RecordReports recorder;
  {
    dos::HeapBudget budget(std::size_t{1} << 32);
    EXPECT_EQ(LoadInParallel(chapters, book->WrapWidth(), recorder), 0u);
  }
  EXPECT_EQ(LoadInParallel(std::span(chapters).first(1), book->WrapWidth(), recorder), 0u);
  EXPECT_EQ(LoadInParallel(chapters, 0, recorder), 0u);
  EXPECT_EQ(book->Chapter(1)->Lines().Count(), before);
  EXPECT_TRUE(recorder.reports.empty());
}

}  // namespace
