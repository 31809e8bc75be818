// The installation script run by the progress dialog, with a fake archiver in place of
// lha.exe (the real one runs in InstallScriptDistTest).
#include "installer/InstallScript.h"

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "InstallerFixture.h"
#include "dos/AccessFault.h"
#include "installer/InstallOptionsRecord.h"

namespace {

using installertest::DosText;
using installertest::OpenFiles;
using installertest::ScriptRun;

// Runs the progress dialog over install.inf files written to a scratch distribution directory and
// checks what comes out: archiver command tails, message boxes, gauge, readme path and copied
// files. The fixture's Run queues the events the polls read and drains what is left, so input
// pushed before Run is met first. NewDialog has to come before UseFakeArchiver, since the fake is
// stored in the dialog's Job and goes with it. The tails and boxes outlast a dialog, so loops that
// count them clear them for each case.
constexpr const char* ReadError = "Error reading installation script";
constexpr const char* NoOutput = "Error creating output file.  Aborting installation.";
constexpr const char* NoMemory =
    "Not enough memory to proceed with installation.  Please free some memory and try again.";
// The literal is in two pieces because a hex escape takes in every hex digit that follows: joined,
// the C and a of Cancel would become part of \x03.
constexpr const char* CancelQuestion =
    "\x03"
    "Cancel installation of the Pellion?";

// The tail expected for one file, seven arguments in all, which is the number the fake demands
// before it makes a file. Nothing is quoted here, so it serves only for paths without blanks.
std::string Tail(const std::string& arc, const std::string& dir, const std::string& name) {
  return "e /s1 /n2 /m1 " + arc + " " + dir + " " + name;
}

// Shared by the mask test and the line end test. The header's 2 counts under every mask, and a
// table line adds its number when its bits meet the mask, so the 100 behind 0 is never added. In a
// section header 0 means the opposite: that section always runs, while section 5 runs when bit
// 0x01 or 0x04 is set.
const std::vector<std::string> MaskScript = {
    "{ counts: 2 always, then by component",
    "",
    "PELLION 1.0,2",
    "1,3",
    "4,5",
    "0,100",
    "8,7",
    "",
    "0,Always",
    "TYPE LIBRARY",
    "DIR \\A\\",
    "ARC ONE.LZH",
    "a.txt",
    "",
    "5,First or third",
    "TYPE BASE",
    "DIR \\B\\",
    "ARC FIVE.LZH",
    "b.txt",
};

TEST_F(ScriptRun, CountTableAndSectionsFollowTheComponentMask) {
  struct Case {
    std::uint16_t mask;
    std::int32_t expected;
    bool fiveSection;
  };
  // Mask 0x05 gives 2 + 3 + 5 = 10 and runs both sections. Mask 0x08 gives 2 + 7 = 9, yet no
  // section asks for that bit, so only a.txt is extracted. Mask 0x02 meets no table line and stays
  // at the header's 2.
  const Case cases[] = {
      {0x00, 2, false}, {0x01, 5, true},  {0x04, 7, true},
      {0x05, 10, true}, {0x02, 2, false}, {0x08, 9, false},
  };
  for (const Case& c : cases) {
    dist.Write("install.inf", DosText(MaskScript));
    tails.clear();
    NewDialog(c.mask);
    UseFakeArchiver();
    EXPECT_EQ(Run(), tv::cmOK) << "mask " << c.mask;
    EXPECT_EQ(dialog->Gauge->MaxValue, c.expected) << "mask " << c.mask;
    // TYPE LIBRARY puts DIR below DestPath and TYPE BASE puts it below BaseDir, which is why the
    // second path has no PELLION in it.
    std::vector<std::string> want = {Tail("ONE.LZH", "C:\\ZORVATH\\PELLION\\A\\", "a.txt")};
    if (c.fiveSection) want.push_back(Tail("FIVE.LZH", "C:\\ZORVATH\\B\\", "b.txt"));
    EXPECT_EQ(tails, want) << "mask " << c.mask;
    // The gauge moves one step for each extracted file and does not jump to its maximum at the
    // end: mask 0x05 stops at 2 of 10.
    EXPECT_EQ(dialog->Gauge->Position,
              std::min<std::int32_t>(static_cast<std::int32_t>(want.size()), c.expected));
  }
  EXPECT_TRUE(app->boxes.empty());
}

// The brace line closes section First, so the line after it is read as a section header. It has no
// comma, which gives it the title ERROR, and it runs all the same. In the skipped section the
// brace line changes nothing, so three is never extracted.
TEST_F(ScriptRun, SectionsEndAtEmptyAndBraceLinesAndSkippedOnesOnlyAtEmptyLines) {
  dist.Write("install.inf", DosText({
                                "HEADER,0",
                                "",
                                "1,First",
                                "TYPE LIB",
                                "DIR \\X\\",
                                "ARC ABCDEFGHIJKL.LZH",
                                "one",
                                "{ a brace line ends the section",
                                "No comma here",
                                "two",
                                "",
                                "2,Skipped",
                                "{ does not end a skipped section",
                                "three",
                                "",
                                "0,Last",
                                "DIR \\Y\\",
                                "four",
                            }));
  dialog->Job.ComponentMask = 0x01;
  UseFakeArchiver();
  ASSERT_EQ(Run(), tv::cmOK);
  const std::string dir = "C:\\ZORVATH\\PELLION\\";
  // TYPE, DIR and ARC stay in force across sections: two is extracted without any of its own, and
  // Last changes only DIR. The archive name is kept to 11 characters, so ABCDEFGHIJKL.LZH arrives
  // as ABCDEFGHIJK.
  EXPECT_EQ(tails, (std::vector<std::string>{Tail("ABCDEFGHIJK", dir + "X\\", "one"),
                                             Tail("ABCDEFGHIJK", dir + "X\\", "two"),
                                             Tail("ABCDEFGHIJK", dir + "Y\\", "four")}));
  EXPECT_EQ(sections, (std::vector<std::string>{"First", "ERROR", "Last"}));
  // The readme is expected in the directory of the last DIR, here Y and not X.
  EXPECT_EQ(dialog->ReadmePath, dir + "Y\\readme.exe");
  EXPECT_EQ(dialog->FileText->text, "four");
  // A gauge with nothing to expect shows everything done once files came.
  EXPECT_EQ(dialog->Gauge->Percent(), 100);
}

TEST_F(ScriptRun, ScriptsThatCannotBeReadEndWithTheMessage) {
  struct Case {
    const char* label;
    std::string text;  // empty: no install.inf at all
    bool present;
  };
  // Running out of lines is an error up to and including the empty line after the count table, so
  // a script needs at least one section. Ctrl-Z ends a DOS text, which leaves the header as the
  // last line in that case. A file line is also an error while any of TYPE, DIR and ARC has not
  // been given.
  const Case cases[] = {
      {"no script", "", false},
      {"empty script", "", true},
      {"only comments and empty lines", DosText({"{ a", "", "{ b"}), true},
      {"the header is the last line", DosText({"{ a", "H,3"}), true},
      {"a Ctrl-Z after the header",
       "H,3\r\n\x1a"
       "1,2\r\n",
       true},
      {"ends inside the count table", DosText({"H,3", "1,2"}), true},
      {"ends with the empty line after the table", DosText({"H,3", "1,2", ""}), true},
      {"a file before TYPE, DIR and ARC", DosText({"H,1", "", "0,S", "x.txt"}), true},
      {"a file before ARC", DosText({"H,1", "", "0,S", "TYPE LIB", "DIR \\\\", "x.txt"}), true},
  };
  // Counted before the loop, so a script left open on one of the error paths shows as a higher
  // number.
  const int openBefore = OpenFiles();
  for (const Case& c : cases) {
    std::filesystem::remove(dist.Path("install.inf"));
    if (c.present) dist.Write("install.inf", c.text);
    NewDialog();
    UseFakeArchiver();
    app->boxes.clear();
    EXPECT_EQ(Run(), tv::cmCancel) << c.label;
    ASSERT_EQ(app->boxes.size(), 1u) << c.label;
    EXPECT_EQ(app->boxes[0].title, "Error") << c.label;
    EXPECT_EQ(app->boxes[0].text, ReadError) << c.label;
    EXPECT_TRUE(tails.empty()) << c.label;
    EXPECT_EQ(dialog->ReadmePath, "") << c.label;
    EXPECT_EQ(OpenFiles(), openBefore) << c.label;
  }
}

const std::vector<std::string> TwoFiles = {
    "H,2", "", "0,Files", "TYPE LIB", "DIR \\D\\", "ARC A.LZH", "first", "second",
};

TEST_F(ScriptRun, ArchiverFailuresEndTheRun) {
  struct Case {
    const char* label;
    int code;
    const char* message;
  };
  // With code 0 the fake reports success but makes no file, so the run has to look for the file
  // itself and not rely on the code. Code 8 is returned before the fake looks at fail; the file is
  // missing then too, but the memory message takes precedence.
  const Case cases[] = {
      {"no file extracted", 0, NoOutput},
      {"no memory for the archiver", 8, NoMemory},
  };
  for (const Case& c : cases) {
    dist.Write("install.inf", DosText(TwoFiles));
    NewDialog();
    UseFakeArchiver();
    tails.clear();
    app->boxes.clear();
    fail = true;
    archiverCode = c.code;
    EXPECT_EQ(Run(), tv::cmCancel) << c.label;
    // The script names two files, so a single tail shows that nothing is tried after the first
    // failure.
    EXPECT_EQ(tails.size(), 1u) << c.label;
    ASSERT_EQ(app->boxes.size(), 1u) << c.label;
    EXPECT_EQ(app->boxes[0].text, c.message) << c.label;
  }
}

// Without lha.exe the start fails with DOS error 2: the message goes to the text screen and
// the run waits for Enter there, then finds no file.
TEST_F(ScriptRun, MissingArchiverShowsTheDosErrorOnTheTextScreen) {
  dist.Write("install.inf", DosText(TwoFiles));
  std::string output;
  // One newline answers one wait for Enter. No fake is installed in this test, so the dialog's own
  // way of starting the archiver is used.
  const std::uint16_t result = RunWithStdio("\n", output);
  EXPECT_EQ(result, tv::cmCancel);
  EXPECT_EQ(output, "Dos error #2\r\n");
  // The fixture's hooks suspend the driver when the run leaves for the text screen and resume it
  // afterwards; the error box needs the driver back.
  EXPECT_EQ(driver->SuspendCount(), 1);
  EXPECT_EQ(driver->ResumeCount(), 1);
  EXPECT_FALSE(driver->Suspended());
  ASSERT_EQ(app->boxes.size(), 1u);
  EXPECT_EQ(app->boxes[0].text, NoOutput);
}

// Files of an earlier installation are found, so the run goes on after each message.
TEST_F(ScriptRun, MissingArchiverWithTheFilesAlreadyThereGoesOn) {
  dist.Write("install.inf", DosText(TwoFiles));
  target.Write("ZORVATH/PELLION/D/first", "old");
  // The script says second in small letters, so the check for an extracted file must ignore case,
  // as DOS does. Otherwise the run would end here with the output file message.
  target.Write("ZORVATH/PELLION/D/SECOND", "old");
  std::string output;
  const std::uint16_t result = RunWithStdio("\n\n", output);
  EXPECT_EQ(result, tv::cmOK);
  EXPECT_EQ(output, "Dos error #2\r\nDos error #2\r\n");
  EXPECT_EQ(driver->ResumeCount(), 2);
  EXPECT_TRUE(app->boxes.empty());
}

// The 6 in the header covers the five archive files and the vendor file.
const std::vector<std::string> FiveFiles = {
    "H,6", "",   "0,Files", "TYPE LIB", "DIR \\D\\", "ARC A.LZH",
    "f1",  "f2", "f3",      "f4",       "f5",        "EXT VENDINFO.DIZ",
};

TEST_F(ScriptRun, CancelAsksAndYesEndsTheRunWhileNoGoesOn) {
  struct Case {
    const char* label;
    tv::Event input;
    std::uint16_t answer;
    std::uint16_t result;
  };
  tv::Event esc, enter, closeKey;
  esc.what = enter.what = closeKey.what = tv::evKeyDown;
  esc.keyDown.keyCode = tv::kbEsc;
  enter.keyDown.keyCode = tv::kbEnter;
  // The close key asks at the poll that meets it: before the first file.
  closeKey.keyDown.keyCode = tv::kbAltF3;
  const Case cases[] = {
      {"Esc, Yes", esc, tv::cmYes, tv::cmCancel},
      {"Esc, No", esc, tv::cmNo, tv::cmOK},
      {"Enter presses Cancel, Yes", enter, tv::cmYes, tv::cmCancel},
      {"Enter presses Cancel, No", enter, tv::cmNo, tv::cmOK},
      {"close, Yes", tv::MakeEvent(tv::evCommand, tv::cmClose), tv::cmYes, tv::cmCancel},
      {"the close key, Yes", closeKey, tv::cmYes, tv::cmCancel},
      {"the close key, No", closeKey, tv::cmNo, tv::cmOK},
      {"Cancel button, Yes", tv::MakeEvent(tv::evCommand, tv::cmCancel), tv::cmYes, tv::cmCancel},
  };
  dist.Write("vendinfo.diz", "vendor");
  for (const Case& c : cases) {
    dist.Write("install.inf", DosText(FiveFiles));
    NewDialog();
    UseFakeArchiver();
    tails.clear();
    app->boxes.clear();
    // Only the first box takes this answer. A second box would be given cmOK and fail the size
    // check below.
    app->answers = {c.answer};
    // Pushed ahead of the broadcasts that Run adds, so the question comes before the first file:
    // Yes leaves 0 tails, No lets all 5 follow.
    driver->PushEvent(c.input);
    EXPECT_EQ(Run(), c.result) << c.label;
    ASSERT_EQ(app->boxes.size(), 1u) << c.label;
    EXPECT_EQ(app->boxes[0].title, "Confirm") << c.label;
    EXPECT_EQ(app->boxes[0].text, CancelQuestion) << c.label;
    EXPECT_EQ(tails.size(), c.result == tv::cmOK ? 5u : 0u) << c.label;
  }
}

// A key pressed while the last file is extracted is still looked at: Esc there asks, and the
// run ends as the answer says.
TEST_F(ScriptRun, EscDuringTheLastFileIsAsked) {
  const struct {
    std::uint16_t answer;
    std::uint16_t result;
  } cases[] = {{tv::cmYes, tv::cmCancel}, {tv::cmNo, tv::cmOK}};
  for (const auto& c : cases) {
    dist.Write("install.inf", DosText({"H,2", "", "0,Files", "TYPE LIB", "DIR \\D\\", "ARC A.LZH",
                                       "first", "last"}));
    NewDialog();
    UseFakeArchiver();
    // A copy is needed because the wrapper replaces the very member the fake is stored in; calling
    // through the member would make the wrapper call itself.
    auto fake = dialog->Job.RunArchiver;
    dialog->Job.RunArchiver = [&, fake](std::string_view tail) {
      // The file name is the last argument, so this picks the second file only. Pushing the key
      // from inside the call makes sure that no poll before this extraction can meet it.
      if (tail.ends_with(" last")) driver->PushKey(tv::kbEsc);
      return fake(tail);
    };
    app->boxes.clear();
    app->answers = {c.answer};
    EXPECT_EQ(Run(), c.result) << c.answer;
    ASSERT_EQ(app->boxes.size(), 1u) << c.answer;
    EXPECT_EQ(app->boxes[0].text, CancelQuestion) << c.answer;
    // The readme path is filled in only when the run ends with cmOK, so after Yes it has to be
    // empty.
    EXPECT_EQ(dialog->ReadmePath.empty(), c.result == tv::cmCancel) << c.answer;
  }
}

// A cancel after any line leaves the script closed and no partial copy of ours behind; one
// that comes while the last line runs is asked as well.
TEST_F(ScriptRun, CancelAfterEveryLineClosesTheScript) {
  // Longer than one block of the copy, so a copy cut off between blocks would differ from the
  // source.
  const std::string vendor(5000, 'v');
  dist.Write("vendinfo.diz", vendor);
  const int openBefore = OpenFiles();
  for (int lines = 0; lines <= 10; ++lines) {
    dist.Write("install.inf", DosText(FiveFiles));
    // Removes the vendor file of the round before, which would otherwise pass for a copy made by
    // this one.
    std::filesystem::remove_all(target.Path("ZORVATH"));
    NewDialog();
    UseFakeArchiver();
    tails.clear();
    app->answers = {tv::cmYes};
    // Each broadcast uses up one poll, so the cancel behind them comes one step later in every
    // round.
    for (int i = 0; i < lines; ++i) driver->PushEvent(tv::MakeEvent(tv::evBroadcast, 0xFFF0));
    driver->PushEvent(tv::MakeEvent(tv::evCommand, tv::cmCancel));
    const std::uint16_t result = Run();
    EXPECT_EQ(result, tv::cmCancel) << lines << " lines";
    // The first four steps extract nothing, and after them each step adds a file: 4 give 0, 7 give
    // 3 and 9 give 5. With 10 it stays at 5, as the EXT line does not use the archiver.
    EXPECT_EQ(tails.size(), static_cast<std::size_t>(std::clamp(lines - 4, 0, 5)))
        << lines << " lines";
    EXPECT_EQ(OpenFiles(), openBefore) << lines << " lines";
    const std::string copy = target.Path("ZORVATH/PELLION/vendinfo.diz");
    // An early cancel leaves no copy at all, which is fine; one that exists must be whole.
    if (std::filesystem::exists(copy)) {
      EXPECT_EQ(target.Read("ZORVATH/PELLION/vendinfo.diz"), vendor) << lines << " lines";
    }
  }
}

// A script saved with LF line ends, or with a mix, runs as its DOS form does.
TEST_F(ScriptRun, LineEndsLfCrLfAndCrAllEndALine) {
  const struct {
    const char* label;
    std::vector<const char*> ends;  // used in turn, line after line
  } cases[] = {
      {"CR LF", {"\r\n"}},
      {"LF", {"\n"}},
      {"CR", {"\r"}},
      {"mixed", {"\n", "\r\n", "\r"}},
  };
  for (const auto& c : cases) {
    std::string text;
    // In the mixed case the empty lines, at indexes 1, 7 and 13, all get CR LF after a line ending
    // in LF. So no lone CR is directly followed by an LF, which would read as one line end and
    // lose the empty line. Adding or removing script lines shifts this.
    for (std::size_t i = 0; i < MaskScript.size(); ++i)
      text += MaskScript[i] + c.ends[i % c.ends.size()];
    dist.Write("install.inf", text);
    NewDialog(0x05);
    UseFakeArchiver();
    tails.clear();
    app->boxes.clear();
    EXPECT_EQ(Run(), tv::cmOK) << c.label;
    EXPECT_TRUE(app->boxes.empty()) << c.label;
    EXPECT_EQ(tails,
              (std::vector<std::string>{Tail("ONE.LZH", "C:\\ZORVATH\\PELLION\\A\\", "a.txt"),
                                        Tail("FIVE.LZH", "C:\\ZORVATH\\B\\", "b.txt")}))
        << c.label;
    EXPECT_EQ(dialog->Gauge->MaxValue, 2 + 3 + 5) << c.label;
  }
}

// Directories and names with blanks stay one argument of the archiver each.
TEST_F(ScriptRun, BlanksInPathsAreQuotedForTheArchiver) {
  dist.Write("install.inf", DosText({"H,1", "", "0,Files", "TYPE LIB", "DIR \\SUB DIR\\",
                                     "ARC A.LZH", "READ ME.TXT"}));
  NewDialog();
  dialog->Job.DestPath = "C:\\MY DIR\\PELLION";
  UseFakeArchiver();
  ASSERT_EQ(Run(), tv::cmOK);
  // Only the arguments with blanks are quoted; A.LZH stays bare. The directory keeps its final
  // backslash right before the closing quote.
  EXPECT_EQ(tails, std::vector<std::string>{
                       "e /s1 /n2 /m1 A.LZH \"C:\\MY DIR\\PELLION\\SUB DIR\\\" \"READ ME.TXT\""});
  // The fake splits the tail again and makes a file only for exactly seven arguments, so finding
  // it here shows that the quoting can be undone, backslash before the quote included.
  EXPECT_EQ(target.Read("MY DIR/PELLION/SUB DIR/READ ME.TXT"), "extracted");
}

const std::vector<std::string> VendorScript = {"H,1", "", "0,Vendor", "EXT VENDINFO.DIZ"};

TEST_F(ScriptRun, VendorInformationIsCopiedToTheDestination) {
  std::string vendor;
  // Comes to 3390 bytes: 1990 digits and 700 line ends of two bytes. The old copy below is longer,
  // so any remainder of it would show in the comparison.
  for (int i = 0; i < 700; ++i) vendor += std::to_string(i) + "\r\n";  // several blocks
  dist.Write("vendinfo.diz", vendor);
  dist.Write("install.inf", DosText(VendorScript));
  target.Write("ZORVATH/PELLION/vendinfo.diz", std::string(9000, 'x'));  // truncated
  // Read-only media: the file cannot be opened for writing.
  dos::AccessFault readOnly(dist.Path("vendinfo.diz"), dos::Access::Write);
  ASSERT_EQ(Run(), tv::cmOK);
  EXPECT_TRUE(app->boxes.empty());
  EXPECT_EQ(target.Read("ZORVATH/PELLION/vendinfo.diz"), vendor);
  EXPECT_EQ(dialog->FileText->text, "VENDINFO.DIZ");
  EXPECT_EQ(dialog->Gauge->Position, 1);
}

TEST_F(ScriptRun, VendorInformationFailuresAreReportedAndSkipped) {
  struct Case {
    const char* label;
    bool source;
    bool destination;
    const char* message;
  };
  const Case cases[] = {
      {"no source", false, true, "The file 'vendinfo.diz' was not found.  Skipping file."},
      {"no destination", true, false, "Cannot create 'vendinfo.diz' file.  Skipping file."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dist.Path("vendinfo.diz"));
    std::filesystem::remove_all(target.Path("ZORVATH"));
    if (c.source) dist.Write("vendinfo.diz", "vendor");
    // An EXT line does not create its directory, so leaving this one out is enough to make the
    // copy fail.
    if (c.destination) std::filesystem::create_directories(target.Path("ZORVATH/PELLION"));
    dist.Write("install.inf", DosText(VendorScript));
    NewDialog();
    app->boxes.clear();
    // A vendor file that cannot be copied costs one message; the run still ends with cmOK.
    EXPECT_EQ(Run(), tv::cmOK) << c.label;
    ASSERT_EQ(app->boxes.size(), 1u) << c.label;
    EXPECT_EQ(app->boxes[0].title, "Error") << c.label;
    EXPECT_EQ(app->boxes[0].text, c.message) << c.label;
    EXPECT_FALSE(std::filesystem::exists(target.Path("ZORVATH/PELLION/vendinfo.diz"))) << c.label;
  }
}

// The copy replaces what is at the destination: a link planted there is not written
// through, and a destination that is the distribution itself leaves the source alone.
TEST_F(ScriptRun, VendorInformationNeverGoesThroughALinkOrOntoItsSource) {
  dist.Write("vendinfo.diz", "vendor");
  dist.Write("install.inf", DosText(VendorScript));
  dist.Write("outside.txt", "keep");
  std::filesystem::create_directories(target.Path("ZORVATH/PELLION"));
  const std::string copy = target.Path("ZORVATH/PELLION/vendinfo.diz");
  // Opening the destination for writing would follow this link and overwrite outside.txt in place
  // of making a copy.
  std::filesystem::create_symlink(dist.Path("outside.txt"), copy);
  ASSERT_EQ(Run(), tv::cmOK);
  EXPECT_TRUE(app->boxes.empty());
  EXPECT_EQ(dist.Read("outside.txt"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(copy));
  EXPECT_EQ(target.Read("ZORVATH/PELLION/vendinfo.diz"), "vendor");
  // Listing the whole directory finds a leftover work file whatever its name.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(target.Path("ZORVATH/PELLION")))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"vendinfo.diz"}) << "no work file left";

  NewDialog();
  // Source and destination are now the same file, so opening it for output would empty it before
  // it was read.
  dialog->Job.DestPath = dist.Path();
  app->boxes.clear();
  ASSERT_EQ(Run(), tv::cmOK);
  ASSERT_EQ(app->boxes.size(), 1u);
  EXPECT_EQ(app->boxes[0].text, "Error writing 'vendinfo.diz' file.  Skipping file.");
  EXPECT_EQ(dist.Read("vendinfo.diz"), "vendor");
}

// A disk that fills up writes fewer bytes than were read: reported, and the cut copy goes.
TEST_F(ScriptRun, AFullDiskIsReportedAndLeavesNoCutCopy) {
  dist.Write("vendinfo.diz", std::string(6000, 'v'));
  dist.Write("install.inf", DosText(VendorScript));
  std::filesystem::create_directories(target.Path("ZORVATH/PELLION"));
  // Declared outside the block so that the checks run after the limit is lifted: it holds for
  // every file the process writes, not just the copy.
  std::uint16_t result;
  {
    // Files may grow to 3000 bytes only: the second block is written in part.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again without privileges.
    small.rlim_cur = 3000;
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write past the limit
    // come back as a short count or an error, as on a full disk.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    result = Run();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(result, tv::cmOK);
  ASSERT_EQ(app->boxes.size(), 1u);
  EXPECT_EQ(app->boxes[0].text, "Error writing 'vendinfo.diz' file.  Skipping file.");
  EXPECT_FALSE(std::filesystem::exists(target.Path("ZORVATH/PELLION/vendinfo.diz")));
}

}  // namespace
