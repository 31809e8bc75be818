#include "book/ParallelLoad.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Compressed.h"
#include "TempFiles.h"
#include "book/BookFile.h"
#include "book/ChapterSection.h"
#include "book/LoadChapter.h"
#include "book/TextPlace.h"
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

// UTF-8 text where a piece could start badly: a byte-order mark's bytes right after a line end
// (text there, skipped only at the start of a file), CR LF pairs, marks after a line end.
std::string Utf8EdgeText(std::size_t bytes) {
  static const char* const bits[] = {"\n\xEF\xBB\xBFword ", "x\r\n",
                                     "\r\ne\xCC\x81 ",      "\n\xCC\x81mark ",
                                     "long, longer words ", "\t\r"};
  std::string text;
  for (unsigned i = 0; text.size() < bytes; ++i) text += bits[(i * 7 + i / 5) % 6];
  return text;
}

// Sets the parallel load's test hooks for a scope.
class Hooks {
 public:
  explicit Hooks(const ParallelLoadTestHooks& hooks) { SetParallelLoadTestHooks(hooks); }
  ~Hooks() { SetParallelLoadTestHooks({}); }
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;
};

// The books the tests load: a book file, and two folders of text without a book file.
constexpr const char* BookFileName = "P.BK";
// Plain text read by its host path: held small files, a long chapter, awkward places to start a
// piece, one long line that no line end cuts.
constexpr const char* PlainFolder = "F";
// Text read whole, as one piece: Markdown, compressed text on the disk and held, a damaged file,
// beside a plain file.
constexpr const char* WholeFolder = "Z";
constexpr std::uint8_t FolderWidth = 40;

class ParallelLoadTest : public ::testing::Test {
 protected:
  // A book of eleven chapters: small and large (more than one text region), DOS and UTF-8, two
  // whose files are missing, UTF-8 text with awkward places to start a piece, and DOS text that
  // starts with no line end at all and goes on in lines that a lone LF does not end. Beside it
  // the folders PlainFolder and WholeFolder.
  void SetUp() override {
    dir.Write("F/README", SampleText(3000, 20, true));
    dir.Write("F/big.txt", SampleText(5'000'000, 21, true));
    dir.Write("F/edge.txt", Utf8EdgeText(400'000));
    std::string line;
    while (line.size() < 300'000) line += "word, ";
    dir.Write("F/line.txt", line);
    dir.Write("F/small.txt", SampleText(9000, 22, true));
    std::string markdown;
    for (int k = 0; k < 200; ++k) markdown += "# Part\n\nSome *text* with a [link](#part).\n\n";
    dir.Write("Z/README.md", markdown);
    dir.Write("Z/changes.gz", Gzipped(SampleText(400'000, 23, true)));
    const std::string cut = Gzipped(SampleText(100'000, 24, true));
    dir.Write("Z/cut.gz", cut.substr(0, cut.size() / 2));
    dir.Write("Z/held.gz", Gzipped(SampleText(2000, 25, true)));
    dir.Write("Z/notes.txt", SampleText(100'000, 26, true));

    std::string bk = "[Book]\r\nMargins=True\r\nMarginLeft=0\r\nMarginRight=40\r\n";
    for (int i = 1; i <= 11; ++i) {
      const bool utf8 = i % 3 == 0 || i == 10;
      const std::string file = "C" + std::to_string(i) + ".TXT";
      bk += "[Chapter " + std::to_string(i) + "]\r\nFILE=" + file + "\r\n";
      if (utf8) bk += "Text=UTF-8\r\n";
      if (i == 4 || i == 7) continue;
      if (i == 10) {
        dir.Write(file, Utf8EdgeText(400'000));
      } else if (i == 11) {
        std::string text(150'000, 'w');
        for (int k = 0; text.size() < 450'000; ++k) text += k % 7 ? "runs on\n" : "ends\r";
        dir.Write(file, text);
      } else {
        const std::size_t bytes = i == 2 || i == 6 ? 5'000'000 : 1000 * static_cast<std::size_t>(i);
        dir.Write(file, SampleText(bytes, static_cast<unsigned>(i), utf8));
      }
    }
    dir.Write("P.BK", bk);
  }

  // The book at Name (BookFileName or a folder) opened as the viewer opens it.
  std::unique_ptr<BookFile> Open(const std::string& name, RecordReports& reports) const {
    if (name.ends_with(".BK")) return BookFile::Init(name, reports);
    return BookFile::InitFromText(dir.Path() + "/" + name, FolderWidth, reports);
  }

  // The book loaded one chapter after the other, as a heap budget makes it.
  std::unique_ptr<BookFile> LoadInTurn(const std::string& name, RecordReports& reports) const {
    dos::HeapBudget budget(std::size_t{1} << 32);
    return Open(name, reports);
  }

  static std::vector<ChapterSection*> ChaptersOf(const BookFile& book) {
    std::vector<ChapterSection*> chapters;
    for (int i = 1; i < book.Count(); ++i) chapters.push_back(book.Chapter(i));
    return chapters;
  }

  TempDir dir;
};

// The chapters come out as they do loaded one after the other (which a heap budget makes the
// book do), their faults reported in the chapters' order.
TEST_F(ParallelLoadTest, LoadsAsOneAfterTheOther) {
  CurrentDir cd(dir.Path());
  for (const std::string name : {BookFileName, PlainFolder, WholeFolder}) {
    SCOPED_TRACE(name);
    RecordReports inTurn;
    const std::unique_ptr<BookFile> oneByOne = LoadInTurn(name, inTurn);
    ASSERT_TRUE(oneByOne);
    RecordReports atOnce;
    auto book = Open(name, atOnce);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Count(), oneByOne->Count());
    for (int i = 1; i < book->Count(); ++i) {
      EXPECT_EQ(LinesOf(*book->Chapter(i)), LinesOf(*oneByOne->Chapter(i))) << "chapter " << i;
      EXPECT_EQ(book->Chapter(i)->Doc().Widest(), oneByOne->Chapter(i)->Doc().Widest());
      EXPECT_EQ(book->Chapter(i)->Damaged(), oneByOne->Chapter(i)->Damaged());
    }
    if (name != WholeFolder) {
      EXPECT_GT(book->Chapter(2)->Lines().Text().Regions(), 1u);
    }
    EXPECT_EQ(ReportTexts(atOnce), ReportTexts(inTurn));
    if (name == BookFileName) {
      EXPECT_EQ(ReportTexts(atOnce),
                (std::vector<std::string>{ChapterOpenError, ChapterOpenError}));
    } else if (name == WholeFolder) {
      EXPECT_EQ(ReportTexts(atOnce), (std::vector<std::string>{DamagedText("cut.gz")}));
    }
    EXPECT_FALSE(book->ChaptersCutShort());

    // The same chapters through the parallel load itself, which takes all of them: the held
    // text was taken by the first load, so the folders' files are read from the disk now.
    std::vector<ChapterSection*> chapters = ChaptersOf(*book);
    const std::uint8_t width = name == BookFileName ? book->WrapWidth() : FolderWidth;
    RecordReports again;
    EXPECT_EQ(LoadInParallel(chapters, width, again), chapters.size());
    for (int i = 1; i < book->Count(); ++i) {
      EXPECT_EQ(LinesOf(*book->Chapter(i)), LinesOf(*oneByOne->Chapter(i))) << "chapter " << i;
    }
    EXPECT_EQ(ReportTexts(again),
              name == BookFileName ? ReportTexts(inTurn) : std::vector<std::string>{});
  }
}

// Under a heap budget the loads must fail in a known order: the parallel load leaves them all
// to the caller, and so it does for no width.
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
  EXPECT_EQ(LoadInParallel(chapters, 0, recorder), 0u);
  EXPECT_EQ(book->Chapter(1)->Lines().Count(), before);
  EXPECT_TRUE(recorder.reports.empty());
}

// Long chapters cut into pieces, each wrapped on its own and joined in order, give the lines of
// the chapter wrapped in one go, wherever the pieces start.
TEST_F(ParallelLoadTest, ChaptersInPiecesLoadAsWhole) {
  CurrentDir cd(dir.Path());
  for (const std::string name : {BookFileName, PlainFolder, WholeFolder}) {
    RecordReports inTurn;
    const std::unique_ptr<BookFile> oneByOne = LoadInTurn(name, inTurn);
    ASSERT_TRUE(oneByOne);
    for (const std::int64_t pieceBytes : {std::int64_t{4096}, std::int64_t{65536}}) {
      SCOPED_TRACE(name + " " + std::to_string(pieceBytes));
      const Hooks hooks({.pieceBytes = pieceBytes});
      RecordReports atOnce;
      const std::unique_ptr<BookFile> book = Open(name, atOnce);
      ASSERT_TRUE(book);
      for (int i = 1; i < book->Count(); ++i) {
        EXPECT_EQ(LinesOf(*book->Chapter(i)), LinesOf(*oneByOne->Chapter(i))) << "chapter " << i;
      }
      EXPECT_EQ(ReportTexts(atOnce), ReportTexts(inTurn));
      EXPECT_FALSE(book->ChaptersCutShort());
      // A single long chapter loads in pieces too, as a window's new width loads it again.
      std::vector<ChapterSection*> chapters = ChaptersOf(*book);
      const std::uint8_t width = name == BookFileName ? book->WrapWidth() : FolderWidth;
      EXPECT_FALSE(LoadChapters(std::span(chapters).subspan(1, 1), width, atOnce));
      EXPECT_EQ(LinesOf(*book->Chapter(2)), LinesOf(*oneByOne->Chapter(2)));
    }
  }
}

// A chapter that runs short of memory in the parallel load ends it there: that chapter and every
// later one are left without lines to be loaded one at a time, and the book that comes out is
// the book loaded one after the other, with the same reports.
TEST_F(ParallelLoadTest, AChapterThatRunsShortIsLoadedAgainInTurn) {
  CurrentDir cd(dir.Path());
  const struct {
    std::string name;
    int shortChapter;
  } cases[] = {{BookFileName, 0},  {BookFileName, 1}, {BookFileName, 4}, {BookFileName, 5},
               {BookFileName, 10}, {PlainFolder, 0},  {PlainFolder, 1},  {PlainFolder, 4},
               {WholeFolder, 1},   {WholeFolder, 2},  {WholeFolder, 3}};
  for (const auto& [name, shortChapter] : cases) {
    SCOPED_TRACE(name + " " + std::to_string(shortChapter));
    RecordReports inTurn;
    const std::unique_ptr<BookFile> oneByOne = LoadInTurn(name, inTurn);
    ASSERT_TRUE(oneByOne);
    const std::vector<ChapterSection*> expected = ChaptersOf(*oneByOne);
    const Hooks hooks({.shortChapter = shortChapter, .pieceBytes = 65536, .always = true});
    RecordReports atOnce;
    const std::unique_ptr<BookFile> book = Open(name, atOnce);
    ASSERT_TRUE(book);
    for (int i = 1; i < book->Count(); ++i) {
      EXPECT_EQ(LinesOf(*book->Chapter(i)), LinesOf(*oneByOne->Chapter(i))) << "chapter " << i;
    }
    EXPECT_EQ(ReportTexts(atOnce), ReportTexts(inTurn));
    EXPECT_FALSE(book->ChaptersCutShort());

    // The parallel load alone: what it leaves, and what it reports.
    const std::vector<ChapterSection*> chapters = ChaptersOf(*book);
    const std::uint8_t width = name == BookFileName ? book->WrapWidth() : FolderWidth;
    RecordReports partly;
    ASSERT_EQ(LoadInParallel(chapters, width, partly), static_cast<std::size_t>(shortChapter));
    std::size_t openErrors = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
      if (i < static_cast<std::size_t>(shortChapter)) {
        EXPECT_EQ(LinesOf(*chapters[i]), LinesOf(*expected[i])) << "chapter " << i + 1;
        openErrors += name == BookFileName && (i == 3 || i == 6) ? 1 : 0;
      } else {
        EXPECT_EQ(chapters[i]->Lines().Count(), 0) << "chapter " << i + 1;
      }
    }
    EXPECT_EQ(partly.reports.size(), openErrors);
  }
}

// A window's new width keeps places of the text. Where the chapter was wrapped in stretches,
// each place is found from the start of its stretch: the lines found are those found from the
// chapter's start, at places on both sides of the stretches' starts too. A load in turn keeps
// no stretches; a load that runs short keeps the places' line numbers.
TEST_F(ParallelLoadTest, WrappedAgainPlacesStayWhereTheyWere) {
  CurrentDir cd(dir.Path());
  const Hooks hooks({.pieceBytes = 65536});
  RecordReports reports;
  const std::unique_ptr<BookFile> book = Open(PlainFolder, reports);
  ASSERT_TRUE(book);
  int inStretches = 0;
  for (int i = 1; i < book->Count(); ++i) {
    ChapterSection& chapter = *book->Chapter(i);
    if (chapter.Stretches().size() < 2) continue;
    ++inStretches;
    // Each chapter sets the hooks again: the last scope of the one before took them away.
    const Hooks again({.pieceBytes = 65536});
    for (const std::uint8_t width : {60, 25, 100, 40}) {
      SCOPED_TRACE(std::to_string(i) + " at " + std::to_string(width));
      containers::LargeStringCollection& lines = chapter.Lines();
      std::vector<LinePlace> places = {{0, 0}, {lines.Count() / 2, 7}, {lines.Count() - 1, 255}};
      const std::span<const ChapterSection::Stretch> stretches = chapter.Stretches();
      for (std::size_t k = 1; k < stretches.size(); k += stretches.size() / 5 + 1) {
        const std::int32_t line = stretches[k].line;
        places.insert(places.end(), {{line, 0}, {line - 1, 3}, {line + 1, 5}});
      }
      std::vector<TextPlace> fromStart;
      for (const LinePlace& at : places) fromStart.push_back(PlaceOf(lines, at.line, at.byte));
      EXPECT_FALSE(WrapChapterAgain(chapter, width, places));
      EXPECT_GE(chapter.Stretches().size(), 2u);
      for (std::size_t k = 0; k < places.size(); ++k) {
        const LinePlace expected = LineOf(lines, fromStart[k]);
        EXPECT_EQ(places[k].line, expected.line) << "place " << k;
        EXPECT_EQ(places[k].byte, expected.byte) << "place " << k;
      }
    }
    {
      dos::HeapBudget budget(std::size_t{1} << 32);
      EXPECT_FALSE(WrapChapterAgain(chapter, 50));
      EXPECT_TRUE(chapter.Stretches().empty());
    }
    EXPECT_FALSE(WrapChapterAgain(chapter, 70));
    ASSERT_GE(chapter.Stretches().size(), 2u);
    const Hooks shortOne({.shortChapter = 0, .pieceBytes = 65536});
    LinePlace kept[] = {{chapter.Lines().Count() / 3, 2}};
    const std::int32_t line = kept[0].line;
    (void)WrapChapterAgain(chapter, 45, kept);
    EXPECT_EQ(kept[0].line, std::min(line, chapter.Lines().Count() - 1));
  }
  EXPECT_GE(inStretches, 2);
}

// A UTF-8 chapter's file is named in code page 437, as the load one at a time names it: a name
// that code page 437 cannot hold names no file, whatever is on the disk, and one that it holds
// is looked up as that load looks it up (how the host spells it depends on the locale).
TEST_F(ParallelLoadTest, NamesFilesAsTheLoadInTurnDoes) {
  CurrentDir cd(dir.Path());
  dir.Write("\u65E5\u672C.TXT", "no file for code page 437\n");
  dir.Write("\u00E9t\u00E9.TXT", "summer\n");
  dir.Write("N.BK",
            "[Book]\r\nText=UTF-8\r\n[One]\r\nFILE=\u65E5\u672C.TXT\r\n"
            "[Two]\r\nFILE=\u00E9t\u00E9.TXT\r\n");
  RecordReports inTurn;
  const std::unique_ptr<BookFile> oneByOne = LoadInTurn("N.BK", inTurn);
  ASSERT_TRUE(oneByOne);
  const Hooks hooks({.always = true});
  RecordReports atOnce;
  const std::unique_ptr<BookFile> book = Open("N.BK", atOnce);
  ASSERT_TRUE(book);
  EXPECT_EQ(LinesOf(*book->Chapter(1)), LinesOf(*oneByOne->Chapter(1)));
  EXPECT_EQ(LinesOf(*book->Chapter(2)), LinesOf(*oneByOne->Chapter(2)));
  EXPECT_EQ(ReportTexts(atOnce), ReportTexts(inTurn));
  EXPECT_TRUE(LinesOf(*book->Chapter(1)).empty());
  ASSERT_FALSE(atOnce.reports.empty());
  EXPECT_EQ(atOnce.reports.front().text, ChapterOpenError);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(VELOMAR_HEAP_CHECKED)
// A child process that makes the book under an address-space limit, and the pipe it tells its
// outcome through.
struct ChildUnderLimit {
  pid_t pid = -1;
  int fd = -1;
};

// Starts a child that makes the book under an address-space limit and tells what it made of it
// (OutcomeOf). The two loads compared start from the same memory, their children made one
// after the other before either outcome is read: the room a child's host allocator finds free
// at a tight limit depends on what the parent held when it was made.
ChildUnderLimit StartUnderLimit(
    const std::function<std::unique_ptr<BookFile>(RecordReports&)>& open, std::size_t extraBytes,
    bool inTurn) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // A shortage of the host allocator ends the child as it ends the viewer.
    if (!dos::HoldHostReserve(128 * 1024, [] { _exit(3); })) _exit(4);
    struct rlimit limit {};
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1) _exit(5);
    std::fclose(statm);
    limit.rlim_cur = limit.rlim_max =
        pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extraBytes;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(6);
    const std::size_t leftBefore = *dos::AddressSpaceLeft();
    RecordReports reports;
    std::unique_ptr<BookFile> book;
    if (inTurn) {
      dos::HeapBudget budget(std::size_t{1} << 40);
      book = open(reports);
    } else {
      book = open(reports);
    }
    std::string outcome = book ? (book->ChaptersCutShort() ? "cut short" : "whole") : "no book";
    for (int i = 1; book && i < book->Count(); ++i) {
      std::uint64_t digest = 1469598103934665603ull;
      containers::LargeStringCollection& lines = book->Chapter(i)->Lines();
      for (std::int32_t k = 0; k < lines.Count(); ++k) {
        for (const char c : dos::StrView(static_cast<const unsigned char*>(lines.At(k)))) {
          digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        digest = (digest ^ 0x100) * 1099511628211ull;
      }
      outcome += " " + std::to_string(lines.Count()) + ":" + std::to_string(digest % 100000);
    }
    outcome += " reports " + std::to_string(reports.reports.size());
    book.reset();
    // What the load mapped is given back, up to what the host allocator keeps at hand.
    const std::size_t leftAfter = *dos::AddressSpaceLeft();
    outcome += leftAfter + (std::size_t{2} << 20) >= leftBefore ? " given back" : " kept";
    (void)!write(fds[1], outcome.data(), outcome.size());
    _exit(0);
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return {};
  }
  return {child, fds[0]};
}

// What the child made of the book: whether it ended for lack of memory, and otherwise every
// chapter's lines (a digest of them), whether the book was cut short, the reports, and whether
// the address space went back when the book was destroyed.
std::string OutcomeOf(const ChildUnderLimit& child) {
  if (child.pid < 0) return "no child";
  std::string outcome;
  char buffer[512];
  for (ssize_t n; (n = read(child.fd, buffer, sizeof buffer)) > 0;) outcome.append(buffer, n);
  close(child.fd);
  int status = 0;
  waitpid(child.pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    outcome += " ended with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return outcome;
}

// Under an address-space limit (ulimit -v) the load gives what the load one after the other
// gives at the same limit, from too little for the first chapter to room for the whole book,
// and either way the address space goes back with the book.
TEST_F(ParallelLoadTest, UnderAnAddressSpaceLimitLoadsAsInTurn) {
  CurrentDir cd(dir.Path());
  for (const std::string name : {BookFileName, PlainFolder, WholeFolder}) {
    const auto open = [&](RecordReports& reports) { return Open(name, reports); };
    bool someCut = false;
    bool someWhole = false;
    for (const std::size_t megabytes : {3u, 6u, 9u, 12u, 16u, 24u, 48u, 4096u}) {
      SCOPED_TRACE(name + " " + std::to_string(megabytes));
      const ChildUnderLimit first = StartUnderLimit(open, std::size_t{megabytes} << 20, true);
      const ChildUnderLimit second = StartUnderLimit(open, std::size_t{megabytes} << 20, false);
      const std::string inTurn = OutcomeOf(first);
      const std::string atOnce = OutcomeOf(second);
      EXPECT_EQ(atOnce, inTurn);
      EXPECT_NE(atOnce.find("given back"), std::string::npos) << atOnce;
      someCut = someCut || atOnce.starts_with("cut short");
      someWhole = someWhole || atOnce.starts_with("whole");
    }
    // The folder of text read whole is small: whole at every limit here.
    if (name != WholeFolder) {
      EXPECT_TRUE(someCut);
    }
    EXPECT_TRUE(someWhole);
  }
}
#endif

}  // namespace
