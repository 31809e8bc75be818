/*
 * These tests write small text files into a scratch directory, load them and check what the loaded
 * object answers. Nearly every test follows the same path: a TempDir gives the place, the text is
 * written there byte for byte, Init builds the object or gives none, and the lookups are compared
 * with the expected text, number or flag. A refused load shows as an empty pointer, so the tests
 * assert the pointer before they use it. Single lines are also parsed directly, without a file, to
 * pin down how values convert. Some tests compare the heap use before and after a refused load to
 * show that nothing stays behind.
 */
#include "book/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempFiles.h"
#include "dos/AccessFault.h"
#include "dos/Heap.h"

using namespace book;

namespace {

using Names = std::vector<std::string>;

// The file name is fixed, so a second call with the same directory overwrites the first text.
// Tests that need two files at once take a second TempDir.
std::unique_ptr<SettingsFile> LoadText(const TempDir& dir, std::string_view text) {
  return SettingsFile::Init(dir.Write("t.ini", text));
}

Names SectionNames(const SettingsFile& f) {
  Names names;
  for (int i = 0; i < f.Count(); ++i) names.emplace_back(f.Section(i)->Name());
  return names;
}

TEST(SettingsFile, ReadsSectionsAndItemsInFileOrder) {
  TempDir dir;
  // The first "=" splits an item, so "Caption = A = B" has the key "Caption" and the value "A =
  // B". Spaces around names, keys and values are dropped. A "]" without a "[" leaves the line an
  // item, as "End=x]y" shows.
  auto f = LoadText(dir,
                    "; comment\r\n\r\n[Book]\r\nMargins=TRUE\r\n  MarginLeft = 5 \r\n"
                    "[ Chapter 1 ]\r\nFILE=ch1.txt\r\nCaption = A = B\r\nEnd=x]y\r\n");
  ASSERT_TRUE(f);
  EXPECT_EQ(SectionNames(*f), (Names{"Book", "Chapter 1"}));
  const SettingsSection* ch = f->Section(1);
  ASSERT_EQ(ch->Count(), 3);
  EXPECT_EQ(ch->Item(1)->Key(), "Caption");
  EXPECT_EQ(ch->Item(1)->GetValue(), "A = B");
  EXPECT_EQ(f->ReadString("Chapter 1", "End"), "x]y");
  EXPECT_EQ(f->ReadByte("Book", "MarginLeft"), 5);
  EXPECT_TRUE(f->ReadBool("Book", "Margins"));
}

// A "[" anywhere makes the line a header, even after a "=". The name is the whole line without the
// "[" and one "]", then trimmed: "Note=Part [2] of 3" gives "Note=Part 2 of 3", and "[book]]"
// keeps its second "]". A missing "]" is accepted.
TEST(SettingsFile, HeaderRule) {
  struct Case {
    const char* text;
    Names names;
  } cases[] = {
      {"   [Book]\r", {"Book"}},
      {"  [Book]  \r", {"Book"}},
      {"[Book\r", {"Book"}},
      {"[book]]\r", {"book]"}},
      {"[Intro]\rNote=Part [2] of 3\rKey=1\r", {"Intro", "Note=Part 2 of 3"}},
      {"Note=A [B] C\r", {"Note=A B C"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto f = LoadText(dir, c.text);
    ASSERT_TRUE(f) << c.text;
    EXPECT_EQ(SectionNames(*f), c.names) << c.text;
  }
}

// One malformed line refuses the whole file, even when good sections and items were read before
// it.
TEST(SettingsFile, MalformedFilesGiveNoObject) {
  const char* cases[] = {
      "Key=1\r[Book]\r",            // item before the first header
      "[ ]\r",                      // empty name
      "[]\r",                       // empty name
      "[Book]\r=5\r",               // empty key
      "[Book]\rJustAWord\r",        // no "="
      "[Book]\rA=1\r  = x\r[B]\r",  // empty key after trimming
      "[Book]\r\t=1\r[Book\rX\r",   // the tab is a key; the word is not an item
      "\x01\x02\xff\xfe\r\n\x80garbage\r",
  };
  for (const char* text : cases) {
    TempDir dir;
    // Taken after the directory is made, so the difference measures the load alone.
    std::size_t before = dos::HeapUsed();
    EXPECT_FALSE(LoadText(dir, text)) << text;
    EXPECT_EQ(dos::HeapUsed(), before) << text;
  }
}

// Having no section is not an error. A leading ";" wins over the "[" in ";x=[y]", and a Ctrl+Z as
// the first byte hides the header behind it.
TEST(SettingsFile, FilesWithoutSectionsLoadEmpty) {
  for (const char* text : {"", "; only a comment\r\n\r\n   \r\n;x=[y]\r\n", "\x1a[Book\rjunk"}) {
    TempDir dir;
    auto f = LoadText(dir, text);
    ASSERT_TRUE(f) << text;
    EXPECT_EQ(f->Count(), 0);
  }
}

TEST(SettingsFile, LineEnds) {
  TempDir dir;
  // CR alone ends a line as CR LF does; a lone LF is a character of the line; Ctrl+Z ends it all.
  auto f = LoadText(dir, "[A]\rK1=1\r\nK2=two\nK3=3\r\x1aK4=4\r[B]\r");
  ASSERT_TRUE(f);
  EXPECT_EQ(SectionNames(*f), (Names{"A"}));
  EXPECT_EQ(f->ReadString("A", "K1"), "1");
  EXPECT_EQ(f->ReadString("A", "K2"), "two\nK3=3");
  // K3 is no key of its own because the lone LF before it made it part of K2's value.
  EXPECT_EQ(f->Section(0)->IndexOfKey("K3"), -1);
}

TEST(SettingsFile, LongLinesAreCutAt255) {
  TempDir dir;
  std::string value(300, 'v');
  // The "[" beyond character 255 is never read, so the line stays an item.
  std::string text = "[A]\rK=" + value + "[x]\rNext=1\r";
  auto f = LoadText(dir, text);
  ASSERT_TRUE(f);
  // The cut counts the whole line: 255 characters less the 2 of "K=" leave 253.
  EXPECT_EQ(f->ReadString("A", "K"), std::string(253, 'v'));
  // The cut-off rest is skipped up to its CR. Read as a line of its own, it would bring in the
  // "[x]" header.
  EXPECT_EQ(f->ReadString("A", "Next"), "1");
  EXPECT_EQ(f->Count(), 1);
}

TEST(SettingsFile, TabsAreNotTrimmed) {
  TempDir dir;
  auto f = LoadText(dir, "[A]\r\tKey=\tv\t \r");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Section(0)->Item(0)->Key(), "\tKey");
  // Trimming stops at the last tab, so only the space after it goes.
  EXPECT_EQ(f->ReadString("A", "\tKey"), "\tv\t");
}

TEST(SettingsFile, LookupsIgnoreLetterCaseAndFindTheFirst) {
  TempDir dir;
  auto f =
      LoadText(dir, "[Other]\rX=0\r[Book]\rMarginLeft=7\rmarginleft=9\r[BOOK]\rMarginLeft=8\r");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Count(), 3);
  EXPECT_EQ(f->IndexOfSection("book"), 1);
  EXPECT_EQ(f->FindSection("bOoK"), f->Section(1));
  // Both repeats are passed over: 9 is a later key in the same section, and 8 stands in a later
  // section of the same name.
  EXPECT_EQ(f->ReadByte("book", "marginleft"), 7);
  EXPECT_EQ(f->IndexOfSection("Missing"), -1);
  EXPECT_EQ(f->FindSection("Missing"), nullptr);
  // The caller's text is not trimmed.
  EXPECT_EQ(f->IndexOfSection(" Book"), -1);
  // A missing section or key reads as the empty string, false or 0, so a caller who must tell it
  // from a stored value has to use the index lookups.
  EXPECT_EQ(f->ReadString("Missing", "X"), "");
  EXPECT_FALSE(f->ReadBool("Missing", "X"));
  EXPECT_EQ(f->ReadByte("Other", "Missing"), 0);
  // Only a..z fold: bytes above 127 must match exactly.
  TempDir dir2;
  auto g = LoadText(dir2, "[\xe4x]\rK=1\r");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->IndexOfSection("\xe4X"), 0);
  // 0xE4 and 0xC4 differ by 0x20, just as "a" and "A" do, so folding by that bit alone would match
  // them.
  EXPECT_EQ(g->IndexOfSection("\xc4X"), -1);
}

TEST(SettingsItem, EmptyValue) {
  auto item = SettingsItem::Init("Key=");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetValue(), "");
  EXPECT_EQ(item->AsByte(), 0);
  EXPECT_FALSE(item->AsBool());
}

// The key is trimmed before it is tested for being empty, which is why "   =x" fails. An empty
// value is no reason to refuse.
TEST(SettingsItem, RefusesLinesWithoutKey) {
  for (const char* line : {"=5", "JustAWord", "", "   =x"})
    EXPECT_FALSE(SettingsItem::Init(line)) << line;
}

TEST(SettingsItem, AsBool) {
  struct Case {
    const char* value;
    bool result;
  } cases[] = {{"t", true},    {"True", true},   {"ON", true},    {"on", true},
               {"TRUE", true}, {"Yes", false},   {"1", false},    {"OFF", false},
               {"", false},    {"TRUE!", false}, {"Tr ue", false}};
  for (const auto& c : cases) {
    auto item = SettingsItem::Init(std::string("K=") + c.value);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AsBool(), c.result) << c.value;
  }
}

// An optional sign comes first, then an optional "$" for hexadecimal: "+$10" is 16, but "$-1" is
// refused. Refused text and values outside 0 to 255 give 0, the same as a stored "0". The long run
// of nines would give 255 if it were reduced modulo 256.
TEST(SettingsItem, AsByte) {
  struct Case {
    const char* value;
    int result;
  } cases[] = {
      {"12", 12},
      {"$1F", 31},
      {"$1f", 31},
      {"12a", 0},
      {"", 0},
      {"0", 0},
      {"255", 255},
      {"256", 0},
      {"+7", 7},
      {"-7", 0},
      {"-0", 0},
      {"$FF", 255},
      {"$100", 0},
      {"$", 0},
      {"+", 0},
      {"1 2", 0},
      {"x", 0},
      {"$G", 0},
      {"99999999999999999999", 0},
      {"0012", 12},
      {"+$10", 16},
      {"$-1", 0},
      {"1.5", 0},
  };
  for (const auto& c : cases) {
    auto item = SettingsItem::Init(std::string("K=") + c.value);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AsByte(), c.result) << c.value;
  }
}

TEST(SettingsFile, FilesThatCannotBeReadGiveNoObject) {
  TempDir dir;
  EXPECT_FALSE(SettingsFile::Init(""));
  EXPECT_FALSE(SettingsFile::Init(dir.Path() + "/missing.bk"));
  EXPECT_FALSE(SettingsFile::Init(dir.Path()));
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // the load has to refuse it without waiting.
  std::string fifo = dir.Path() + "/fifo.bk";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(SettingsFile::Init(fifo));
}

TEST(SettingsFile, UnreadableFileGivesNoObject) {
  TempDir dir;
  std::string path = dir.Write("locked.bk", "[Book]\r");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  dos::AccessFault unreadable(path, dos::Access::Read);  // root reads every file otherwise
  EXPECT_FALSE(SettingsFile::Init(path));
}

TEST(SettingsFile, FindsNamesWhateverTheirLetterCase) {
  TempDir dir;
  dir.Write("Sub/Book.Bk", "[Book]\rA=1\r");
  auto f = SettingsFile::Init(dir.Path() + "/SUB/BOOK.BK");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ReadByte("Book", "A"), 1);
}

TEST(SettingsFile, KeepsAtMost79CharactersOfItsName) {
  TempDir dir;
  std::string name = dir.Path() + "/";
  // Keeps the subtraction below from wrapping round and leaves room for at least ten padding
  // characters.
  ASSERT_LT(name.size(), 70u);
  name += std::string(79 - name.size(), 'n');
  dir.Write(name.substr(dir.Path().size() + 1), "[Book]\r");
  // The characters after the 79th are cut before the file is opened, so this longer name reaches
  // the file written above.
  auto f = SettingsFile::Init(name + "-and-more");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FileName(), name);
}

TEST(SettingsFile, LowMemoryGivesNoObjectAndLeavesNothing) {
  TempDir dir;
  std::string text = "[Book]\r";
  for (int i = 0; i < 50; ++i) text += "Key" + std::to_string(i) + "=value\r";
  std::string path = dir.Write("big.bk", text);
  std::size_t before = dos::HeapUsed();
  // Each budget ends with its pass of the loop, and the load after the loop succeeds on the same
  // file, so the refusals came from the memory limit.
  for (std::size_t budget : {0u, 100u, 4096u, 4200u, 5000u}) {
    dos::HeapBudget b(budget);
    EXPECT_FALSE(SettingsFile::Init(path)) << budget;
  }
  EXPECT_EQ(dos::HeapUsed(), before);
  EXPECT_TRUE(SettingsFile::Init(path));
}

TEST(SettingsFile, MoreThan16380SectionsGiveNoObject) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 16381; ++i) text += "[S" + std::to_string(i) + "]\r";
  EXPECT_FALSE(SettingsFile::Init(dir.Write("many.bk", text)));
  // Drops the last header, "[S16380]", which leaves S0 to S16379, exactly 16380 sections.
  text.erase(text.rfind('['));
  auto f = SettingsFile::Init(dir.Write("most.bk", text));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Count(), 16380);
}

}  // namespace
