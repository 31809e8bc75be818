/*
 * Checks DOS-style directory searches and the wildcard matcher. The fixture builds a small host
 * directory, and its Find helper turns a FindFirst/FindNext loop into a list that the table test
 * compares for names and order alike. Sizes, attributes and error codes are read straight from the
 * calls, while MatchWildcard is tested on plain strings without any files.
 */
#include "dos/FindFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempDir.h"
#include "dos/Directory.h"
#include "dos/DosError.h"

namespace {

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("INSTALL.LZH", "12345");
    dir.Write("readme.txt", "");
    dir.Write("Notes", "n");
    dir.Write(".hidden", "h");
    dir.Write("sub/inner.txt", "i");
    // A named pipe is neither a regular file nor a directory; the table expects it to stay out
    // even with faAnyFile.
    ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  }

  // The names FindFirst/FindNext give for Pattern below the directory.
  std::vector<std::string> Find(const std::string& pattern, std::uint8_t attr) {
    std::vector<std::string> names;
    dos::SearchRec rec;
    // Any result but deOk ends the loop, so a failed search and an empty one both give an empty
    // list.
    for (int r = dos::FindFirst(dir.Path(pattern), attr, rec); r == dos::deOk;
         r = dos::FindNext(rec)) {
      names.push_back(rec.Name);
    }
    return names;
  }

  dostest::TempDir dir;
};

TEST_F(FindFileTest, WildcardsAndAttributesSelectTheNames) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    std::uint8_t attr;
    Names expected;
  };
  // The attribute adds kinds of entry to the plain files: faDirectory gives the three files and
  // sub as well. *.* also takes names without a dot, such as Notes.
  const std::vector<Case> cases = {
      {"*.*", 0, {"INSTALL.LZH", "Notes", "readme.txt"}},
      {"*", 0, {"INSTALL.LZH", "Notes", "readme.txt"}},
      {"*.*", dos::faDirectory, {"INSTALL.LZH", "Notes", "readme.txt", "sub"}},
      {"*.*", dos::faHidden, {".hidden", "INSTALL.LZH", "Notes", "readme.txt"}},
      {"install.lzh", 0, {"INSTALL.LZH"}},
      {"*.TXT", 0, {"readme.txt"}},
      {"NOTES.*", 0, {"Notes"}},
      {"?otes", 0, {"Notes"}},
      {"r*e.t?t", 0, {"readme.txt"}},
      {"SUB", dos::faDirectory, {"sub"}},
      {"SUB", 0, {}},
      {"nothing*", dos::faAnyFile, {}},
      {"SUB/*.*", 0, {"inner.txt"}},
      {"pipe", dos::faAnyFile, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.pattern, c.attr), c.expected) << c.pattern << " attr " << int(c.attr);
  }
}

TEST_F(FindFileTest, ReportsSizeAttributesAndErrors) {
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst(dir.Path("install.lzh"), dos::faDirectory, rec), dos::deOk);
  EXPECT_EQ(rec.Size, 5);
  // The record holds the entry's own attribute, not the faDirectory that was asked for.
  EXPECT_EQ(rec.Attr, dos::faArchive);
  EXPECT_EQ(dos::FindNext(rec), dos::deNoMoreFiles);
  EXPECT_EQ(dos::FindNext(rec), dos::deNoMoreFiles);

  ASSERT_EQ(dos::FindFirst(dir.Path("SUB"), dos::faDirectory, rec), dos::deOk);
  EXPECT_EQ(rec.Attr, dos::faDirectory);

  // A missing name is deNoMoreFiles, but a directory part that is missing, or is a file like
  // Notes, is dePathNotFound.
  EXPECT_EQ(dos::FindFirst(dir.Path("missing"), 0, rec), dos::deNoMoreFiles);
  EXPECT_EQ(dos::FindFirst(dir.Path("NOPE/*.*"), 0, rec), dos::dePathNotFound);
  EXPECT_EQ(dos::FindFirst(dir.Path("Notes/*.*"), 0, rec), dos::dePathNotFound);
  // A directory with nothing after its separator names no entry.
  EXPECT_EQ(dos::FindFirst(dir.Path("sub/"), dos::faDirectory, rec), dos::deNoMoreFiles);
}

TEST_F(FindFileTest, SearchesTheCurrentDirectoryForABareName) {
  ASSERT_EQ(dos::ChDir(dir.Path()), dos::deOk);
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("Install.Lzh", 0, rec), dos::deOk);
  EXPECT_EQ(rec.Name, "INSTALL.LZH");
}

TEST(MatchWildcardTest, DosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A ? takes exactly one character, so G?IDE.BK refuses GIDE.BK, while a * may take none.
  // README.* also matches readme, which has no dot.
  const Case cases[] = {
      {"*.*", "NAME", true},
      {"*.*", "a.b.c", true},
      {"*.BK", "guide.bk", true},
      {"*.BK", "guide.bkx", false},
      {"G?IDE.BK", "GUIDE.BK", true},
      {"G?IDE.BK", "GIDE.BK", false},
      {"*", "", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"README.*", "readme", true},
      {"README.*", "readme.txt", true},
      {"README.*", "readm", false},
      {"", "x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

}  // namespace
