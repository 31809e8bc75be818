// Controls on their own: drawn and driven on an OffscreenRoot, with no program and no driver.
#include "tv/OffscreenRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "terminal/Driver.h"
#include "tv/Button.h"
#include "tv/Program.h"
#include "tv/StaticText.h"
#include "tv/Window.h"

namespace tv {
namespace {

// A driver or program left behind by another test would hide a hidden dependency of the controls,
// so SetUp() insists that there is none.
class OffscreenRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetDriver(), nullptr);
    ASSERT_EQ(GetProgram(), nullptr);
  }

  // The next posted event, which must be a command.
  std::uint16_t PostedCommand(void** infoPtr = nullptr) {
    // Takes the event out of the queue, so a second call gives the next one. What infoPtr holds
    // depends on the command: the button that sent it, or the window it is meant for.
    Event e;
    root.NextEvent(e);
    EXPECT_EQ(e.what, evCommand);
    if (infoPtr) *infoPtr = e.message.infoPtr;
    return e.message.command;
  }

  OffscreenRoot root{30, 6};
};

// Step() handles the key, and the button answers by posting a command that waits in the root's
// queue instead of being handled in the same step.
TEST_F(OffscreenRootTest, AButtonDrawsIntoItsRootAndPostsItsCommand) {
  auto* b = root.Insert(std::make_unique<Button>(Rect(1, 1, 11, 3), "O~K~", cmOK, bfDefault));
  root.Paint();
  EXPECT_EQ(root.Text(1).substr(1, 10), "   OK    \xDC");
  EXPECT_EQ(root.Text(2).substr(1, 10), " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
  Event key;
  key.what = evKeyDown;
  key.keyDown.keyCode = kbAltK;
  root.Push(key);
  ASSERT_TRUE(root.Step());
  void* from = nullptr;
  EXPECT_EQ(PostedCommand(&from), cmOK);
  EXPECT_EQ(from, b);
}

// The button reads the release itself while it handles the press, so both must be queued before
// the single Step(). Zero empty reads show that it never asked for an event when there was none.
TEST_F(OffscreenRootTest, AClickReleasedOnTheButtonPressesIt) {
  root.Insert(std::make_unique<Button>(Rect(1, 1, 11, 3), "~G~o", cmOK, bfNormal));
  Event down;
  down.what = evMouseDown;
  down.mouse.where = {3, 1};
  down.mouse.buttons = mbLeftButton;
  Event up = down;
  up.what = evMouseUp;
  up.mouse.buttons = 0;
  root.Push(down);
  root.Push(up);
  ASSERT_TRUE(root.Step());
  EXPECT_EQ(PostedCommand(), cmOK);
  EXPECT_EQ(root.EmptyReads(), 0);
}

// The second root is the control: disabling a command in one must not touch the buttons or the
// changed flag of the other.
TEST_F(OffscreenRootTest, TheCommandSetBelongsToTheRoot) {
  OffscreenRoot other(30, 6);
  root.DisableCommand(cmOK);
  auto* locked = root.Insert(std::make_unique<Button>(Rect(1, 1, 11, 3), "O~K~", cmOK, bfNormal));
  auto* free = other.Insert(std::make_unique<Button>(Rect(1, 1, 11, 3), "O~K~", cmOK, bfNormal));
  EXPECT_TRUE(locked->GetState(sfDisabled)) << "it takes the state of its root's command set";
  EXPECT_FALSE(free->GetState(sfDisabled));
  EXPECT_TRUE(root.CommandSetChanged());
  EXPECT_FALSE(other.CommandSetChanged());

  root.EnableCommand(cmOK);
  // Changing the set does not reach the button by itself; it looks at its command again when this
  // broadcast arrives.
  Message(&root, evBroadcast, cmCommandSetChanged);
  EXPECT_FALSE(locked->GetState(sfDisabled));
}

TEST_F(OffscreenRootTest, AWindowFrameShowsTheTitleAndSendsTheCloseCommandToItsWindow) {
  auto* w = root.Insert(std::make_unique<Window>(Rect(0, 0, 24, 5), "Notes", 3));
  root.Paint();
  // The literal is split before the 3, because a hex escape takes in all hex digits that follow
  // and \xCD3 would be read as one character.
  EXPECT_EQ(root.Text(0).substr(0, 24),
            "\xC9\xCD[\xFE]\xCD\xCD\xCD Notes \xCD\xCD"
            "3\xCD[\x18]\xCD\xBB");
  Event down;
  down.what = evMouseDown;
  // Column 3 is the close icon between the brackets.
  down.mouse.where = {3, 0};
  down.mouse.buttons = mbLeftButton;
  Event up = down;
  up.what = evMouseUp;
  root.Push(down);
  root.Push(up);
  ASSERT_TRUE(root.Step());
  void* to = nullptr;
  EXPECT_EQ(PostedCommand(&to), cmClose);
  EXPECT_EQ(to, w);
}

// A frame asks its owner for title and icons only if that is a window; directly in a root it has
// to do without.
TEST_F(OffscreenRootTest, AFrameWithoutAWindowIsAPlainBorder) {
  root.Insert(std::make_unique<Frame>(Rect(0, 0, 6, 3)));
  root.Paint();
  // Active (the root is), so double lines; no icons, no title.
  EXPECT_EQ(root.Text(0).substr(0, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(root.Text(2).substr(0, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
}

// A view may be used before it is inserted. Without a root there is no command set, so commands
// count as enabled, and reading an event gives evNothing instead of waiting.
TEST_F(OffscreenRootTest, AViewOutsideAnyTreeDrawsNothingAndHasEveryCommand) {
  StaticText text(Rect(0, 0, 10, 1), "alone");
  EXPECT_EQ(text.Root(), nullptr);
  EXPECT_EQ(text.TopView(), nullptr);
  EXPECT_FALSE(text.Exposed());
  EXPECT_TRUE(text.CommandEnabled(cmOK));
  text.DisableCommand(cmOK);  // ignored: there is no set to change
  text.Draw();                // no screen to write to
  Event e;
  text.GetEvent(e);
  EXPECT_EQ(e.what, evNothing);
}

// Changing the text draws nothing at once: it marks the root, and the next Paint() shows the text
// and clears the mark.
TEST_F(OffscreenRootTest, RepaintRequestsGoToTheRoot) {
  auto* t = root.Insert(std::make_unique<StaticText>(Rect(0, 0, 10, 1), "one"));
  root.Paint();
  EXPECT_FALSE(root.NeedsRepaint());
  t->SetText("two");
  EXPECT_TRUE(root.NeedsRepaint());
  root.Paint();
  EXPECT_EQ(root.Text(0).substr(0, 3), "two");
  EXPECT_EQ(t->TopView(), &root);
}

}  // namespace
}  // namespace tv
