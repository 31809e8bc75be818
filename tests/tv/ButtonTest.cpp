/*
 * Runs a dialog of buttons on the headless driver and checks their drawing, mouse tracking, hot
 * keys, broadcasts and default role. A test adds its buttons, queues the input and calls Exec,
 * which runs the dialog until a command ends it. What shows only while the dialog runs is sampled
 * by callbacks queued between the input events. The command Exec returns tells a press from no
 * press: cmCancel means that the closing Esc was reached.
 */
#include "tv/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"

namespace tv {
namespace {

using testing::AppTest;

enum : std::uint16_t { cmGo = 120, cmLocked = 121 };

// A focused control that takes the printable keys, as an input line does.
class KeyEater : public View {
 public:
  explicit KeyEater(const Rect& r) : View(r) { SetOptions(ofSelectable, true); }
  void HandleEvent(Event& event) override {
    View::HandleEvent(event);
    // Esc and Tab lie below the blank and Alt keys carry no character, so these pass on. Were Esc
    // cleared here, Exec's closing key would not end the dialog.
    if (event.what == evKeyDown && event.keyDown.charCode() >= ' ') ClearEvent(event);
  }
};

// Counts the broadcasts of one command that reach it.
class Listener : public View {
 public:
  Listener(const Rect& r, std::uint16_t cmd) : View(r), command(cmd) { eventMask |= evBroadcast; }
  void HandleEvent(Event& event) override {
    // The event is left uncleared, so counting it does not keep it from other views.
    if (event.what == evBroadcast && event.message.command == command) ++heard;
  }
  std::uint16_t command;
  int heard = 0;
};

// A dialog at 0, 1 of the screen (0, 0 of the desktop) with the buttons the test adds; the
// program records the commands that come out of it.
class ButtonTest : public AppTest {
 protected:
  void SetUp() override {
    // The program and its driver have to exist before Exec can use them, so Start comes first.
    Start();
    dialog = std::make_unique<Dialog>(Rect(0, 0, 40, 12), "Buttons");
  }
  Button* Add(const Rect& r, std::string_view title, std::uint16_t command, std::uint8_t flags) {
    return dialog->Insert(std::make_unique<Button>(r, title, command, flags));
  }
  // Runs the dialog through the script; an Esc at the end closes it.
  std::uint16_t Exec() {
    // Queued behind the test's own script. When a button ends the dialog earlier, this key is
    // simply left over in the queue.
    driver->PushKey(kbEsc);
    return app->GetDesktop()->ExecView(dialog);
  }
  std::unique_ptr<Dialog> dialog;
};

// The desktop starts at screen row 1, so the button's rows 2 and 3 are screen rows 3 and 4. Of its
// 12 columns the face takes 11 and the shadow's edge the last, column 13. The title starts at
// column 3 with the hot letter, and column 4 is a plain one.
TEST_F(ButtonTest, DrawsItsTitleOnAFaceWithAShadow) {
  Add(Rect(2, 2, 14, 4), "~C~ontinue", cmOK, bfDefault);
  std::string face, shadow;
  std::uint8_t hot = 0, text = 0, edge = 0;
  driver->PushCall([&] {
    face = driver->Text(3).substr(2, 12);
    shadow = driver->Text(4).substr(2, 12);
    hot = driver->Attr(3, 3);
    text = driver->Attr(4, 3);
    edge = driver->Attr(13, 3);
  });
  Exec();
  EXPECT_EQ(face, " Continue  \xDC");
  EXPECT_EQ(shadow, " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
  EXPECT_NE(hot, text);
  EXPECT_NE(edge, text);
}

// While held, the face moves one column right over the shadow's edge: Go starts at offset 5
// instead of 4. Dragging off the button raises it again although the mouse button is still down.
TEST_F(ButtonTest, AHeldButtonShowsPressedAndPressesOnRelease) {
  Add(Rect(2, 2, 14, 4), "~G~o", cmOK, bfNormal);
  std::string held, moved;
  driver->PushMouse(evMouseDown, {5, 3}, mbLeftButton);
  driver->PushCall([&] { held = driver->Text(3).substr(2, 12); });
  driver->PushMouse(evMouseMove, {30, 8}, mbLeftButton);
  driver->PushCall([&] { moved = driver->Text(3).substr(2, 12); });
  driver->PushMouse(evMouseUp, {30, 8}, 0);  // released away from it: not pressed
  EXPECT_EQ(Exec(), cmCancel);
  EXPECT_EQ(held, "     Go     ");
  EXPECT_EQ(moved, "    Go     \xDC");
}

TEST_F(ButtonTest, ADisabledButtonIsGreyedAndCannotBePressed) {
  app->DisableCommand(cmLocked);
  Button* locked = Add(Rect(2, 2, 14, 4), "~L~ocked", cmLocked, bfNormal);
  Add(Rect(16, 2, 28, 4), "~O~pen", cmOK, bfDefault);
  std::uint8_t lockedAttr = 0, openAttr = 0;
  driver->PushCall([&] {
    // Both samples are plain letters, the c of Locked and the p of Open, so a hot letter's colour
    // cannot cause the difference.
    lockedAttr = driver->Attr(6, 3);
    openAttr = driver->Attr(20, 3);
  });
  driver->PushClick({5, 3});
  driver->PushKey(kbAltL);
  EXPECT_EQ(Exec(), cmCancel);
  EXPECT_TRUE(locked->GetState(sfDisabled));
  EXPECT_NE(lockedAttr, openAttr);
}

TEST_F(ButtonTest, EnablingTheCommandEnablesTheButton) {
  app->DisableCommand(cmLocked);
  // With bfBroadcast a press leaves the dialog open, so one run can try the key before and after
  // the command is enabled. The listener must count the second try alone.
  Button* locked = Add(Rect(2, 2, 14, 4), "~L~ocked", cmLocked, bfBroadcast);
  auto* listener = dialog->Insert(std::make_unique<Listener>(Rect(0, 0, 1, 1), cmLocked));
  driver->PushKey(kbAltL);  // disabled: nothing
  driver->PushCall([this] { app->EnableCommand(cmLocked); });
  driver->PushKey(kbNoKey);  // a round, so that the change is broadcast
  driver->PushKey(kbAltL);
  Exec();
  EXPECT_FALSE(locked->GetState(sfDisabled));
  EXPECT_EQ(listener->heard, 1);
}

TEST_F(ButtonTest, ABroadcastButtonTellsItsOwnerInsteadOfSendingACommand) {
  Add(Rect(2, 2, 14, 4), "~G~o", cmGo, bfBroadcast);
  auto* listener = dialog->Insert(std::make_unique<Listener>(Rect(0, 0, 1, 1), cmGo));
  driver->PushKey(kbAltG);
  EXPECT_EQ(Exec(), cmCancel);
  EXPECT_EQ(listener->heard, 1);
  EXPECT_TRUE(app->commands.empty());
}

TEST_F(ButtonTest, APlainHotKeyGoesToTheFocusedControlFirst) {
  Add(Rect(2, 2, 14, 4), "~G~o", cmOK, bfNormal);
  dialog->Insert(std::make_unique<KeyEater>(Rect(2, 6, 20, 7)));  // inserted last: focused
  driver->PushKey(KeyCodeOf('g'));                                // taken by the focused control
  EXPECT_EQ(Exec(), cmCancel);
  // The same layout is built anew, so the key is the one thing that differs between the two runs.
  dialog = std::make_unique<Dialog>(Rect(0, 0, 40, 12), "Buttons");
  Add(Rect(2, 2, 14, 4), "~G~o", cmOK, bfNormal);
  dialog->Insert(std::make_unique<KeyEater>(Rect(2, 6, 20, 7)));
  driver->PushKey(kbAltG);  // Alt and the letter press it all the same
  EXPECT_EQ(Exec(), cmOK);
}

TEST_F(ButtonTest, TheDefaultRoleComesBackToTheDefaultButton) {
  Button* def = Add(Rect(2, 2, 14, 4), "O~K~", cmOK, bfDefault);
  Button* other = Add(Rect(16, 2, 28, 4), "~N~o", cmNo, bfNormal);
  // Each flag starts as the opposite of what is expected, so a callback that did not run fails the
  // test.
  bool defWhileOther = true, otherWhileOther = false, defAfter = false, otherAfter = true;
  dialog->Insert(std::make_unique<KeyEater>(Rect(2, 6, 20, 7)));
  // The key eater has the focus after its insertion. Selecting the other button moves the default
  // role to it.
  other->Select();
  driver->PushCall([&] {
    defWhileOther = def->amDefault;
    otherWhileOther = other->amDefault;
  });
  driver->PushKey(kbTab);  // to the key eater
  driver->PushCall([&] {
    defAfter = def->amDefault;
    otherAfter = other->amDefault;
  });
  Exec();
  EXPECT_FALSE(defWhileOther);
  EXPECT_TRUE(otherWhileOther);
  EXPECT_TRUE(defAfter);
  EXPECT_FALSE(otherAfter);
}

}  // namespace
}  // namespace tv
