#include "tv/Dialog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "tv/Button.h"
#include "tv/Desktop.h"
#include "tv/StaticText.h"

namespace tv {
namespace {

using testing::AppTest;

// A selectable control with a 16-bit value in the data record.
class ValueControl : public View {
 public:
  explicit ValueControl(const Rect& r) : View(r) { SetOptions(ofSelectable, true); }
  std::size_t DataSize() override { return sizeof value; }
  void GetData(void* rec) override { std::memcpy(rec, &value, sizeof value); }
  void SetData(const void* rec) override { std::memcpy(&value, rec, sizeof value); }
  std::uint16_t value = 0;
};

class DialogTest : public AppTest {
 protected:
  void SetUp() override { Start(); }

  // A dialog 40 x 10 at 10, 5 of the desktop: a control, then the buttons OK (the default),
  // No and Cancel; OK has the focus.
  std::unique_ptr<Dialog> MakeDialog() {
    auto d = std::make_unique<Dialog>(Rect(10, 5, 50, 15), "Test");
    control = d->Insert(std::make_unique<ValueControl>(Rect(2, 2, 10, 3)));
    ok = d->Insert(std::make_unique<Button>(Rect(3, 6, 13, 8), "O~K~", cmOK, bfDefault));
    no = d->Insert(std::make_unique<Button>(Rect(15, 6, 25, 8), "~N~o", cmNo, bfNormal));
    cancel = d->Insert(std::make_unique<Button>(Rect(27, 6, 37, 8), "Cancel", cmCancel, bfNormal));
    ok->Select();
    return d;
  }

  std::uint16_t Exec(std::unique_ptr<Dialog>& d) { return app->GetDesktop()->ExecView(d); }

  ValueControl* control = nullptr;
  Button* ok = nullptr;
  Button* no = nullptr;
  Button* cancel = nullptr;
};

struct KeysCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  std::uint16_t result;
};

// The case by its name, so that the test list (and ctest) shows names, not bytes.
void PrintTo(const KeysCase& c, std::ostream* os) {
  *os << c.name;
}

class DialogKeysTest : public DialogTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(DialogKeysTest, EndsWithTheCommandOfTheKeys) {
  auto d = MakeDialog();
  for (std::uint16_t key : GetParam().keys) driver->PushKey(key);
  PushCommand(cmYes);  // ends the dialog should the keys not
  EXPECT_EQ(Exec(d), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeysTest,
    ::testing::Values(KeysCase{"EscCancels", {kbEsc}, cmCancel},
                      KeysCase{"EnterPressesTheDefault", {kbEnter}, cmOK},
                      KeysCase{"TheDefaultFollowsTheFocus", {kbTab, kbEnter}, cmNo},
                      KeysCase{
                          "TabWrapsAround", {kbTab, kbTab, kbTab, kbTab, kbTab, kbEnter}, cmNo},
                      KeysCase{"ShiftTabGoesBack", {kbShiftTab, kbShiftTab, kbEnter}, cmCancel},
                      KeysCase{"FocusOnAControlGivesTheDefaultBack", {kbShiftTab, kbEnter}, cmOK},
                      KeysCase{"SpacePressesTheFocusedButton", {kbTab, kbSpace}, cmNo},
                      KeysCase{"AltHotKeyPresses", {kbAltN}, cmNo},
                      KeysCase{"PlainHotKeyPressesWhenAButtonHasTheFocus", {KeyCodeOf('n')}, cmNo},
                      KeysCase{"OtherKeysDoNothing", {kbAltX, KeyCodeOf('x'), kbF10}, cmYes}),
    [](const ::testing::TestParamInfo<KeysCase>& c) { return std::string(c.param.name); });

// Ways in which code running inside a dialog's modal run (a control's handler, say) may try
// to take the dialog down.
struct TakeDownCase {
  const char* name;
  void (*takeDown)(Dialog& dialog);
};

void PrintTo(const TakeDownCase& c, std::ostream* os) {
  *os << c.name;
}

class DialogTakeDownTest : public DialogTest, public ::testing::WithParamInterface<TakeDownCase> {};

// The run owns the dialog while it lasts and gives it back: taking it down inside the run ends
// the run instead of freeing a dialog that the run and the caller would then free again.
TEST_P(DialogTakeDownTest, EndsTheRunAndTheDialogComesBackWhole) {
  auto d = MakeDialog();
  Dialog* raw = d.get();
  driver->PushCall([&] { GetParam().takeDown(*raw); });
  EXPECT_EQ(Exec(d), cmCancel);
  ASSERT_EQ(d.get(), raw) << "the run gives back the dialog it took";
  EXPECT_EQ(d->Owner(), nullptr);
  EXPECT_FALSE(d->GetState(sfModal));
  EXPECT_EQ(app->GetDesktop()->IndexOf(raw), -1);
  d.reset();  // the one owner left frees it, once
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DialogTakeDownTest,
    ::testing::Values(TakeDownCase{"Close", [](Dialog& d) { d.Close(); }},
                      TakeDownCase{"Destroy", [](Dialog& d) { Destroy(&d); }},
                      TakeDownCase{"DeleteByTheOwner", [](Dialog& d) { d.Owner()->Delete(&d); }},
                      TakeDownCase{"RemoveByTheOwner",
                                   [](Dialog& d) {
                                     std::unique_ptr<View> taken = d.Owner()->Remove(&d);
                                     EXPECT_EQ(taken, nullptr);
                                     d.EndModal(cmCancel);
                                   }}),
    [](const ::testing::TestParamInfo<TakeDownCase>& c) { return std::string(c.param.name); });

TEST_F(DialogTest, ExecViewRefusesAViewThatHasAnOwner) {
  auto d = MakeDialog();
  auto other = std::make_unique<Dialog>(Rect(0, 0, 10, 5), "Other");
  Dialog* raw = d->Insert(std::move(other));
  std::unique_ptr<Dialog> second(raw);  // a second owner, as a careless caller might make
  EXPECT_EQ(Exec(second), cmCancel);
  EXPECT_EQ(second.get(), raw) << "left with the caller, not run";
  (void)second.release();  // the first owner frees it
  EXPECT_EQ(app->GetDesktop()->ExecView(static_cast<View*>(nullptr)), cmCancel);
  auto loose = std::make_unique<Dialog>(Rect(0, 0, 10, 5), "Loose");
  EXPECT_EQ(app->GetDesktop()->ExecView(loose.get()), cmCancel) << "no owner: nothing to run in";
}

TEST_F(DialogTest, ARecordOfTheWrongSizeIsRefused) {
  // The dialog's record is its control's two bytes.
  struct Short {
    std::uint8_t only;
  } shortRec{5};
  struct Long {
    std::uint16_t value;
    std::uint16_t extra;
  } longRec{1, 2};
  // Nothing is scripted: a dialog that ran would wait for input and fail the test.
  EXPECT_EQ(app->ExecuteDialog(MakeDialog(), shortRec), cmCancel);
  EXPECT_EQ(app->ExecuteDialog(MakeDialog(), longRec), cmCancel);
  EXPECT_EQ(shortRec.only, 5);
  EXPECT_EQ(longRec.value, 1);
  EXPECT_EQ(app->GetDesktop()->Subviews().size(), 1u);
  EXPECT_EQ(app->ExecuteDialog(MakeDialog()), cmCancel) << "a record is needed";

  auto d = MakeDialog();
  control->value = 3;
  EXPECT_FALSE(d->GetRecord(longRec));
  EXPECT_EQ(longRec.value, 1);
  std::uint16_t right = 0;
  EXPECT_TRUE(d->GetRecord(right));
  EXPECT_EQ(right, 3);
  EXPECT_FALSE(d->SetRecord(shortRec));
  EXPECT_EQ(control->value, 3);
}

TEST_F(DialogTest, TheDefaultButtonIsDrawnAsSuch) {
  auto d = MakeDialog();
  // Screen positions of the buttons' faces: the dialog is at 10, 6 of the screen.
  const Point okAt{10 + 3 + 1, 6 + 6}, noAt{10 + 15 + 1, 6 + 6};
  std::uint8_t okFocused = 0, okAfterTab = 0, noFocused = 0, okDefault = 0, noPlain = 0;
  driver->PushCall([&] { okFocused = driver->Attr(okAt.x, okAt.y); });
  driver->PushKey(kbTab);
  driver->PushCall([&] {
    okAfterTab = driver->Attr(okAt.x, okAt.y);
    noFocused = driver->Attr(noAt.x, noAt.y);
  });
  driver->PushKey(kbTab);
  driver->PushKey(kbTab);  // the control: OK is the default again, not focused
  driver->PushCall([&] {
    okDefault = driver->Attr(okAt.x, okAt.y);
    noPlain = driver->Attr(noAt.x, noAt.y);
  });
  driver->PushKey(kbEsc);
  EXPECT_EQ(Exec(d), cmCancel);
  EXPECT_EQ(okFocused, noFocused);
  EXPECT_EQ(okAfterTab, noPlain);
  EXPECT_NE(okDefault, okFocused);
  EXPECT_NE(okDefault, noPlain);
}

TEST_F(DialogTest, TheCloseIconCancels) {
  auto d = MakeDialog();
  driver->PushClick({10 + 3, 6});  // "[■]" at columns 2 to 4 of the top row
  driver->PushKey(kbEnter);        // would be OK, had the click not ended the dialog
  EXPECT_EQ(Exec(d), cmCancel);
}

TEST_F(DialogTest, TheCloseCommandCancels) {
  auto d = MakeDialog();
  PushCommand(cmClose);
  driver->PushKey(kbEnter);
  EXPECT_EQ(Exec(d), cmCancel);
}

TEST_F(DialogTest, AClickOnAButtonPressesIt) {
  auto d = MakeDialog();
  driver->PushClick({10 + 29, 6 + 6});
  EXPECT_EQ(Exec(d), cmCancel);
  d = MakeDialog();
  driver->PushClick({10 + 17, 6 + 6});
  EXPECT_EQ(Exec(d), cmNo);
}

TEST_F(DialogTest, TheDataRecordFollowsTheInsertionOrder) {
  struct Record {
    std::uint16_t first;
    std::uint16_t second;
  };
  ValueControl* first = nullptr;
  auto make = [&] {
    auto d = std::make_unique<Dialog>(Rect(0, 0, 30, 8), "Data");
    first = d->Insert(std::make_unique<ValueControl>(Rect(1, 1, 5, 2)));
    d->Insert(std::make_unique<StaticText>(Rect(1, 2, 20, 3), "no data"));
    d->Insert(std::make_unique<ValueControl>(Rect(1, 3, 5, 4)));
    d->Insert(std::make_unique<Button>(Rect(1, 5, 11, 7), "O~K~", cmOK, bfDefault));
    return d;
  };
  Record rec{7, 9};
  std::uint16_t seen = 0;
  driver->PushCall([&] {
    seen = first->value;
    first->value = 70;
  });
  driver->PushKey(kbEnter);
  EXPECT_EQ(app->ExecuteDialog(make(), rec), cmOK);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(rec.first, 70);
  EXPECT_EQ(rec.second, 9);

  driver->PushCall([&] { first->value = 1; });
  driver->PushKey(kbEsc);
  EXPECT_EQ(app->ExecuteDialog(make(), rec), cmCancel);
  EXPECT_EQ(rec.first, 70) << "a cancelled dialog leaves the record alone";
}

TEST_F(DialogTest, ACentredDialogStaysCentredWhenTheScreenChangesSize) {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 30, 8), "Centred");
  d->SetOptions(ofCentered, true);
  Dialog* raw = d.get();
  Rect before, after;
  driver->PushCall([&] { before = raw->GetBounds(); });
  driver->PushResize(100, 40);
  driver->PushCall([&] { after = raw->GetBounds(); });
  driver->PushKey(kbEsc);
  EXPECT_EQ(app->ExecuteDialog(std::move(d)), cmCancel);
  // The desktop is the screen without its first and last rows.
  EXPECT_EQ(before, Rect(25, 7, 55, 15));
  EXPECT_EQ(after, Rect(35, 15, 65, 23));
}

TEST_F(DialogTest, ADialogStaysOnTheScreenWhenTheScreenShrinks) {
  auto d = std::make_unique<Dialog>(Rect(40, 12, 78, 22), "Right");
  Dialog* raw = d.get();
  Rect after;
  std::string top;
  driver->PushResize(50, 16);
  driver->PushCall([&] {
    after = raw->GetBounds();
    top = Row(1 + after.a.y);
  });
  driver->PushKey(kbEsc);
  EXPECT_EQ(app->ExecuteDialog(std::move(d)), cmCancel);
  EXPECT_EQ(after, Rect(12, 4, 50, 14));
  EXPECT_NE(top.find(" Right "), std::string::npos);
}

TEST_F(DialogTest, ADialogKeepsItsSizeOnAScreenTooSmallForIt) {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 55, 16), "Big");
  d->SetOptions(ofCentered, true);
  Dialog* raw = d.get();
  Rect small, large;
  driver->PushResize(40, 10);
  driver->PushCall([&] { small = raw->GetBounds(); });
  driver->PushResize(80, 25);
  driver->PushCall([&] { large = raw->GetBounds(); });
  driver->PushKey(kbEsc);
  EXPECT_EQ(app->ExecuteDialog(std::move(d)), cmCancel);
  // Pushed to the top-left corner as far as it goes, but not cut down: when the screen grows
  // again it is whole and centred as before.
  EXPECT_EQ(small, Rect(0, 0, 55, 16));
  EXPECT_EQ(large, Rect(12, 3, 67, 19));
}

TEST_F(DialogTest, StaticTextIsDrawnInItsRows) {
  auto d = std::make_unique<Dialog>(Rect(0, 0, 30, 8), "Text");
  d->Insert(std::make_unique<StaticText>(Rect(2, 2, 22, 5),
                                         "\x03"
                                         "Centred\rleft"));
  std::vector<std::string> rows;
  driver->PushCall([&] {
    for (int y = 3; y <= 5; ++y) rows.push_back(driver->Text(y).substr(2, 20));
  });
  driver->PushKey(kbEsc);
  EXPECT_EQ(app->ExecuteDialog(std::move(d)), cmCancel);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "      Centred       ");
  EXPECT_EQ(rows[1], "left                ");
  EXPECT_EQ(rows[2], "                    ");
}

}  // namespace
}  // namespace tv
