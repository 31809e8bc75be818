// The installer on the headless driver, run in a distribution directory of its own: the hints
// of the status line, the defaults and archive checks of the sequence, the title and welcome
// screens, and the quiet end without usable resource data.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../terminal/GoldenScreen.h"
#include "../terminal/StartHeadless.h"
#include "InstallerFiles.h"
#include "ScriptedInstaller.h"
#include "installer/InstallOptionsRecord.h"
#include "installer/InstallerApp.h"
#include "tv/Dialog.h"
#include "tv/StatusLine.h"

namespace {

using insttest::DistDir;
using insttest::InstallerBytes;
using insttest::ResourceData;
using insttest::ScriptedInstaller;

const char* const Archives[] = {"INSTTP6.LZH", "INSTTPU.LZH", "INSTTPP.LZH",
                                "INSTTPW.LZH", "INSTTPH.LZH", "INSTHLP.LZH"};

class InstallerAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dist.Write("INSTALL.EXE", InstallerBytes());
    dist.Touch("INSTALL.LZH");
    for (const char* name : Archives) dist.Touch(name);
  }
  // Tests also call this between rounds, so it has to work when run again at the end. The
  // application goes before the driver it draws on.
  void TearDown() override {
    app.reset();
    tv::SetDriver(nullptr);
  }

  void Start() {
    driver = testsupport::StartHeadless();
    app = ScriptedInstaller::Make();
    ASSERT_NE(app, nullptr);
  }

  tv::StatusLine* Status() const { return static_cast<tv::StatusLine*>(app->GetStatusLine()); }
  std::string Row(int y) const { return driver->Text(y); }
  int Windows() const {
    int n = 0;
    // A dialog is a window too, so the title and the welcome dialog both count; each comparison
    // adds 0 or 1.
    for (tv::View* v : app->GetDesktop()->Subviews()) n += dynamic_cast<tv::Window*>(v) != nullptr;
    return n;
  }

  DistDir dist;
  tv::HeadlessDriver* driver = nullptr;
  std::unique_ptr<ScriptedInstaller> app;
};

TEST_F(InstallerAppTest, HintForEveryHelpContext) {
  Start();
  // The position in the list is the help context: Abort is 5, Proceed is 7 and the last hint is
  // 16. The empty strings hold the places of contexts without a hint, so none can be dropped.
  const std::vector<std::string> hints = {
      "",
      "",
      "",
      "",
      "",
      "Abort installation and exit to DOS",
      "Path for files that are common to all Zorvath products",
      "Proceed with installation",
      "Path where all files of the Pellion will be installed",
      "Start installation",
      "Install support for DOS real mode applications (TP6)",
      "Install support for DOS real mode applications (TP7/BP7)",
      "Install support for DOS protected mode applications",
      "Install support for Windows applications",
      "Install the online help file for DOS IDE's",
      "Install the online help file for Windows IDE's",
      "Installing the Pellion...",
      "",
      "",
      "",
      "",
  };
  for (std::uint16_t ctx = 0; ctx < hints.size(); ++ctx)
    EXPECT_EQ(Status()->Hint(ctx), hints[ctx]) << "help context " << ctx;
  EXPECT_EQ(Status()->Hint(0xFFFF), "");
}

TEST_F(InstallerAppTest, StatusLineHasOnlyTheExitItemBoundToNoKey) {
  Start();
  tv::StatusItem* items = Status()->ItemsFor(0);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->Text(), "~Esc~ Exit");
  // The item shows Esc but does not turn the key into cmQuit, so Esc reaches the open dialog and
  // cancels it there.
  EXPECT_EQ(items->keyCode, tv::kbNoKey);
  EXPECT_EQ(items->command, tv::cmQuit);
  // The same items for the lowest and the highest context: a single definition covers the whole
  // range.
  EXPECT_EQ(Status()->ItemsFor(0xFFFF), items);
  for (tv::StatusItem* i = items->next.get(); i; i = i->next.get()) EXPECT_EQ(i->Text(), "");
  // The right and bottom edges are exclusive: the status line is row 24 alone, and the desktop has
  // rows 0 to 23 because no menu bar takes the top one.
  EXPECT_EQ(Status()->GetBounds(), tv::Rect(0, 24, 80, 25));
  EXPECT_EQ(app->GetDesktop()->GetBounds(), tv::Rect(0, 0, 80, 24));
  EXPECT_EQ(app->GetMenuBar(), nullptr);
}

struct DriveCase {
  char drive;
  const char* baseDir;
  const char* destPath;
};

TEST_F(InstallerAppTest, DefaultsNameTheCurrentDrive) {
  for (DriveCase c : {DriveCase{'A', "A:\\ZORVATH", "A:\\ZORVATH\\PELLION"},
                      DriveCase{'C', "C:\\ZORVATH", "C:\\ZORVATH\\PELLION"}}) {
    SCOPED_TRACE(c.drive);
    dos::ReloadDriveMap();
    // The distribution directory is the current one, so making it the root of a drive makes that
    // drive current.
    ASSERT_TRUE(dos::SetDriveRoot(c.drive, dist.Path()));
    ASSERT_EQ(dos::CurrentDrive(), c.drive);
    TearDown();
    Start();
    // Esc leaves the welcome dialog. The defaults are expected all the same, so they do not depend
    // on the user going on.
    app->steps.push_back([this] { driver->PushKey(tv::kbEsc); });
    app->InstallSequence();
    EXPECT_EQ(app->InstallOptions.BaseDir.View(), c.baseDir);
    EXPECT_EQ(app->InstallOptions.DestPath.View(), c.destPath);
    EXPECT_EQ(app->SavedBaseDir, c.baseDir);
    EXPECT_EQ(app->SavedDestPath, c.destPath);
  }
}

struct ArchiveCase {
  std::vector<const char*> present;
  std::uint16_t targets, helpFiles;
};

TEST_F(InstallerAppTest, MissingArchivesClearTheirBits) {
  // Targets has bits 1, 2, 4 and 8 for TP6, TPU, TPP and TPW; HelpFiles has 1 for TPH and 2 for
  // HLP. TP6 with TPP gives 1 + 4 = 0x05, and all archives give 15 and 3.
  const ArchiveCase cases[] = {
      {{"INSTTP6.LZH", "INSTTPU.LZH", "INSTTPP.LZH", "INSTTPW.LZH", "INSTTPH.LZH", "INSTHLP.LZH"},
       15,
       3},
      {{}, 0, 0},
      {{"INSTTPU.LZH", "INSTHLP.LZH"}, 0x02, 0x02},
      {{"INSTTP6.LZH", "INSTTPP.LZH", "INSTTPH.LZH"}, 0x05, 0x01},
      {{"insttpw.lzh"}, 0x08, 0},  // found in any letter case
  };
  for (const ArchiveCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.targets) + "/" + testing::PrintToString(c.helpFiles));
    // Removes the upper-case names only. The lower-case archive therefore stays on disk after its
    // case, which has to remain the last one.
    for (const char* name : Archives) std::filesystem::remove(dist.Path() + "/" + name);
    for (const char* name : c.present) dist.Touch(name);
    TearDown();
    Start();
    app->steps.push_back([this] { driver->PushKey(tv::kbEsc); });
    app->InstallSequence();
    EXPECT_EQ(app->InstallOptions.Targets, c.targets);
    EXPECT_EQ(app->InstallOptions.HelpFiles, c.helpFiles);
  }
}

TEST_F(InstallerAppTest, TitleBehindWelcomeContinueFocusedTabBetweenTheButtons) {
  Start();
  std::vector<std::string> hints;
  app->steps.push_back([&] {
    auto note = [&] {
      app->Redraw();
      hints.push_back(Row(24));
    };
    // Calls wait in the same queue as keys, so each one sees the screen after the keys pushed
    // before it and ahead of those pushed after it.
    driver->PushCall([&] {
      app->Redraw();
      // Cut to the 66 columns from column 7 on, so the title text starts at screen column 7 + 12 =
      // 19.
      EXPECT_EQ(Row(2).substr(7, 66).find("Pellion v1.0 Installation Utility"), 12u)
          << driver->Dump();
      EXPECT_NE(Row(4).find("Copyright"), std::string::npos);
      EXPECT_NE(Row(8).find(" Installing the Pellion (tm) "), std::string::npos);
      EXPECT_EQ(Row(8).substr(7, 1), "\xC9");  // the welcome frame's corner at column 7
      EXPECT_EQ(Row(1).substr(7, 1), "\xDA");  // the title's frame, not active, behind it
      EXPECT_NE(Row(10).find("Welcome to the Pellion installation program."), std::string::npos);
      EXPECT_NE(Row(14).find("You will need approximately 3.1 MB"), std::string::npos);
      EXPECT_EQ(Windows(), 2);
      EXPECT_TRUE(testsupport::MatchesGolden(*driver, "installer_welcome"));
    });
    driver->PushCall(note);
    driver->PushKey(tv::kbTab);
    driver->PushCall(note);
    driver->PushKey(tv::kbTab);
    driver->PushCall(note);
    // With two buttons the second Tab is back at Continue, and Shift-Tab from there wraps round to
    // the other button, so the hints alternate.
    driver->PushKey(tv::kbShiftTab);
    driver->PushCall(note);
    driver->PushKey(tv::kbEsc);
  });
  const auto before = dist.Listing();
  app->Run();
  EXPECT_EQ(dist.Listing(), before) << "nothing is written";
  ASSERT_EQ(hints.size(), 4u);
  // The full row is compared: 37 characters and 43 blanks make 80 columns, so remains of a longer
  // hint would be noticed.
  EXPECT_EQ(hints[0], " Esc Exit \xB3 Proceed with installation" + std::string(43, ' '));
  EXPECT_NE(hints[1].find("Abort installation and exit to DOS"), std::string::npos);
  EXPECT_NE(hints[2].find("Proceed with installation"), std::string::npos);
  EXPECT_NE(hints[3].find("Abort installation and exit to DOS"), std::string::npos);
  EXPECT_EQ(Windows(), 1) << "the title dialog stays";
}

struct EndCase {
  std::vector<std::uint16_t> keys;
  std::uint16_t command;
};

TEST_F(InstallerAppTest, WelcomeEndsWithOkByContinueAndCancelByEscOrCancel) {
  Start();
  // The first three press Continue: Enter while it has the focus, its hot key with Alt, and the
  // bare letter. After Tab the other button has the focus, and both Enter and the space bar press
  // it.
  const EndCase cases[] = {
      {{tv::kbEnter}, tv::cmOK},
      {{tv::kbAltC}, tv::cmOK},
      {{'c'}, tv::cmOK},
      {{tv::kbEsc}, tv::cmCancel},
      {{tv::kbTab, tv::kbEnter}, tv::cmCancel},
      {{tv::kbTab, ' '}, tv::cmCancel},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    for (std::uint16_t key : c.keys) driver->PushKey(key);
    // Loaded again for every case, since ExecuteDialog takes the dialog over.
    auto welcome = app->Resources().Get<tv::Dialog>("WelcomeDialog");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(app->ExecuteDialog(std::move(welcome)), c.command);
  }
}

// Without usable resource data there is no title, no hint and no welcome: the sequence ends
// at once, without waiting for input.
TEST_F(InstallerAppTest, MissingOrDamagedResourceDataEndsQuietly) {
  std::vector<std::uint8_t> exe = InstallerBytes();
  const std::size_t dataSize = ResourceData(exe).size();
  // Without resource data in the built file the damaged copies below would prove nothing.
  ASSERT_GT(dataSize, 0u);
  // The length of the resource data is in the last four bytes. With one byte gone, the four at the
  // end are different ones and no longer give that length.
  std::vector<std::uint8_t> truncated(exe.begin(), exe.end() - 1);
  std::vector<std::uint8_t> noWelcome = exe;
  // The last entry's key in the index: renamed, so the welcome dialog is missing.
  const std::string key = "WelcomeDialog";
  // Only the last 64 bytes are searched, where the index ends, so the same text elsewhere in the
  // file is not touched. Changing one letter keeps every length and offset as it was.
  auto at = std::search(noWelcome.end() - 64, noWelcome.end(), key.begin(), key.end());
  ASSERT_NE(at, noWelcome.end());
  *at = 'X';
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"missing", {}}, {"cut by a byte", truncated}, {"no welcome dialog", noWelcome}};
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove(dist.Path() + "/INSTALL.EXE");
    if (!bytes.empty()) dist.Write("INSTALL.EXE", bytes);
    TearDown();
    Start();
    const auto before = dist.Listing();
    // A step runs only when a dialog does, so reaching this one is the failure.
    app->steps.push_back([] { ADD_FAILURE() << "a dialog was run"; });
    app->Run();
    EXPECT_EQ(dist.Listing(), before);
    // Still false when the application never asked for input, as no keys were queued.
    EXPECT_FALSE(driver->ScriptRanOut());
    if (bytes != noWelcome) {
      EXPECT_EQ(Windows(), 0);
      // Context 7 has a hint when the data is usable, so an empty one shows that the hints come
      // from there.
      EXPECT_EQ(Status()->Hint(7), "");
    } else {
      EXPECT_EQ(Windows(), 1) << "the title dialog is there";
    }
  }
}

}  // namespace
