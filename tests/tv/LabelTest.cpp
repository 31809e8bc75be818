/*
 * Tests a label that lights up with the control it is linked to and passes the focus to it on a
 * click or a hot key. Build sets up the dialog with the focus on the other control, so a focused
 * target shows that the label acted. Further tests disable or destroy the target to check that the
 * label copes without it.
 */
#include "tv/Label.h"

#include <gtest/gtest.h>

#include <memory>

#include "OffscreenControls.h"
#include "tv/Dialog.h"

namespace tv {
namespace {

using testing::Click;
using testing::Control;
using testing::PressKey;

// A dialog at the top left of the root: a control, the label linked to it, and a second control
// inserted last, which has the focus at the start.
class LabelTest : public ::testing::Test {
 protected:
  void Build(bool otherTakesText) {
    auto d = std::make_unique<Dialog>(Rect(0, 0, 30, 6), "Labels");
    // The target comes first because the label takes a pointer to it. The flag given to the last
    // control decides whether it uses up plain letters itself.
    target = d->Insert(std::make_unique<Control>(Rect(12, 1, 20, 2), false));
    label = d->Insert(std::make_unique<Label>(Rect(1, 1, 11, 2), "~N~ame", target));
    other = d->Insert(std::make_unique<Control>(Rect(12, 3, 20, 4), otherTakesText));
    dialog = root.Insert(std::move(d));
  }

  OffscreenRoot root{30, 6};
  Dialog* dialog = nullptr;
  View* target = nullptr;
  Label* label = nullptr;
  View* other = nullptr;
};

TEST_F(LabelTest, DrawsItsTextOneCellInAndLightsWhileItsControlIsFocused) {
  Build(false);
  root.Paint();
  EXPECT_EQ(root.Text(1).substr(1, 10), " Name     ");
  // The text starts at column 2, so that cell holds the hot letter N and column 3 an ordinary one.
  const std::uint8_t dark = root.Attr(3, 1), darkHot = root.Attr(2, 1);
  EXPECT_NE(dark, darkHot);
  EXPECT_FALSE(label->Light());

  target->Focus();
  root.Paint();
  EXPECT_TRUE(label->Light());
  EXPECT_NE(root.Attr(3, 1), dark);

  other->Focus();
  root.Paint();
  EXPECT_EQ(root.Attr(3, 1), dark);
}

TEST_F(LabelTest, AClickFocusesTheControl) {
  Build(false);
  ASSERT_TRUE(other->GetState(sfFocused));
  Click(root, {4, 1});
  EXPECT_TRUE(target->GetState(sfFocused));
}

TEST_F(LabelTest, TheHotKeyFocusesTheControl) {
  struct Case {
    const char* name;
    bool otherTakesText;
    std::uint16_t key;
    bool focuses;
  };
  // Alt with the letter works whatever has the focus, but a plain letter reaches the label only if
  // the focused control leaves it unused.
  const Case cases[] = {
      {"Alt and the letter", false, kbAltN, true},
      {"Alt and the letter past a control that takes text", true, kbAltN, true},
      {"the plain letter", false, KeyCodeOf('n'), true},
      {"the plain capital", false, KeyCodeOf('N'), true},
      {"the plain letter taken by the focused control", true, KeyCodeOf('n'), false},
      {"another letter", false, KeyCodeOf('m'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog puts the focus back on the other control, so one case cannot affect the next.
    // On the first pass dialog is still null.
    root.Delete(dialog);
    Build(c.otherTakesText);
    PressKey(root, c.key);
    EXPECT_EQ(target->GetState(sfFocused), c.focuses);
  }
}

TEST_F(LabelTest, AControlThatCannotTakeTheFocusLeavesTheKeyToOthers) {
  Build(false);
  target->SetState(sfDisabled, true);
  Event key = testing::KeyPress(kbAltN);
  label->HandleEvent(key);
  EXPECT_EQ(key.what, evKeyDown);
  EXPECT_TRUE(other->GetState(sfFocused));
}

TEST_F(LabelTest, AControlDestroyedBeforeTheLabelIsIgnored) {
  Build(false);
  dialog->Delete(target);
  // The label drops its link when the target is destroyed; the key, click and paint below would
  // otherwise use a dangling pointer.
  EXPECT_EQ(label->Link(), nullptr);
  PressKey(root, kbAltN);
  Click(root, {4, 1});
  root.Paint();
  EXPECT_TRUE(other->GetState(sfFocused));
  EXPECT_FALSE(label->Light());
}

}  // namespace
}  // namespace tv
