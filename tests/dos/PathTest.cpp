/*
 * Checks how DOS paths and drive letters translate to host paths and back. The fixture maps C to a
 * temporary directory and makes it current, so a test can compare the DOS form, the host form and
 * the current directory of the same place. Drive map, current drive and current directory are
 * shared by the whole process, so each test sets what it needs and TempDir restores the directory
 * and the map. The DriveMapTest cases work without the fixture, on the default map or one read
 * from the environment.
 */
#include "dos/Path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "TempDir.h"
#include "dos/Directory.h"
#include "dos/DosError.h"
#include "dos/Drives.h"

namespace {

// Drive C is the temporary directory; the other drives keep the default "/".
class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("VELOMAR_DRIVE_C");
    // The reload comes before SetDriveRoot, since it builds the map anew and would drop C's
    // directory.
    dos::ReloadDriveMap();
    dir.Write("books/Guide.bk", "x");
    dir.Write("books/chap1.txt", "x");
    dir.MakeDir("Data");
    // Two names that differ only in case need a case-sensitive host file system. An exact match
    // wins, so abc finds abc; Abc matches neither exactly and is expected to give ABC.
    dir.Write("mix/ABC", "upper");
    dir.Write("mix/abc", "lower");
    ASSERT_TRUE(dos::SetDriveRoot('C', dir.Path()));
    ASSERT_EQ(dos::ChDir(dir.Path()), dos::deOk);
    ASSERT_EQ(dos::SetCurrentDrive('C'), dos::deOk);
  }
  dostest::TempDir dir;
};

TEST_F(PathTest, HostPathFindsExistingNamesWhateverTheirCase) {
  struct Case {
    std::string path;
    std::string expected;  // below the temporary directory
  };
  // Parts that exist take the host's spelling and missing ones stay as typed: BOOKS\NEW.TXT
  // becomes books/NEW.TXT. A .. at the drive's root stays there, so C:\..\..\data is still Data.
  const std::vector<Case> cases = {
      {"C:\\BOOKS\\GUIDE.BK", "books/Guide.bk"},
      {"C:/books/guide.BK", "books/Guide.bk"},
      {"c:\\Books\\CHAP1.TXT", "books/chap1.txt"},
      {"C:\\BOOKS\\NEW.TXT", "books/NEW.TXT"},
      {"C:\\NOPE\\X.TXT", "NOPE/X.TXT"},
      {"C:\\books\\..\\DATA", "Data"},
      {"C:\\..\\..\\data", "Data"},
      {"C:\\.\\books\\\\guide.bk", "books/Guide.bk"},
      {"C:\\mix\\abc", "mix/abc"},
      {"C:\\mix\\Abc", "mix/ABC"},
      {"\\DATA", "Data"},
      {"BOOKS\\GUIDE.BK", "books/Guide.bk"},
      {dir.Path("BOOKS/guide.bk"), "books/Guide.bk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::HostPath(c.path), dir.Path(c.expected)) << c.path;
  }
  // The root comes back without a trailing slash, and an empty path stays empty instead of meaning
  // the current directory.
  EXPECT_EQ(dos::HostPath("C:\\"), dir.Path());
  EXPECT_EQ(dos::HostPath(""), "");
}

TEST_F(PathTest, FExpandGivesDriveDirectoryAndName) {
  ASSERT_EQ(dos::ChDir("C:\\BOOKS"), dos::deOk);
  struct Case {
    std::string path;
    std::string expected;
  };
  // The name keeps the case it was typed in, though the file is Guide.bk; books has the host's
  // spelling because it comes from the current directory. D is not current, so d:x/y starts at its
  // root.
  const std::vector<Case> cases = {
      {"GUIDE.BK", "C:\\books\\GUIDE.BK"},
      {"..\\x\\y.txt", "C:\\x\\y.txt"},
      {"..\\..\\..\\y.txt", "C:\\y.txt"},
      {"\\A\\B", "C:\\A\\B"},
      {"SUB\\", "C:\\books\\SUB\\"},
      {"C:\\", "C:\\"},
      {"c:", "C:\\books"},
      {"", "C:\\books"},
      {"D:\\X", "D:\\X"},
      {"d:x/y", "D:\\x\\y"},
      {dir.Path("books/g.bk"), "C:\\books\\g.bk"},
      // Outside C's directory only the drives on "/" hold the path; A is the first of them.
      {"/usr/bin", "A:\\usr\\bin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::FExpand(c.path), c.expected) << c.path;
  }
}

TEST_F(PathTest, CurrentDirectoryFollowsChDirAndDrive) {
  ASSERT_EQ(dos::ChDir("C:\\BOOKS"), dos::deOk);
  EXPECT_EQ(dos::HostCurrentDir(), dir.Path("books"));
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  // 0 means the current drive and 1 is A, so 3 is C and 4 is D.
  EXPECT_EQ(dos::GetDir(0), "C:\\books");
  EXPECT_EQ(dos::GetDir(3), "C:\\books");
  EXPECT_EQ(dos::GetDir(4), "D:\\");

  // A failed change must leave the current directory as it was.
  EXPECT_EQ(dos::ChDir("C:\\NOPE"), dos::dePathNotFound);
  EXPECT_EQ(dos::HostCurrentDir(), dir.Path("books"));

  // A maps to "/", which also holds the directory: only the letter changes.
  ASSERT_EQ(dos::SetCurrentDrive('a'), dos::deOk);
  EXPECT_EQ(dos::CurrentDrive(), 'A');
  EXPECT_EQ(dos::HostCurrentDir(), dir.Path("books"));
  EXPECT_EQ(dos::GetDir(0), "A:" + dostest::Backslashed(dir.Path("books")));
  // C is no longer current and reports its root: the books directory it had is not remembered for
  // it.
  EXPECT_EQ(dos::GetDir(3), "C:\\");

  // Back on C from outside its directory: the host goes to C's root.
  ASSERT_EQ(dos::ChDir("/"), dos::deOk);
  ASSERT_EQ(dos::SetCurrentDrive('C'), dos::deOk);
  EXPECT_EQ(dos::HostCurrentDir(), dir.Path());
  EXPECT_EQ(dos::GetDir(0), "C:\\");

  EXPECT_EQ(dos::SetCurrentDrive('1'), dos::deInvalidDrive);
  // SetDriveRoot accepts a directory that does not exist; only making the drive current fails, and
  // C stays current.
  ASSERT_TRUE(dos::SetDriveRoot('Q', dir.Path("missing")));
  EXPECT_EQ(dos::SetCurrentDrive('Q'), dos::deInvalidDrive);
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

TEST_F(PathTest, ChDirWithAnotherDriveMakesItCurrent) {
  // E maps to "/", so the whole host path follows the letter, and DATA still finds Data.
  ASSERT_EQ(dos::ChDir("E:" + dostest::Backslashed(dir.Path("DATA"))), dos::deOk);
  EXPECT_EQ(dos::CurrentDrive(), 'E');
  EXPECT_EQ(dos::HostCurrentDir(), dir.Path("Data"));
  // A host path inside C's directory brings C back.
  ASSERT_EQ(dos::ChDir(dir.Path("books")), dos::deOk);
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

TEST(DriveMapTest, DefaultMapsEveryDriveToTheHostRoot) {
  ::unsetenv("VELOMAR_DRIVE_C");
  dostest::TempDir dir;
  dir.Write("Book/Guide.BK", "x");
  EXPECT_EQ(dos::DriveRoot('c'), "/");
  EXPECT_EQ(dos::DriveRoot('Z'), "/");
  EXPECT_EQ(dos::DriveRoot('?'), "");
  const std::string dosForm = "C:" + dostest::Backslashed(dir.Path("BOOK/GUIDE.BK"));
  EXPECT_EQ(dos::HostPath(dosForm), dir.Path("Book/Guide.BK"));
  EXPECT_EQ(dos::HostPath(dir.Path("Book/Guide.BK")), dir.Path("Book/Guide.BK"));
  // Every drive on "/" holds this path, and C is the letter expected.
  EXPECT_EQ(dos::FExpand(dir.Path("Book/Guide.BK")),
            "C:" + dostest::Backslashed(dir.Path("Book/Guide.BK")));
}

TEST(DriveMapTest, EnvironmentMapsALetter) {
  dostest::TempDir dir;
  dir.Write("readme.txt", "x");
  ::setenv("VELOMAR_DRIVE_E", (dir.Path() + "/sub/..").c_str(), 1);
  ::setenv("VELOMAR_DRIVE_F", "relative/dir", 1);
  // The variables must be set before the reload to take effect, and are removed before TempDir's
  // destructor reloads the map.
  dos::ReloadDriveMap();
  // The directory sub is never created, so its .. has to be resolved from the text alone. F's
  // relative path is ignored and leaves the default.
  EXPECT_EQ(dos::DriveRoot('e'), dir.Path());
  EXPECT_EQ(dos::DriveRoot('F'), "/");
  EXPECT_EQ(dos::HostPath("E:\\README.TXT"), dir.Path("readme.txt"));
  // The drives on "/" hold this file too, but E, whose root lies closer to it, is chosen.
  EXPECT_EQ(dos::DosPathOf(dir.Path("readme.txt")), "E:\\readme.txt");
  ::unsetenv("VELOMAR_DRIVE_E");
  ::unsetenv("VELOMAR_DRIVE_F");
}

TEST(PathSyntaxTest, SplitPathAndCutName) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The three parts joined give the path back: Dir keeps its last separator or colon, and Ext
  // starts at the last dot of the name, so the dot in dir.d does not count.
  const Case cases[] = {
      {"C:\\BOOKS\\GUIDE.BK", "C:\\BOOKS\\", "GUIDE", ".BK"},
      {"C:GUIDE.BK", "C:", "GUIDE", ".BK"},
      {"/home/me/a.b.c", "/home/me/", "a.b", ".c"},
      {"NAME", "", "NAME", ""},
      {"dir.d\\NAME", "dir.d\\", "NAME", ""},
      {"C:\\", "C:\\", "", ""},
  };
  for (const Case& c : cases) {
    dos::PathParts parts = dos::SplitPath(c.path);
    EXPECT_EQ(parts.Dir, c.dir) << c.path;
    EXPECT_EQ(parts.Name, c.name) << c.path;
    EXPECT_EQ(parts.Ext, c.ext) << c.path;
  }
  EXPECT_EQ(dos::CutName(std::string(100, 'n')), std::string(79, 'n'));
  EXPECT_EQ(dos::CutName("short"), "short");
}

TEST_F(PathTest, ExistsAndIsDirectoryIgnoreCase) {
  EXPECT_TRUE(dos::IsDirectory("C:\\DATA"));
  EXPECT_FALSE(dos::IsDirectory("C:\\BOOKS\\GUIDE.BK"));
  EXPECT_TRUE(dos::Exists("C:\\BOOKS\\GUIDE.BK"));
  EXPECT_FALSE(dos::Exists("C:\\BOOKS\\MISSING.BK"));
}

}  // namespace
