/*
 * Checks raw output to standard output and line input from standard input by pointing the
 * descriptors at temporary files.
 */
#include "dos/StdIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempDir.h"

namespace {

// Points file descriptor Fd at a file for the lifetime of the object.
class Redirect {
 public:
  // The old target is duplicated before dup2 replaces it; the destructor puts it back.
  Redirect(int fd, const std::string& path, int flags) : fd_(fd), saved_(::dup(fd)) {
    int file = ::open(path.c_str(), flags, 0600);
    ::dup2(file, fd);
    ::close(file);
  }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }

 private:
  int fd_;
  int saved_;
};

TEST(StdIoTest, WriteStdoutWritesBytesUnchanged) {
  dostest::TempDir dir;
  // The length is given because the text holds a zero byte, which would otherwise end it after 12
  // of its 16 bytes.
  const std::string bytes("\rLine\r\nNext\n\0end", 16);
  {
    // The inner block restores standard output before the file is read back.
    Redirect out(STDOUT_FILENO, dir.Path("out"), O_WRONLY | O_CREAT | O_TRUNC);
    EXPECT_TRUE(dos::WriteStdout(bytes));
  }
  EXPECT_EQ(dir.Read("out"), bytes);
}

TEST(StdIoTest, ReadStdinLineTakesOneLineAtATime) {
  dostest::TempDir dir;
  dir.Write("in", "first\r\nsecond\n\nlast");
  Redirect in(STDIN_FILENO, dir.Path("in"), O_RDONLY);
  std::string line;
  ASSERT_TRUE(dos::ReadStdinLine(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(dos::ReadStdinLine(line));
  EXPECT_EQ(line, "second");
  // An empty line still returns true; only the end of input gives false.
  ASSERT_TRUE(dos::ReadStdinLine(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(dos::ReadStdinLine(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(dos::ReadStdinLine(line));
}

}  // namespace
