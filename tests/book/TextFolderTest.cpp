// Folder books: which files of a documentation folder become chapters, in which order, with
// which text; compressed files decompressed, damaged ones named; and text wrapped again at
// another width keeping its places.
#include "book/TextFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Compressed.h"
#include "TempFiles.h"
#include "book/BookFile.h"
#include "book/DecompressedText.h"
#include "book/LoadChapter.h"
#include "book/TextPlace.h"
#include "book/Utf8Wrap.h"
#include "dos/Heap.h"
#include "objects/MemoryStream.h"

using namespace book;
using namespace containers;

namespace {

using FolderLines = std::vector<std::string>;

// Each line is copied out of the chapter into a string of its own, so the result can still be
// compared after the chapter has been wrapped again.
FolderLines FolderTexts(const ChapterSection& chapter) {
  FolderLines out;
  LargeStringCollection& lines = chapter.Lines();
  for (std::int32_t i = 0; i < lines.Count(); ++i)
    out.emplace_back(dos::StrView(static_cast<const unsigned char*>(lines.At(i))));
  return out;
}

// Starts at 1, leaving entry 0 out, so names[i - 1] belongs to Chapter(i) and a book of one
// chapter has a Count() of 2.
FolderLines ChapterNames(const BookFile& book) {
  FolderLines names;
  for (int i = 1; i < book.Count(); ++i) names.emplace_back(book.Chapter(i)->Name());
  return names;
}

// The numbered lines "line 1" ... "line N", LF-ended.
std::string NumberedText(int n) {
  // Each line carries its own number, so a test can tell from the text alone that lines are
  // missing, doubled or out of order.
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// GoogleTest builds a new fixture for each test, so every test gets its own directory tree and a
// recorder that starts empty. The tree mixes documents that must become chapters with files that
// must not, and the first folder test lists exactly those expected. A file added to doc therefore
// changes that list, and a new chapter may shift the indexes used there.
class TextFolderTest : public ::testing::Test {
 protected:
  // A documentation folder as a package installs it, with the files a folder book leaves out.
  void SetUp() override {
    dir.Write("doc/README", "Read me first.\n");
    dir.Write("doc/changelog.gz", Gzipped("pkg (1.0) unstable\n  * First.\n"));
    dir.Write("doc/NEWS.xz", Xzed("News line\n"));
    dir.Write("doc/TODO.bz2", Bzipped("Todo\n"));
    dir.Write("doc/copyright", "Copyright 2026 Somebody\n");
    // The length is given because the bytes hold NULs: without it the string would end after the
    // first 8 bytes.
    dir.Write("doc/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
    dir.Write("doc/index.html", "<!DOCTYPE html>\n<html><body>page</body></html>\n");
    // The name ends in .gz here and in the next file, and the kind of content shows in the
    // decompressed text.
    dir.Write("doc/page.xhtml.gz", Gzipped("<?xml version=\"1.0\"?>\n<p/>\n"));
    dir.Write("doc/manual.ps.gz", Gzipped("%!PS-Adobe-3.0\n%%Pages: 1\n"));
    dir.Write("doc/.hidden", "hidden\n");
    // An empty file gives no chapter in a folder book, yet opened by itself it makes a book with
    // one chapter.
    dir.Write("doc/empty", "");
    dir.Write("doc/RelNotes/1.0.txt", "First release\n");
    dir.Write("doc/a/b/c/deep.md", "three down\n");
    // One directory further down than deep.md, and this is the file expected to be absent: the two
    // together fix how deep the search goes.
    dir.Write("doc/a/b/c/d/deeper.md", "four down\n");
    // Half of a gzip file: the text before the cut stays, and the file is named.
    const std::string whole = Gzipped(NumberedText(20000));
    // The full path is kept, as the expected report is made from it.
    damaged = dir.Write("doc/broken.gz", whole.substr(0, whole.size() / 2));
    const std::string doc = dir.Path() + "/doc";
    // Neither waits for ever nor goes round and round.
    ASSERT_EQ(mkfifo((doc + "/pipe").c_str(), 0600), 0);
    // Following this link would lead to doc/self/self and so on, each the same folder again. The
    // next link points to itself and cannot be resolved, and the one after it has no target.
    std::filesystem::create_directory_symlink(".", doc + "/self");
    std::filesystem::create_symlink("loop", doc + "/loop");
    std::filesystem::create_symlink("missing", doc + "/dangling");
    // A link to the folder from outside it: unlike the links within doc, the one named as the book
    // itself has to be followed.
    std::filesystem::create_directory_symlink(doc, dir.Path() + "/link");
  }

  TempDir dir;
  std::string damaged;
  RecordReports recorder;
};

TEST_F(TextFolderTest, ADocumentationFolderHoldsItsTextDocuments) {
  // The book is opened through the link, while the path kept in damaged goes through doc; the
  // report text must come out the same for both.
  auto book = BookFile::InitFromText(dir.Path() + "/link", 78, recorder);
  ASSERT_TRUE(book);
  EXPECT_EQ(ChapterNames(*book), (FolderLines{"README", "a/b/c/deep", "broken", "changelog",
                                              "copyright", "NEWS", "RelNotes/1.0", "TODO"}));
  // Index 3 is left out, as the damaged chapter has no exact text to expect; it is checked on its
  // own below.
  const struct {
    int index;
    FolderLines lines;
  } chapters[] = {
      {1, {"Read me first."}},
      {2, {"three down"}},
      {4, {"pkg (1.0) unstable", "  * First."}},
      {5, {"Copyright 2026 Somebody"}},
      {6, {"News line"}},
      {7, {"First release"}},
      {8, {"Todo"}},
  };
  for (const auto& c : chapters) {
    EXPECT_EQ(FolderTexts(*book->Chapter(c.index)), c.lines) << book->Chapter(c.index)->Name();
    EXPECT_TRUE(book->Chapter(c.index)->Utf8());
    EXPECT_TRUE(book->Chapter(c.index)->WrapsToWindow());
  }
  // The damaged file keeps the lines before the cut, whole and in order.
  const FolderLines broken = FolderTexts(*book->Chapter(3));
  // The number of lines that survive depends on the compressor, so only loose bounds are set:
  // clearly some text, and clearly not all 20000 lines.
  ASSERT_GT(broken.size(), 1000u);
  ASSERT_LT(broken.size(), 20000u);
  // The last line is not compared, because the cut may fall inside it and leave only the start of
  // a number.
  for (std::size_t i = 0; i + 1 < broken.size(); ++i)
    ASSERT_EQ(broken[i], "line " + std::to_string(i + 1));
  // Asserted rather than expected, since the lines below read reports[0].
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].text, DamagedText(damaged));
  EXPECT_NE(recorder.reports[0].text.find("'broken.gz'"), std::string::npos);
  // Damage and being cut short are separate states: a broken file must not make the book claim the
  // latter.
  EXPECT_FALSE(book->ChaptersCutShort());
}

// Many folders of many small files, looked through side by side: each file's text is its own,
// whichever folder it lies in and whichever thread read it.
TEST(TextFolderScan, EveryFolderOfManyGivesEachFileItsText) {
  TempDir dir;
  FolderLines names;
  for (int f = 0; f < 20; ++f) {
    for (int n = 0; n < 4; ++n) {
      // Counting from 10 keeps every folder number at two digits, s10 to s29, so sorted order
      // equals the order of creation. From 0, s10 would sort before s2 and names would no longer
      // match the chapters.
      const std::string name = "s" + std::to_string(10 + f) + "/note" + std::to_string(n);
      // The first line names the file and the rest gives 0, 40, 80 or 120 lines, so a text handed
      // to the wrong chapter shows up in its first line.
      dir.Write("many/" + name, "text of " + name + "\n" + NumberedText(n * 40));
      names.push_back(name);
    }
  }
  RecordReports recorder;
  auto book = BookFile::InitFromText(dir.Path() + "/many", 78, recorder);
  ASSERT_TRUE(book);
  ASSERT_EQ(ChapterNames(*book), names);
  for (int i = 1; i < book->Count(); ++i) {
    const std::string& name = names[static_cast<std::size_t>(i - 1)];
    const FolderLines lines = FolderTexts(*book->Chapter(i));
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines.front(), "text of " + name);
    // The last digit of the name gives back n: s12/note3 must have 1 + 3 * 40 = 121 lines.
    EXPECT_EQ(lines.size(), 1u + (name.back() - '0') * 40u) << name;
  }
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(TextFolderTest, AnyTextFileOpensAsABookOfOneChapter) {
  const std::string doc = dir.Path() + "/doc/";
  // A null name means that no book may result. The pipe has no writer, so a plain blocking open
  // for reading would hang the test instead of failing it.
  const struct {
    const char* file;
    const char* name;  // the chapter's name; null: no book
  } cases[] = {
      {"README", "README"},    {"changelog.gz", "changelog"},
      {"NEWS.xz", "NEWS"},     {"copyright", "copyright"},
      {"empty", "empty"},      {"logo.png", nullptr},
      {"index.html", nullptr}, {"pipe", nullptr},
      {"loop", nullptr},       {"missing", nullptr},
  };
  for (const auto& c : cases) {
    auto book = BookFile::InitFromText(doc + c.file, 78, recorder);
    if (!c.name) {
      EXPECT_FALSE(book) << c.file;
      continue;
    }
    ASSERT_TRUE(book) << c.file;
    EXPECT_EQ(ChapterNames(*book), FolderLines{c.name});
  }
  // One recorder serves all the cases, so this also requires that refused files are refused
  // without a report.
  EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(TextFolderTest, ChaptersWrapAtTheWidthGivenAndAgainAtAnother) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  // Each paragraph is a single source line of 270 bytes, so the short lines found below can only
  // come from wrapping. The longest word has 6 letters and fits either width.
  dir.Write("long/notes.md", words + "\n\n" + words + "\n");
  auto book = BookFile::InitFromText(dir.Path() + "/long", 30, recorder);
  ASSERT_TRUE(book);
  ChapterSection& chapter = *book->Chapter(1);
  EXPECT_EQ(chapter.WrapWidth(), 30);
  for (const std::string& line : FolderTexts(chapter)) EXPECT_LE(line.size(), 30u);
  // Wraps the same chapter object again, which replaces its lines; chapter stays a valid reference
  // throughout.
  ASSERT_TRUE(LoadChapter(50, chapter));
  EXPECT_EQ(chapter.WrapWidth(), 50);
  const FolderLines wide = FolderTexts(chapter);
  EXPECT_EQ(wide[0].substr(0, 12), "word0 word1 ");
  for (const std::string& line : wide) EXPECT_LE(line.size(), 50u);
  // At least one line must be longer than the old width, or lines left over from the wrap at 30
  // would pass the check for 50 as well.
  EXPECT_GT(std::count_if(wide.begin(), wide.end(), [](auto& l) { return l.size() > 30; }), 0);
}

// Wraps Text at Width into Lines.
void WrapAt(const std::string& text, std::uint8_t width, LargeStringCollection& lines) {
  (void)lines.FreeAll();
  // The collection is reused from width to width, hence the emptying above. A failed ASSERT
  // returns from this helper only, and the caller goes on.
  objects::MemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(WrapUtf8Text(width, s, lines));
}

TEST(TextPlaceTest, EveryLineStartKeepsItsTextAtAnyOtherWidth) {
  std::string text;
  for (int p = 0; p < 6; ++p) {
    // Every word names its paragraph and position, so a place that lands on the wrong word is seen
    // in the comparison.
    for (int w = 0; w < 25; ++w) text += "p" + std::to_string(p) + "w" + std::to_string(w) + " ";
    text += p % 2 ? "\n\n\n" : "\n\n";  // one or two empty lines between paragraphs
  }
  auto from = LargeStringCollection::Init(10, 10);
  auto to = LargeStringCollection::Init(10, 10);
  for (std::uint8_t a : {20, 37, 80}) {
    // At 13 a line holds two or three words at most, while at 255 a whole paragraph of 140 bytes
    // fits on one line, so places are carried both to narrower and to much wider lines.
    for (std::uint8_t b : {13, 21, 60, 255}) {
      WrapAt(text, a, *from);
      WrapAt(text, b, *to);
      ASSERT_GT(from->Count(), 10);
      for (std::int32_t line = 0; line < from->Count(); ++line) {
        const std::string_view old = dos::StrView(static_cast<unsigned char*>(from->At(line)));
        const LinePlace at = LineOf(*to, PlaceOf(*from, line, 0));
        const std::string_view now = dos::StrView(static_cast<unsigned char*>(to->At(at.line)));
        const std::string where = std::to_string(a) + " -> " + std::to_string(b) + ", line " +
                                  std::to_string(line) + " '" + std::string(old) + "'";
        if (old.empty()) {
          // An empty line maps to the same empty line: as many text lines and empty lines
          // before it.
          EXPECT_TRUE(now.empty()) << where;
          EXPECT_EQ(PlaceOf(*to, at.line, 0).blank, PlaceOf(*from, line, 0).blank) << where;
          continue;
        }
        // The first word of the old line is on the new line, at the byte given.
        const std::string first(old.substr(0, old.find(' ')));
        // When the old line is a single word, find gives npos and substr takes the whole line.
        EXPECT_EQ(now.substr(at.byte, first.size()), first) << where;
      }
    }
  }
}

TEST(TextPlaceTest, PlacesInALongChapterAreFoundAsInAShortOne) {
  // Enough lines for the counting to be shared among threads, paragraphs of varied length.
  std::string text;
  for (int p = 0; p < 9000; ++p) {
    // Paragraphs have 3 to 19 words, and one in five is followed by an empty line.
    for (int w = 0; w < 3 + p % 17; ++w)
      text += "q" + std::to_string(p) + "." + std::to_string(w) + " ";
    text += p % 5 ? "\n" : "\n\n";
  }
  auto from = LargeStringCollection::Init(10, 10);
  auto to = LargeStringCollection::Init(10, 10);
  WrapAt(text, 12, *from);
  WrapAt(text, 41, *to);
  // Keeps the test meaningful: with a shorter text or a greater width the long case would no
  // longer be reached.
  ASSERT_GT(from->Count(), 1 << 16);
  // Comparing every line would be slow, so about one in a thousand is taken; 997 shares no factor
  // with the cycles of 17 and 5 above, so the samples fall on varied paragraphs.
  for (std::int32_t line = 0; line < from->Count(); line += 997) {
    const std::string_view old = dos::StrView(static_cast<unsigned char*>(from->At(line)));
    const LinePlace at = LineOf(*to, PlaceOf(*from, line, 0));
    const std::string_view now = dos::StrView(static_cast<unsigned char*>(to->At(at.line)));
    if (old.empty()) {
      EXPECT_TRUE(now.empty()) << line;
      continue;
    }
    const std::string first(old.substr(0, old.find(' ')));
    EXPECT_EQ(now.substr(at.byte, first.size()), first) << line;
  }
  // The end of the text is the end of the last line.
  const LinePlace end = LineOf(*to, PlaceOf(*from, from->Count() - 1, 255));
  // No line wrapped at 12 has 255 bytes of this ASCII text, so the byte asked for lies past the
  // end and must be held to it.
  EXPECT_EQ(end.line, to->Count() - 1);
}

TEST(DecompressedTextTest, ExpandingBeyondMemoryKeepsWhatFitted) {
  // 32 MB of text from about 32 KB of gzip: far beyond the budget.
  std::string line(63, 'a');
  line += '\n';
  std::string text;
  // 2^19 lines of 64 bytes make 33,554,432 bytes.
  for (int i = 0; i < 1 << 19; ++i) text += line;
  const std::string bomb = Gzipped(text);
  text.clear();
  objects::MemoryStream source(std::vector<std::uint8_t>(bomb.begin(), bomb.end()));
  // Has to exist before Init, as it is the decompression that must run into the 8 MB limit.
  dos::HeapBudget budget(8 << 20);
  std::unique_ptr<DecompressedText> out = DecompressedText::Init(source, Compression::Gzip);
  // Running out of room counts as cut short and not as damage, because the compressed data itself
  // is whole.
  EXPECT_TRUE(out->CutShort());
  EXPECT_FALSE(out->Damaged());
  EXPECT_GT(out->Text().size(), 1u << 20);
  EXPECT_LT(out->Text().size(), 8u << 20);
  EXPECT_EQ(out->Text().substr(0, 64), line);
}

TEST(DecompressedTextTest, EveryKindGivesTheWholeTextOverManyBlocksAndMembers) {
  // Letters of no pattern, so that the compressed data spans many input blocks, then lines
  // alike, so that the text outgrows its first room several times.
  std::string text;
  std::uint32_t seed = 1;
  for (int i = 0; i < 300'000; ++i) {
    // Unsigned arithmetic wraps, which the generator relies on, and the fixed seed gives the same
    // letters in every run. The upper bits are used because the low bits of such a generator
    // repeat quickly. The first step gives 1103527590, whose upper half is 16838, and 16838 % 26 =
    // 16 makes the letter q.
    seed = seed * 1103515245 + 12345;
    text += static_cast<char>('a' + (seed >> 16) % 26);
  }
  for (int i = 0; i < 40'000; ++i) text += "the same line again and again\n";
  // The text has 1,500,000 bytes, so the first half holds all the random letters and 15,000 of the
  // equal lines.
  const std::string half = text.substr(0, text.size() / 2);
  const std::string rest = text.substr(text.size() / 2);
  const struct {
    const char* what;
    std::string data;
    Compression kind;
  } cases[] = {
      {"gzip", Gzipped(text), Compression::Gzip},
      {"xz", Xzed(text), Compression::Xz},
      {"bzip2", Bzipped(text), Compression::Bzip2},
      {"gzip members", Gzipped(half) + Gzipped(rest), Compression::Gzip},
      {"xz streams", Xzed(half) + Xzed(rest), Compression::Xz},
      {"bzip2 streams", Bzipped(half) + Bzipped(rest), Compression::Bzip2},
  };
  for (const auto& c : cases) {
    // SIZE_MAX stands for no limit, while 70,000 ends within the random letters and, in the
    // two-part cases, before the first part is over. Stopping at a limit the caller asked for sets
    // neither flag.
    for (const std::size_t limit : {std::size_t{SIZE_MAX}, std::size_t{70'000}}) {
      objects::MemoryStream source(std::vector<std::uint8_t>(c.data.begin(), c.data.end()));
      std::unique_ptr<DecompressedText> out = DecompressedText::Init(source, c.kind, limit);
      EXPECT_FALSE(out->Damaged()) << c.what << " " << limit;
      EXPECT_FALSE(out->CutShort()) << c.what << " " << limit;
      // Compared inside EXPECT_TRUE so that a failure prints the case and limit rather than
      // megabytes of text.
      EXPECT_TRUE(out->Text() == std::string_view(text).substr(0, limit)) << c.what << " " << limit;
    }
  }
}

// Drops the end of the data, so that a stream stops before its closing part.
std::string Half(const std::string& data) {
  return data.substr(0, data.size() / 2);
}

TEST(DecompressedTextTest, DamagedOrForeignDataKeepsTheTextBefore) {
  const std::string text = NumberedText(3000);
  // The last two strings need explicit handling: the xz one has a length because of its NUL, and
  // its first byte stands in a literal of its own, as the 7 after it would otherwise be read as
  // part of the hex escape.
  const struct {
    const char* what;
    std::string data;
    Compression kind;
  } cases[] = {
      {"gzip cut", Half(Gzipped(text)), Compression::Gzip},
      {"xz cut", Half(Xzed(text)), Compression::Xz},
      {"bzip2 cut", Half(Bzipped(text)), Compression::Bzip2},
      {"gzip header only", std::string("\x1f\x8b", 2), Compression::Gzip},
      {"xz of garbage",
       std::string("\xfd"
                   "7zXZ\0garbage",
                   12),
       Compression::Xz},
  };
  for (const auto& c : cases) {
    objects::MemoryStream source(std::vector<std::uint8_t>(c.data.begin(), c.data.end()));
    std::unique_ptr<DecompressedText> out = DecompressedText::Init(source, c.kind);
    EXPECT_TRUE(out->Damaged()) << c.what;
    EXPECT_FALSE(out->CutShort()) << c.what;
    // How much text survives is left open; whatever there is must be an exact beginning of the
    // original, and none at all also passes.
    EXPECT_EQ(out->Text(), std::string_view(text).substr(0, out->Text().size())) << c.what;
  }
  // Two gzip members are one text, as zcat reads them.
  const std::string two = Gzipped("one\n") + Gzipped("two\n");
  objects::MemoryStream source(std::vector<std::uint8_t>(two.begin(), two.end()));
  std::unique_ptr<DecompressedText> out = DecompressedText::Init(source, Compression::Gzip);
  EXPECT_FALSE(out->Damaged());
  EXPECT_EQ(out->Text(), "one\ntwo\n");
}

TEST(TextSnifferTest, TextIsToldFromItsContent) {
  // The NUL string needs its length of 10 to reach past the NUL, and the Latin-1 literal is split
  // because the e would continue the hex escape. One NUL is enough to refuse a text, while escape
  // sequences, tabs and form feeds are accepted.
  const struct {
    std::string head;
    bool text;
  } cases[] = {
      {"plain ASCII\n", true},
      {"UTF-8: Grüße, 日本語\n", true},
      {"Latin-1: Gr\xfc\xdf"
       "e\n",
       true},
      {std::string("a NUL\0byte", 10), false},
      {std::string(100, '\x01'), false},
      {"\x1b[1mbold\x1b[0m and a\tform feed\f\n", true},
      {"", true},
      // A character cut at the end of the block is no fault of the text.
      {"ends in \xe6\x97", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTextContent(c.head), c.text) << c.head;
  // A byte order mark, white space and letter case before or in the opening tag make no
  // difference, but the tag has to come first: further on in a line of text it does not count.
  EXPECT_TRUE(IsHtmlContent("\xEF\xBB\xBF  <!doctype HTML>"));
  EXPECT_TRUE(IsHtmlContent("\n<HTML lang=en>"));
  EXPECT_FALSE(IsHtmlContent("# <html> in a Markdown title"));
  // Despite its name the function also answers true for PostScript, which agrees with manual.ps.gz
  // being left out of the folder book.
  EXPECT_TRUE(IsHtmlContent("%!PS-Adobe-3.0\n%%Title: manual"));
  EXPECT_EQ(WithoutCompressionExtension("changelog.Debian.gz"), "changelog.Debian");
  // A name that is nothing but the extension is kept, so the result is not empty.
  EXPECT_EQ(WithoutCompressionExtension(".gz"), ".gz");
  // Only known endings are removed, first .gz and then .txt; the .0 that remains is part of the
  // name, just as .Debian is below.
  EXPECT_EQ(ChapterNameOf("2.39.0.txt.gz"), "2.39.0");
  EXPECT_EQ(ChapterNameOf("README.Debian"), "README.Debian");
}

}  // namespace
