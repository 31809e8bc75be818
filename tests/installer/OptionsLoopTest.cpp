// The installer's options loop on the headless driver, in a distribution directory that is
// also drive C:: the options dialog again after a path that cannot be made, with the texts as
// typed and the check boxes as left, until the paths check out or the user cancels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../terminal/StartHeadless.h"
#include "InstallerFiles.h"
#include "ScriptedInstaller.h"
#include "dos/Drives.h"
#include "installer/InstallOptionsRecord.h"
#include "installer/InstallerApp.h"
#include "installer/OptionsDialog.h"

using namespace installer;

namespace {

namespace fs = std::filesystem;

// The options dialog while it runs, else null.
OptionsDialog* RunningOptions(tv::Program& app) {
  return dynamic_cast<OptionsDialog*>(app.ModalView());
}

class OptionsLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dist.Write("INSTALL.EXE", insttest::InstallerBytes());
    dist.Touch("INSTALL.LZH");
    for (const char* name : {"INSTTP6.LZH", "INSTTPU.LZH", "INSTTPP.LZH", "INSTTPW.LZH",
                             "INSTTPH.LZH", "INSTHLP.LZH"}) {
      dist.Touch(name);
    }
    ASSERT_TRUE(dos::SetDriveRoot('C', dist.Path()));
    driver = testsupport::StartHeadless();
    app = insttest::ScriptedInstaller::Make();
    ASSERT_NE(app, nullptr);
    // The welcome dialog goes on.
    app->steps.push_back([this] { driver->PushKey(tv::kbEnter); });
  }
  void TearDown() override {
    app.reset();
    tv::SetDriver(nullptr);
  }

  void Keys(std::string_view text) { driver->PushText(text); }
  // Rows 9 to 18 of the error box, columns 20 to 58.
  void AnswerBox(std::string& text) {
    driver->PushCall([this, &text] {
      app->Redraw();
      text.clear();
      for (int y = 9; y <= 18; ++y) text += driver->Text(y).substr(20, 39) + "\n";
    });
    driver->PushKey(tv::kbEnter);
  }
  [[nodiscard]] bool Made(std::string_view rel) const {
    return fs::is_directory(dist.Path() + "/" + std::string(rel));
  }

  insttest::DistDir dist;
  tv::HeadlessDriver* driver = nullptr;
  std::unique_ptr<insttest::ScriptedInstaller> app;
};

TEST_F(OptionsLoopTest, AnInvalidDestinationOpensTheDialogAgainAsTyped) {
  std::string box;
  app->steps.push_back([this] {
    app->Redraw();
    EXPECT_NE(driver->Text(8).find(" Installation options "), std::string::npos);
    EXPECT_NE(driver->Text(24).find("Path for files that are common to all Zorvath products"),
              std::string::npos);
    EXPECT_NE(driver->Text(2).find("Pellion v1.0 Installation Utility"), std::string::npos)
        << "the title stays behind";
    // A trailing backslash on the base gives a destination with two in a row.
    Keys("c:\\inst\\");
    driver->PushKey(tv::kbTab);
    driver->PushKey(tv::kbTab);
    Keys(" ");  // clears DOS (TP6)
    driver->PushKey(tv::kbEnter);
  });
  app->steps.push_back([this, &box] { AnswerBox(box); });
  app->steps.push_back([this] {
    OptionsDialog* d = RunningOptions(*app);
    ASSERT_NE(d, nullptr) << driver->Dump();
    EXPECT_EQ(d->BaseLine->Text(), "C:\\INST\\");
    EXPECT_EQ(d->DestLine->Text(), "C:\\INST\\\\PELLION");
    EXPECT_EQ(d->TargetBoxes->value, 0x0E);
    EXPECT_EQ(d->Current(), d->BaseLine);
    EXPECT_FALSE(Made("INST")) << "the level made for the destination went again";
    driver->PushKey(tv::kbTab);
    Keys("c:\\inst\\pellion\r");
  });
  // The installation run comes next; this distribution has no script, which its box says.
  std::string scriptBox;
  app->steps.push_back([this, &scriptBox] { AnswerBox(scriptBox); });
  app->Run();

  EXPECT_NE(box.find("The destination path is invalid."), std::string::npos) << box;
  EXPECT_NE(scriptBox.find("Error reading installation script"), std::string::npos) << scriptBox;
  EXPECT_TRUE(app->steps.empty());
  EXPECT_TRUE(Made("INST/PELLION"));
  EXPECT_EQ(app->SavedBaseDir, "C:\\INST\\") << "saved as typed";
  EXPECT_EQ(app->InstallOptions.BaseDir.View(), "C:\\INST") << "checked without the backslash";
  EXPECT_EQ(app->InstallOptions.DestPath.View(), "C:\\INST\\PELLION");
  EXPECT_EQ(app->InstallOptions.Targets, 0x0E);
  EXPECT_EQ(app->InstallOptions.HelpFiles, 0x03);
}

TEST_F(OptionsLoopTest, AnInvalidBaseKeepsTheDestinationMadeAndCancelEnds) {
  std::string box;
  app->steps.push_back([this] {
    Keys("c:\\");  // the root of the drive
    driver->PushKey(tv::kbTab);
    Keys("c:\\dest\r");
  });
  app->steps.push_back([this, &box] { AnswerBox(box); });
  app->steps.push_back([this] {
    OptionsDialog* d = RunningOptions(*app);
    ASSERT_NE(d, nullptr) << driver->Dump();
    EXPECT_EQ(d->BaseLine->Text(), "C:\\");
    EXPECT_EQ(d->DestLine->Text(), "C:\\DEST");
    driver->PushKey(tv::kbEsc);
  });
  app->Run();

  EXPECT_NE(box.find("The base directory is invalid."), std::string::npos) << box;
  EXPECT_TRUE(app->steps.empty());
  EXPECT_TRUE(Made("DEST"));
  EXPECT_FALSE(Made("ZORVATH"));
}

TEST_F(OptionsLoopTest, CancelMakesNothing) {
  app->steps.push_back([this] {
    driver->PushKey(tv::kbTab);
    Keys("c:\\elsewhere");
    driver->PushKey(tv::kbAltC);  // no hot key on " Cancel": Alt+C does nothing
    driver->PushKey(tv::kbTab);
    driver->PushKey(tv::kbTab);
    driver->PushKey(tv::kbTab);
    driver->PushKey(tv::kbTab);
    driver->PushKey(tv::kbEnter);  // the Cancel button
  });
  const auto before = dist.Listing();
  app->Run();
  EXPECT_TRUE(app->steps.empty());
  EXPECT_EQ(dist.Listing(), before);
}

}  // namespace
