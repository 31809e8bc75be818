// The options dialog on an offscreen root: its controls and record, typed capitals, the
// destination path following the base directory, and the items of missing archives.
#include "installer/OptionsDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tv/OffscreenControls.h"
#include "InstallerFiles.h"
#include "installer/InstallOptionsRecord.h"
#include "tv/OffscreenRoot.h"

using namespace installer;

namespace {

using tv::testing::Click;
using tv::testing::PressKey;

constexpr std::uint16_t kbCtrlY = 0x1519;

const char* const AllArchives[] = {"INSTTP6.LZH", "INSTTPU.LZH", "INSTTPP.LZH",
                                   "INSTTPW.LZH", "INSTTPH.LZH", "INSTHLP.LZH"};

class OptionsDialogTest : public ::testing::Test {
 protected:
  // The dialog on a root of the installer's screen size, loaded with Base and Dest and every
  // check box set; the archives of Present are in the current directory.
  void Open(std::string_view base = "C:\\ZORVATH", std::string_view dest = "C:\\ZORVATH\\PELLION",
            const std::vector<const char*>& present = {std::begin(AllArchives),
                                                       std::end(AllArchives)}) {
    for (const char* name : present) dist.Touch(name);
    auto made = NewOptionsDialog();
    ASSERT_NE(made, nullptr);
    dialog = root.Insert(std::move(made));
    InstallOptionsRecord record;
    record.BaseDir.Assign(base);
    record.DestPath.Assign(dest);
    record.Targets = 15;
    record.HelpFiles = 3;
    ASSERT_TRUE(dialog->SetRecord(record));
  }
  InstallOptionsRecord Record() {
    InstallOptionsRecord record;
    EXPECT_TRUE(dialog->GetRecord(record));
    return record;
  }
  void Type(std::string_view text) { tv::testing::Type(root, text); }
  [[nodiscard]] std::string Base() const { return dialog->BaseLine->Text(); }
  [[nodiscard]] std::string Dest() const { return dialog->DestLine->Text(); }

  insttest::DistDir dist;
  tv::OffscreenRoot root{80, 24};
  OptionsDialog* dialog = nullptr;
};

TEST_F(OptionsDialogTest, ControlsInTheirPlaces) {
  Open();
  EXPECT_EQ(dialog->origin, tv::Point(7, 8));
  EXPECT_EQ(dialog->size, tv::Point(66, 14));
  EXPECT_EQ(dialog->flags, 0);
  EXPECT_EQ(dialog->DataSize(), sizeof(InstallOptionsRecord)) << "the record fits the dialog";
  EXPECT_EQ(dialog->Current(), dialog->BaseLine);
  root.Paint();
  auto row = [&](int y) { return root.Text(8 + y).substr(7, 66); };
  EXPECT_NE(row(0).find(" Installation options "), std::string::npos) << row(0);
  EXPECT_EQ(row(2).substr(2, 26), " Base directory         : ") << row(2);
  EXPECT_EQ(row(3).substr(2, 26), " Destination path       : ") << row(3);
  EXPECT_EQ(row(2).substr(30, 10), "C:\\ZORVATH");
  EXPECT_EQ(row(3).substr(30, 18), "C:\\ZORVATH\\PELLION");
  // Two columns of targets, the first two items on the left.
  EXPECT_EQ(row(5).substr(2, 59), " Target plataforms      :   [X] DOS (TP6)      [X] DPMI    ");
  EXPECT_EQ(row(6).substr(29, 32), " [X] DOS (TP7/BP7)  [X] WINDOWS ");
  EXPECT_EQ(row(8).substr(29, 18), " [X] DOS IDE      ");
  EXPECT_EQ(row(9).substr(29, 18), " [X] WINDOWS IDE  ");
  EXPECT_NE(row(11).find("Install"), std::string::npos);
  EXPECT_NE(row(11).find("Cancel"), std::string::npos);

  // The hints: each control's help context, a check box group's plus its focused item.
  std::vector<std::uint16_t> contexts;
  for (int i = 0; i < 8; ++i) {
    contexts.push_back(dialog->Current()->GetHelpCtx());
    PressKey(root, tv::kbTab);
  }
  EXPECT_EQ(contexts, (std::vector<std::uint16_t>{6, 8, 10, 14, 6, 5, 6, 8}));
  dialog->TargetBoxes->Select();
  PressKey(root, tv::kbDown);
  EXPECT_EQ(dialog->TargetBoxes->GetHelpCtx(), 11);
  PressKey(root, tv::kbRight);
  EXPECT_EQ(dialog->TargetBoxes->GetHelpCtx(), 13);
}

TEST_F(OptionsDialogTest, TypedLettersBecomeCapitals) {
  Open();
  Type("d:\\zorvath-1\x82");
  EXPECT_EQ(Base(), "D:\\ZORVATH-1\x82") << "only a to z change";
  PressKey(root, tv::kbTab);
  PressKey(root, tv::kbEnd);
  Type("\\lib");
  EXPECT_EQ(Dest(), "D:\\ZORVATH-1\x82\\PELLION\\LIB");
  EXPECT_EQ(std::string(Record().DestPath.View()), "D:\\ZORVATH-1\x82\\PELLION\\LIB");
}

TEST_F(OptionsDialogTest, DestinationFollowsEveryKeystroke) {
  Open();
  // The whole base directory is selected on entry, so the first key replaces it.
  const std::string typed = "E:\\TOOLS";
  for (std::size_t n = 1; n <= typed.size(); ++n) {
    Type(typed.substr(n - 1, 1));
    EXPECT_EQ(Base(), typed.substr(0, n));
    EXPECT_EQ(Dest(), typed.substr(0, n) + "\\PELLION") << "after " << n << " keys";
  }
  // Backspace and Delete follow as well.
  PressKey(root, tv::kbBack);
  EXPECT_EQ(Dest(), "E:\\TOOL\\PELLION");
  PressKey(root, tv::kbHome);
  PressKey(root, tv::kbDel);
  EXPECT_EQ(Dest(), ":\\TOOL\\PELLION");
}

TEST_F(OptionsDialogTest, DeletingTheWholeBaseLeavesThePellionLevel) {
  Open();
  PressKey(root, tv::kbBack);  // removes the selected text
  EXPECT_EQ(Base(), "");
  EXPECT_EQ(Dest(), "\\PELLION");
}

TEST_F(OptionsDialogTest, CtrlYClearsTheBaseWithoutTheDestination) {
  Open();
  PressKey(root, kbCtrlY);
  EXPECT_EQ(Base(), "");
  EXPECT_EQ(Dest(), "C:\\ZORVATH\\PELLION");
}

TEST_F(OptionsDialogTest, ADestinationElsewhereStays) {
  Open("C:\\ZORVATH", "D:\\PELLION");
  Type("X:\\");
  PressKey(root, tv::kbBack);
  EXPECT_EQ(Base(), "X:");
  EXPECT_EQ(Dest(), "D:\\PELLION");
}

TEST_F(OptionsDialogTest, TheDestinationsStartIsComparedInCapitals) {
  Open("C:\\ZORVATH", "c:\\zorvath\\pellion");
  PressKey(root, tv::kbEnd);
  Type("2");
  EXPECT_EQ(Dest(), "C:\\ZORVATH2\\pellion");
}

TEST_F(OptionsDialogTest, EditingTheDestinationItselfKeepsItsCursor) {
  Open();
  PressKey(root, tv::kbTab);
  PressKey(root, tv::kbEnd);
  Type("\\a");
  PressKey(root, tv::kbBack);
  Type("b");
  EXPECT_EQ(Dest(), "C:\\ZORVATH\\PELLION\\B");
  EXPECT_EQ(Base(), "C:\\ZORVATH");
}

TEST_F(OptionsDialogTest, TheFollowedDestinationIsCutTo255Characters) {
  const std::string tail(250, 'T');
  Open("C:", "C:" + tail);
  PressKey(root, tv::kbEnd);
  Type("\\LONGER");
  EXPECT_EQ(Base(), "C:\\LONGER");
  EXPECT_EQ(Dest(), ("C:\\LONGER" + tail).substr(0, 255));
  EXPECT_EQ(Record().DestPath.View(), ("C:\\LONGER" + tail).substr(0, 255));
}

TEST_F(OptionsDialogTest, ItemsOfMissingArchivesAreDisabled) {
  Open("C:\\ZORVATH", "C:\\ZORVATH\\PELLION",
       {"INSTTP6.LZH", "INSTTPU.LZH", "INSTTPW.LZH", "INSTTPH.LZH"});
  EXPECT_EQ(dialog->TargetBoxes->EnableMask(), 0xFFFFFFFFu - 0x04);
  EXPECT_EQ(dialog->HelpBoxes->EnableMask(), 0xFFFFFFFFu - 0x02);
  // The installer clears the bits of missing archives before it opens the dialog.
  InstallOptionsRecord record = Record();
  record.Targets = 0x0B;
  record.HelpFiles = 0x01;
  ASSERT_TRUE(dialog->SetRecord(record));

  // Neither the hot key, nor Space on the item, nor a click sets them.
  PressKey(root, tv::AltKeyOf('P'));
  PressKey(root, tv::AltKeyOf('W'));
  dialog->TargetBoxes->Select();
  PressKey(root, tv::kbRight);  // to the right column: DPMI is skipped
  PressKey(root, tv::KeyCodeOf(' '));
  const tv::Point dpmi = dialog->TargetBoxes->MakeGlobal(
      {dialog->TargetBoxes->Column(2) + 2, dialog->TargetBoxes->Row(2)});
  const tv::Point windowsIde =
      dialog->HelpBoxes->MakeGlobal({dialog->HelpBoxes->Column(1) + 2, dialog->HelpBoxes->Row(1)});
  Click(root, dpmi);
  Click(root, windowsIde);
  EXPECT_EQ(Record().Targets & 0x04, 0);
  EXPECT_EQ(Record().HelpFiles & 0x02, 0);

  // An enabled item's hot key still works: it focuses the group and flips its bit.
  PressKey(root, tv::AltKeyOf('S'));
  EXPECT_EQ(Record().HelpFiles, 0);
  EXPECT_EQ(dialog->Current(), dialog->HelpBoxes);
}

TEST_F(OptionsDialogTest, NoArchivesDisablesEveryItem) {
  Open("C:\\ZORVATH", "C:\\ZORVATH\\PELLION", {});
  EXPECT_EQ(dialog->TargetBoxes->EnableMask() & 0x0F, 0u);
  EXPECT_EQ(dialog->HelpBoxes->EnableMask() & 0x03, 0u);
  EXPECT_FALSE(dialog->TargetBoxes->Options() & tv::ofSelectable) << "nothing to focus there";
}

}  // namespace
