/*
 * Exercises dos::File and dos::Erase on real files, checking both the DOS error codes returned and
 * the bytes left on disk. Each test builds its own TempDir, prepares files through it, acts
 * through the dos calls, then looks at the result by a host path or a second open. Several names
 * differ from the stored ones only in letter case, so the lookup that ignores case is tested along
 * the way.
 */
#include "dos/File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempDir.h"
#include "dos/AccessFault.h"
#include "dos/DosError.h"

namespace {

TEST(FileTest, CreateWriteReopenAndRead) {
  dostest::TempDir dir;
  dir.Write("out.bin", "old content that is longer");
  {
    // Starts at a value no check expects, so a Create that never sets it fails the comparison with
    // deOk.
    int error = -1;
    auto file = dos::File::Create(dir.Path("OUT.BIN"), &error);  // the existing file
    ASSERT_TRUE(file);
    EXPECT_EQ(error, dos::deOk);
    std::size_t done = 0;
    // The length is passed explicitly because the text holds a null byte; a strlen would give 3
    // instead of 8.
    EXPECT_EQ(file->Write("new\0data", 8, done), dos::deOk);
    EXPECT_EQ(done, 8u);
    EXPECT_EQ(file->Size(), 8);
  }
  // Read after the inner scope has destroyed the File. The old text had 26 bytes, so exactly 8
  // here proves that Create emptied the file, and that OUT.BIN reached out.bin instead of making a
  // second file.
  EXPECT_EQ(dir.Read("out.bin"), std::string("new\0data", 8));

  auto file = dos::File::Open(dir.Path("out.bin"), dos::FileMode::ReadOnly);
  ASSERT_TRUE(file);
  char buffer[16];
  std::size_t done = 0;
  // Asking for 16 bytes of an 8-byte file is no error: Read reports the short count in done. At
  // the end of the file it still returns deOk, with a count of 0.
  EXPECT_EQ(file->Read(buffer, sizeof buffer, done), dos::deOk);
  EXPECT_EQ(std::string(buffer, done), std::string("new\0data", 8));
  EXPECT_EQ(file->Read(buffer, sizeof buffer, done), dos::deOk);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(file->Write("x", 1, done), dos::deAccessDenied);
  EXPECT_EQ(file->Seek(4), dos::deOk);
  EXPECT_EQ(file->Pos(), 4);
  EXPECT_EQ(file->ReadAt(6, buffer, 4, done), dos::deReadFault);  // only 2 bytes there
}

TEST(FileTest, ReadWriteModeAndTruncate) {
  dostest::TempDir dir;
  dir.Write("f", "0123456789");
  auto file = dos::File::Open(dir.Path("f"), dos::FileMode::ReadWrite);
  ASSERT_TRUE(file);
  // Turns 0123456789 into 01ab456789; cutting at 6 then leaves 01ab45.
  EXPECT_EQ(file->WriteAt(2, "ab", 2), dos::deOk);
  EXPECT_EQ(file->Truncate(6), dos::deOk);
  file.reset();
  EXPECT_EQ(dir.Read("f"), "01ab45");

  auto writeOnly = dos::File::Open(dir.Path("f"), dos::FileMode::WriteOnly);
  ASSERT_TRUE(writeOnly);
  char c;
  std::size_t done;
  EXPECT_EQ(writeOnly->Read(&c, 1, done), dos::deAccessDenied);
}

TEST(FileTest, OpenAndCreateFailures) {
  dostest::TempDir dir;
  dir.MakeDir("adir");
  // Nobody holds the fifo's other end, so an ordinary blocking open would hang the test; the cases
  // below expect a refusal instead.
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* label;
    bool create;
    const char* path;
    dos::FileMode mode;
    int error;
  };
  // The two "not found" codes differ by what is absent: the last name gives deFileNotFound, a
  // directory before it dePathNotFound. In the rows that create, mode is only a filler, as Create
  // takes none.
  const Case cases[] = {
      {"missing", false, "missing", dos::FileMode::ReadOnly, dos::deFileNotFound},
      {"missing directory", false, "no/f", dos::FileMode::ReadOnly, dos::dePathNotFound},
      {"directory", false, "adir", dos::FileMode::ReadOnly, dos::deAccessDenied},
      {"fifo for reading", false, "fifo", dos::FileMode::ReadOnly, dos::deAccessDenied},
      {"fifo for writing", false, "fifo", dos::FileMode::WriteOnly, dos::deAccessDenied},
      {"create a directory", true, "ADIR", dos::FileMode::ReadWrite, dos::deAccessDenied},
      {"create on a fifo", true, "fifo", dos::FileMode::ReadWrite, dos::deAccessDenied},
      {"create in a missing directory", true, "no/f", dos::FileMode::ReadWrite,
       dos::dePathNotFound},
  };
  for (const Case& c : cases) {
    int error = -1;
    auto file = c.create ? dos::File::Create(dir.Path(c.path), &error)
                         : dos::File::Open(dir.Path(c.path), c.mode, &error);
    EXPECT_FALSE(file) << c.label;
    EXPECT_EQ(error, c.error) << c.label;
  }
}

// OpenExact opens, from the current directory, only what Open would find under the same name
// without its letter-case lookup; anything else is left to Open.
TEST(FileTest, OpenExactOpensOnlyANameThatIsThereAsSpelled) {
  dostest::TempDir dir;
  dir.Write("sub/Text.txt", "12345");
  dir.MakeDir("adir");
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const std::string before = std::filesystem::current_path().string();
  // OpenExact is given relative names, so the test has to stand in the directory that holds them.
  std::filesystem::current_path(dir.Path());
  struct Case {
    const char* name;
    bool opens;
  };
  // A backslash counts as a separator, yet names with "..", "." or a doubled slash are refused
  // even though the host would resolve them to the same file.
  const Case cases[] = {
      {"sub/Text.txt", true},
      {"sub\\Text.txt", true},
      {"SUB/TEXT.TXT", false},
      {"sub/../sub/Text.txt", false},
      {"./sub/Text.txt", false},
      {"sub//Text.txt", false},
      {"C:sub/Text.txt", false},
      {"missing", false},
      {"adir", false},
      {"fifo", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::int64_t size = -1;
    auto file = dos::File::OpenExact(c.name, &size);
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    if (file) {
      EXPECT_EQ(size, 5) << c.name;
    }
  }
  {
    // A live access fault is checked by Open alone.
    dos::AccessFault refused(dir.Path("sub"), dos::Access::Read);
    // The same name opened in the loop above, so the null result comes from the live fault alone.
    EXPECT_FALSE(dos::File::OpenExact("sub/Text.txt"));
  }
  std::filesystem::current_path(before);
}

TEST(FileTest, EraseDeletesFilesOnly) {
  dostest::TempDir dir;
  dir.Write("Gone.TXT", "x");
  dir.MakeDir("adir");
  EXPECT_EQ(dos::Erase(dir.Path("gone.txt")), dos::deOk);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("Gone.TXT")));
  EXPECT_EQ(dos::Erase(dir.Path("gone.txt")), dos::deFileNotFound);
  EXPECT_EQ(dos::Erase(dir.Path("no/f")), dos::dePathNotFound);
  EXPECT_EQ(dos::Erase(dir.Path("adir")), dos::deAccessDenied);
  // The refused Erase must also leave the directory in place.
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("adir")));
}

}  // namespace
