/*
 * Runs MkDir and RmDir on real directories under a TempDir, compares the DOS error codes they
 * return, then looks at the host file system to see what really changed. The rows of a case table
 * share one directory and run in order, so a row can depend on what an earlier one made or
 * removed.
 */
#include "dos/Directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "dos/AccessFault.h"
#include "dos/DosError.h"

namespace {

TEST(DirectoryTest, MkDirResults) {
  dostest::TempDir dir;
  dir.MakeDir("Existing");
  dir.Write("file", "x");
  struct Case {
    const char* path;
    int expected;
  };
  const Case cases[] = {
      {"new", dos::deOk},
      {"existing", dos::deAccessDenied},  // found whatever its case
      {"Existing", dos::deAccessDenied},
      {"FILE", dos::deAccessDenied},
      {"missing/child", dos::dePathNotFound},
      {"file/child", dos::dePathNotFound},
      {"EXISTING/Child", dos::deOk},
  };
  // The last row names the parent as EXISTING, yet Child must turn up under Existing: the parent
  // is matched whatever its case, and no second directory is made.
  for (const Case& c : cases) {
    EXPECT_EQ(dos::MkDir(dir.Path(c.path)), c.expected) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("new")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("Existing/Child")));
}

TEST(DirectoryTest, RmDirResults) {
  dostest::TempDir dir;
  dir.MakeDir("Empty");
  dir.Write("full/x", "x");
  dir.Write("file", "x");
  dir.MakeDir("here");
  // Makes "here" the current directory. It is empty, so only that fact can make RmDir refuse it;
  // the host's own rmdir may well remove it.
  ASSERT_EQ(::chdir(dir.Path("here").c_str()), 0);
  struct Case {
    const char* path;
    int expected;
  };
  // The first row removes Empty under another case, so the second finds nothing left and gets
  // dePathNotFound.
  const Case cases[] = {
      {"EMPTY", dos::deOk},
      {"Empty", dos::dePathNotFound},
      {"full", dos::deAccessDenied},
      {"file", dos::deAccessDenied},
      {"here", dos::deCurrentDirectory},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::RmDir(dir.Path(c.path)), c.expected) << c.path;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.Path("full/x")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("here")));
}

// The superuser may write anywhere: the fault seam refuses what the permissions would.
TEST(DirectoryTest, MkDirInAReadOnlyDirectoryIsAccessDenied) {
  dostest::TempDir dir;
  dir.MakeDir("locked");
  dir.MakeDir("locked/old");
  ASSERT_EQ(::chmod(dir.Path("locked").c_str(), 0500), 0);
  {
    // The fault lasts until the end of this block. The old directory is empty, so its removal can
    // fail only for lack of access, and "lockedness" shows that sharing leading characters with
    // the path is not enough to be refused.
    dos::AccessFault readOnly(dir.Path("locked"), dos::Access::Write);
    EXPECT_EQ(dos::MkDir(dir.Path("locked/new")), dos::deAccessDenied);
    EXPECT_EQ(dos::RmDir(dir.Path("locked/old")), dos::deAccessDenied);
    EXPECT_EQ(dos::MkDir(dir.Path("lockedness")), dos::deOk);  // a namesake beside it is free
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("locked/new")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("locked/old")));
  ::chmod(dir.Path("locked").c_str(), 0700);
  EXPECT_EQ(dos::MkDir(dir.Path("locked/new")), dos::deOk);  // the fault has ended
}

}  // namespace
