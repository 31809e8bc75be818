// The script interpreter on its own: a job, a display that writes down what it is shown, a
// fake archiver; no program and no terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "../dos/TempDir.h"
#include "InstallerFixture.h"
#include "dos/DosError.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "installer/InstallScript.h"

using namespace installer;

namespace {

using installertest::DosText;
using installertest::StdioCapture;

// Writes every call down as one line; Poll answers "stop" from the Cancel-th poll on.
class LogDisplay : public ScriptDisplay {
 public:
  void SetExpected(std::int32_t total) override {
    log.push_back("expect " + std::to_string(total));
  }
  void ShowSection(std::string_view title) override {
    log.push_back("section " + std::string(title));
  }
  void ShowFile(std::string_view name, std::int32_t count) override {
    log.push_back("file " + std::string(name) + " " + std::to_string(count));
  }
  // The count goes up before the test, so polls are numbered from 1: with cancelAt 8 the first
  // seven calls return false and the eighth returns true. The final poll is logged even when it is
  // the one that cancels.
  bool Poll(bool all) override {
    ++polls;
    if (all) log.push_back("last poll");
    return cancelAt > 0 && polls >= cancelAt;
  }
  void ShowError(std::string_view message) override {
    log.push_back("error " + std::string(message));
  }
  void LeaveScreen() override { log.push_back("leave"); }
  void EnterScreen() override { log.push_back("enter"); }

  // One list for every kind of call, so a test can check their order against each other, such as
  // an error box shown only after "enter".
  std::vector<std::string> log;
  int polls = 0;
  int cancelAt = 0;  // 0: never
};

// The current directory is the distribution and drive C: is the target, so "C:\P\D\" in a tail and
// "P/D/" in the target name the same place.
class InstallScriptJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dos::ChDir(dist.Path()), 0);
    ::setenv("VELOMAR_DRIVE_C", target.Path().c_str(), 1);
    // The drive map is reloaded after each change of the variable, here and in TearDown, so that
    // no mapping to this test's directory is left for the next one.
    dos::ReloadDriveMap();
    dist.Write("vendinfo.diz", "vendor");
    dist.Write("install.inf", DosText({"H,3", "", "0,Files", "TYPE LIB", "DIR \\D\\", "ARC A.LZH",
                                       "one", "EXT VENDINFO.DIZ", "two"}));
    job.BaseDir = "C:\\B";
    job.DestPath = "C:\\P";
    job.ComponentMask = 0x3F;
    // Makes the file named last in the tail unless Code says the start failed.
    job.RunArchiver = [this](std::string_view tail) {
      tails.emplace_back(tail);
      const std::vector<std::string> args = dos::SplitQuotedTail(tail);
      // A failing archiver leaves what was there: here an older copy of the file.
      if (code == ArchiverFailed) target.Write("P/D/" + args.back(), "old");
      if (code != dos::deOk) return code;
      target.Write("P/D/" + args.back(), "x");
      return 0;
    };
  }
  void TearDown() override {
    ::unsetenv("VELOMAR_DRIVE_C");
    dos::ReloadDriveMap();
  }

  dostest::TempDir dist;
  dostest::TempDir target;
  InstallJob job;
  LogDisplay display;
  std::vector<std::string> tails;
  // The fake archiver reads this at each call through the captured fixture, so a test can change
  // it between runs without setting up the job again.
  int code = dos::deOk;
};

TEST_F(InstallScriptJob, ShowsItsWorkAndReturnsTheReadmePath) {
  const ScriptResult result = InstallScript(job, display).Run();
  EXPECT_EQ(result.Command, tv::cmOK);
  EXPECT_EQ(result.ReadmePath, "C:\\P\\D\\readme.exe");
  EXPECT_EQ(display.log,
            (std::vector<std::string>{"expect 3", "section Files", "file one 1",
                                      "file VENDINFO.DIZ 2", "file two 3", "last poll"}));
  // Two tails for three files: the EXT entry is counted and shown but doesn't go through the
  // archiver, and it lands in P itself, not in P/D.
  EXPECT_EQ(tails, (std::vector<std::string>{"e /s1 /n2 /m1 A.LZH C:\\P\\D\\ one",
                                             "e /s1 /n2 /m1 A.LZH C:\\P\\D\\ two"}));
  EXPECT_EQ(display.polls, 8) << "one poll before each of the seven lines, one at the end";
  EXPECT_EQ(target.Read("P/vendinfo.diz"), "vendor");
}

TEST_F(InstallScriptJob, CancelsAndFailuresEndTheRunWithoutAReadmePath) {
  const struct {
    const char* label;
    int cancelAt;
    int code;
    std::vector<std::string> logEnd;  // the last lines of the log
  } cases[] = {
      {"stopped at the first poll", 1, dos::deOk, {"expect 3"}},
      {"stopped while the last file ran", 8, dos::deOk, {"file two 3", "last poll"}},
      {"no memory for the archiver",
       0,
       dos::deNotEnoughMemory,
       {"file one 1",
        "error Not enough memory to proceed with installation.  Please free some memory and "
        "try again."}},
      {"the archiver failed over an older copy",
       0,
       ArchiverFailed,
       {"file one 1", "error Error creating output file.  Aborting installation."}},
      {"no archiver: the text screen, then no file",
       0,
       dos::deFileNotFound,
       {"file one 1", "leave", "enter",
        "error Error creating output file.  Aborting installation."}},
  };
  for (const auto& c : cases) {
    // Files from the case before must go: the older copy left by the failed archiver would
    // otherwise still be there when the last case expects no file.
    std::filesystem::remove_all(target.Path("P"));
    // A new display sets the poll count back to 0 and empties the log. It must come before
    // cancelAt is set, since the assignment overwrites that too.
    display = LogDisplay();
    display.cancelAt = c.cancelAt;
    code = c.code;
    std::string output;
    ScriptResult result;
    {
      StdioCapture stdio("\n");
      result = InstallScript(job, display).Run();
      output = stdio.Output();
    }
    EXPECT_EQ(result.Command, tv::cmCancel) << c.label;
    EXPECT_EQ(result.ReadmePath, "") << c.label;
    // Stops the test when the log is too short, as the iterator below would otherwise start before
    // its beginning.
    ASSERT_GE(display.log.size(), c.logEnd.size()) << c.label;
    EXPECT_EQ(std::vector<std::string>(display.log.end() - static_cast<long>(c.logEnd.size()),
                                       display.log.end()),
              c.logEnd)
        << c.label;
    // Only the failed start writes to the text screen, between "leave" and "enter"; its code is
    // the 2 in the message.
    EXPECT_EQ(output, c.code == dos::deFileNotFound ? "Dos error #2\r\n" : "") << c.label;
  }
}

}  // namespace
