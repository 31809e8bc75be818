/*
 * Checks reading of DOS text files line by line: line ends, Ctrl+Z as end of file, the
 * 255-character limit and the errors of Open. The table test writes each content to a file and
 * reads it back through ReadAll, which loops on Eof and ReadLn. The other tests hold the file
 * themselves to look at its state at the end or at the error code.
 */
#include "dos/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "dos/DosError.h"

namespace {

// All lines of Path, read until Eof.
std::vector<std::string> ReadAll(const std::string& path) {
  std::vector<std::string> lines;
  auto file = dos::TextFile::Open(path);
  // The marker keeps a failed open apart from an empty file, which gives no lines.
  if (!file) return {"<no file>"};
  while (!file->Eof()) lines.push_back(file->ReadLn());
  return lines;
}

TEST(TextFileTest, LineEndsCtrlZAndLongLines) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string content;
    Lines expected;
  };
  const std::string x300(300, 'x');
  // The CR LF pair falls on the reader's buffer boundary.
  const std::string acrossBuffer = std::string(16383, 'a') + "\r\nB";
  // A CR ends a line and takes one LF after it along, so A CR CR LF B gives A, an empty line and
  // B. With 16383 characters the CR is byte 16384 and its LF the first byte after that. The Ctrl+Z
  // literal is split before B because B would be read as another hex digit.
  const std::vector<Case> cases = {
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"no end on the last line", "A\r\nB", {"A", "B"}},
      {"lone CR", "A\rB\r", {"A", "B"}},
      {"lone LF is a character", "A\nB\r\n", {"A\nB"}},
      {"LF only after CR is skipped", "A\r\r\nB", {"A", "", "B"}},
      {"empty last line", "A\r\n\r\n", {"A", ""}},
      {"Ctrl+Z inside a line",
       "A\x1a"
       "B\r\n",
       {"A"}},
      {"Ctrl+Z after a line", "A\r\n\x1a\r\nB", {"A"}},
      {"Ctrl+Z only", "\x1a", {}},
      {"empty file", "", {}},
      {"LF first", "\n\r\n", {"\n"}},
      {"long line cut, rest skipped", x300 + "\r\nB", {std::string(255, 'x'), "B"}},
      {"exactly 255", std::string(255, 'y') + "\r", {std::string(255, 'y')}},
      {"across the buffer", acrossBuffer, {std::string(255, 'a'), "B"}},
      {"other control bytes are characters",
       std::string("\0\t\x1b", 3),
       {std::string("\0\t\x1b", 3)}},
  };
  dostest::TempDir dir;
  for (const Case& c : cases) {
    dir.Write("t.txt", c.content);
    EXPECT_EQ(ReadAll(dir.Path("t.txt")), c.expected) << c.label;
  }
}

TEST(TextFileTest, EofAndReadingPastTheEnd) {
  dostest::TempDir dir;
  dir.Write("t.txt", "A\r\n");
  auto file = dos::TextFile::Open(dir.Path("T.TXT"));
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Eof());
  EXPECT_EQ(file->ReadLn(), "A");
  EXPECT_TRUE(file->Eof());
  // Reading past the end gives an empty line and is no error: IoResult stays 0.
  EXPECT_EQ(file->ReadLn(), "");
  EXPECT_TRUE(file->Eof());
  EXPECT_EQ(file->IoResult(), 0);
}

TEST(TextFileTest, HugeLineWithoutEndKeepsOnly255Characters) {
  dostest::TempDir dir;
  // 100 MB of zero bytes (sparse): one line with no line end.
  int fd = ::open(dir.Path("big").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 100 << 20), 0);
  ::close(fd);
  auto file = dos::TextFile::Open(dir.Path("big"));
  ASSERT_TRUE(file);
  // One ReadLn keeps the first 255 bytes and skips the rest of the 104857600, so Eof follows at
  // once.
  EXPECT_EQ(file->ReadLn(), std::string(255, '\0'));
  EXPECT_TRUE(file->Eof());
}

TEST(TextFileTest, OpenFailsCleanly) {
  dostest::TempDir dir;
  dir.MakeDir("adir");
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"missing.txt", dos::deFileNotFound},
      {"nodir/missing.txt", dos::dePathNotFound},
      {"adir", dos::deAccessDenied},
      {"fifo", dos::deAccessDenied},  // refused at once, no wait for a writer
  };
  for (const Case& c : cases) {
    // Starts at -1, which no case expects, so an error code left unset shows up.
    int error = -1;
    EXPECT_FALSE(dos::TextFile::Open(dir.Path(c.path), &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // Root can open a file whatever its permission bits, so the case would not fail there.
  if (::geteuid() != 0) {
    dir.Write("secret", "x");
    ::chmod(dir.Path("secret").c_str(), 0);
    int error = -1;
    EXPECT_FALSE(dos::TextFile::Open(dir.Path("secret"), &error));
    EXPECT_EQ(error, dos::deAccessDenied);
  }
}

}  // namespace
