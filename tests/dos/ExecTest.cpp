#include "dos/Exec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "dos/Directory.h"
#include "dos/DosError.h"
#include "dos/Drives.h"

namespace {

class ExecTest : public ::testing::Test {
 protected:
  // A program that writes its arguments, one a line, to "args.out" and exits with 3.
  void SetUp() override {
    dir.Write("echo.sh",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.out\"\n"
              "exit 3\n");
    ::chmod(dir.Path("echo.sh").c_str(), 0755);
  }
  dostest::TempDir dir;
};

TEST_F(ExecTest, RunsTheProgramWithTheTailSplitIntoArguments) {
  ASSERT_EQ(dos::Exec(dir.Path("echo.sh"), " e /s1  \"A B\"\tC:\\X\\*.TXT "), dos::deOk);
  EXPECT_EQ(dos::DosExitCode(), 3);
  EXPECT_EQ(dir.Read("args.out"), "e\n/s1\nA B\nC:\\X\\*.TXT\n");

  ASSERT_EQ(dos::Exec(dir.Path("echo.sh"), ""), dos::deOk);
  EXPECT_EQ(dir.Read("args.out"), "");
}

// A bare name comes from the current directory only: a namesake along PATH must not run in
// place of a missing "lha.exe".
TEST_F(ExecTest, FindsABareNameInTheCurrentDirectoryWhateverItsCaseAndNowhereElse) {
  dir.Write("bin/lha.exe", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
  ::chmod(dir.Path("bin/lha.exe").c_str(), 0755);
  dir.MakeDir("dist");
  const char* saved = std::getenv("PATH");
  std::string keep = saved ? saved : "";
  ::setenv("PATH", (dir.Path("bin") + ":" + keep).c_str(), 1);

  EXPECT_EQ(dos::ChDir(dir.Path()), dos::deOk);
  EXPECT_EQ(dos::Exec("ECHO.SH", "x"), dos::deOk);
  EXPECT_EQ(dir.Read("args.out"), "x\n");
  EXPECT_EQ(dos::ChDir(dir.Path("dist")), dos::deOk);
  EXPECT_EQ(dos::Exec("lha.exe", "e"), dos::deFileNotFound);
  EXPECT_EQ(dos::Exec("true", ""), dos::deFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("bin/ran")));

  if (saved) {
    ::setenv("PATH", keep.c_str(), 1);
  } else {
    ::unsetenv("PATH");
  }
}

TEST_F(ExecTest, FailedStartsGiveDosErrors) {
  dir.Write("plain.txt", "not a program");
  dir.Write("text.exe", "echo this must not run through a shell > ran\n");
  ::chmod(dir.Path("text.exe").c_str(), 0755);
  dir.MakeDir("adir");
  struct Case {
    std::string program;
    int error;
  };
  const std::vector<Case> cases = {
      {dir.Path("lha.exe"), dos::deFileNotFound},
      {"no-such-program-anywhere", dos::deFileNotFound},
      {dir.Path("plain.txt"), dos::deAccessDenied},
      {dir.Path("adir"), dos::deAccessDenied},
      {dir.Path("text.exe"), dos::deInvalidFormat},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::Exec(c.program, ""), c.error) << c.program;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("ran")));
}

TEST_F(ExecTest, SignalEndAndSignalDispositionRestored) {
  dir.Write("die.sh", "#!/bin/sh\nkill -TERM $$\n");
  ::chmod(dir.Path("die.sh").c_str(), 0755);
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  ASSERT_EQ(dos::Exec(dir.Path("die.sh"), ""), dos::deOk);
  EXPECT_EQ(dos::DosExitCode(), 0x100 + SIGTERM);
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

// A detached child writes nothing where the caller's output goes and reads no input of the
// caller's: its standard streams are the null device.
TEST_F(ExecTest, DetachedChildKeepsOffTheCallersStreams) {
  dir.Write(
      "noisy.sh",
      "#!/bin/sh\n"
      "echo out; echo err >&2\n"
      "if read line; then echo \"read $line\"; else echo eof; fi > \"$(dirname \"$0\")/in.out\"\n"
      "exit 4\n");
  ::chmod(dir.Path("noisy.sh").c_str(), 0755);
  // The caller's own streams: output and error into a file, input from a pipe with a line.
  const int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::write(in[1], "typed\n", 6), 6);
  ::close(in[1]);
  const int out = ::open(dir.Path("caller.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(in[0], 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  const int result = dos::Exec(dir.Path("noisy.sh"), "", dos::ChildIo::Detached);
  for (int fd = 0; fd <= 2; ++fd) {
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  ::close(in[0]);
  ::close(out);
  ASSERT_EQ(result, dos::deOk);
  EXPECT_EQ(dos::DosExitCode(), 4);
  EXPECT_EQ(dir.Read("caller.out"), "");
  EXPECT_EQ(dir.Read("in.out"), "eof\n");
  EXPECT_EQ(dos::Exec(dir.Path("missing.sh"), "", dos::ChildIo::Detached), dos::deFileNotFound);
}

// A detached child is a job of its own, so that the caller's fatal-signal handler can end it
// with everything it started; it is the background job only while it runs, and the caller's
// own signals stay as they were meanwhile.
TEST_F(ExecTest, DetachedChildRunsAsABackgroundJobOfItsOwn) {
  dir.Write("job.sh",
            "#!/bin/sh\n"
            "read pid comm state ppid pgrp rest </proc/$$/stat\n"
            "echo \"$pid $pgrp\" >\"$(dirname \"$0\")/job.out\"\n");
  ::chmod(dir.Path("job.sh").c_str(), 0755);
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  ASSERT_EQ(dos::Exec(dir.Path("job.sh"), "", dos::ChildIo::Detached), dos::deOk);
  const std::string ids = dir.Read("job.out");
  const std::string pid = ids.substr(0, ids.find(' '));
  EXPECT_EQ(ids, pid + " " + pid + "\n");
  EXPECT_NE(pid, std::to_string(::getpgrp()));
  EXPECT_EQ(dos::BackgroundJob(), 0);
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST_F(ExecTest, RunsADosPathThroughTheDriveMap) {
  ASSERT_TRUE(dos::SetDriveRoot('G', dir.Path()));
  ASSERT_EQ(dos::Exec("G:\\ECHO.SH", "dos"), dos::deOk);
  EXPECT_EQ(dir.Read("args.out"), "dos\n");
}

TEST(ShellProgramTest, ShellFromTheEnvironment) {
  const char* saved = std::getenv("SHELL");
  std::string keep = saved ? saved : "";
  ::setenv("SHELL", "/bin/zsh", 1);
  EXPECT_EQ(dos::ShellProgram(), "/bin/zsh");
  ::setenv("SHELL", "", 1);
  EXPECT_EQ(dos::ShellProgram(), "/bin/sh");
  ::unsetenv("SHELL");
  EXPECT_EQ(dos::ShellProgram(), "/bin/sh");

  // A bare name is found along PATH, since Exec would look for it in the current directory.
  dostest::TempDir dir;
  dir.Write("bin/myshell", "#!/bin/sh\n");
  ::chmod(dir.Path("bin/myshell").c_str(), 0755);
  const char* savedPath = std::getenv("PATH");
  std::string keepPath = savedPath ? savedPath : "";
  ::setenv("PATH", ("/nonexistent:" + dir.Path("bin")).c_str(), 1);
  ::setenv("SHELL", "myshell", 1);
  EXPECT_EQ(dos::ShellProgram(), dir.Path("bin/myshell"));
  ::setenv("SHELL", "no-such-shell", 1);
  EXPECT_EQ(dos::ShellProgram(), "/bin/sh");
  if (savedPath) ::setenv("PATH", keepPath.c_str(), 1);

  if (saved) {
    ::setenv("SHELL", keep.c_str(), 1);
  } else {
    ::unsetenv("SHELL");
  }
}

}  // namespace
