/*
 * Scripts a screenless driver and checks what a program would get from it. Pushed keys, text,
 * mouse actions, resizes and calls wait in one queue, and GetEvent takes them out in order, so the
 * effect of a resize or call shows only at the poll that reaches it. Further tests cover an empty
 * script: idle polls up to a limit, then a failure with made-up events, or a quiet end. The last
 * ones flush screen buffers and read them back, and check the process-wide driver slot, which owns
 * its driver.
 */
#include "terminal/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace terminal {
namespace {

// Polls once and expects an event. If none comes, the test is marked failed but goes on with a
// default Event, so later checks may fail too.
Event Next(HeadlessDriver& d) {
  Event ev;
  EXPECT_TRUE(d.GetEvent(ev, -1));
  return ev;
}

TEST(HeadlessDriver, DeliversTheScriptInOrder) {
  HeadlessDriver d(40, 10);
  d.PushKey(kbAltX, kbAltShift);
  // One PushText makes a key per character: 0x1E61 for the a, then kbEnter for the carriage
  // return.
  d.PushText("a\r");
  d.PushMouse(evMouseDown, {3, 4}, mbLeftButton, true);
  d.PushWheel({5, 6}, mwUp);
  // A click is two events at the same place, evMouseDown and then evMouseUp, so it takes two polls
  // below.
  d.PushClick({7, 8}, mbRightButton);

  Event ev = Next(d);
  EXPECT_EQ(ev.what, evKeyDown);
  EXPECT_EQ(ev.keyDown.keyCode, kbAltX);
  EXPECT_EQ(ev.keyDown.controlKeyState, kbAltShift);
  EXPECT_EQ(Next(d).keyDown.keyCode, 0x1E61);
  EXPECT_EQ(Next(d).keyDown.keyCode, kbEnter);
  ev = Next(d);
  EXPECT_EQ(ev.what, evMouseDown);
  EXPECT_EQ(ev.mouse.where, (Point{3, 4}));
  EXPECT_EQ(ev.mouse.buttons, mbLeftButton);
  EXPECT_TRUE(ev.mouse.doubleClick);
  ev = Next(d);
  EXPECT_EQ(ev.what, evMouseWheel);
  EXPECT_EQ(ev.mouse.wheel, mwUp);
  EXPECT_EQ(ev.mouse.where, (Point{5, 6}));
  ev = Next(d);
  EXPECT_EQ(ev.what, evMouseDown);
  EXPECT_EQ(ev.mouse.buttons, mbRightButton);
  ev = Next(d);
  EXPECT_EQ(ev.what, evMouseUp);
  EXPECT_EQ(ev.mouse.where, (Point{7, 8}));
  EXPECT_EQ(d.Pending(), 0u);
}

TEST(HeadlessDriver, AUsedUpScriptFailsOnceALoopKeepsWaiting) {
  HeadlessDriver d;
  int failures = 0;
  // With a handler set, running out is reported through it and the process lives on. Without one
  // it aborts, as the death test below shows.
  d.onScriptEnd = [&] { ++failures; };
  Event ev;
  // Polls of an empty script are idle rounds, as on a quiet terminal.
  for (int i = 0; i < HeadlessDriver::MaxIdlePolls; ++i) ASSERT_FALSE(d.GetEvent(ev, 100));
  EXPECT_FALSE(d.ScriptRanOut());
  // Something new in the script starts the count again.
  d.PushKey(kbF1);
  // The idle count stands at its limit here, so one more empty poll would fail. Delivering this
  // key sets it back to zero, which allows another full run of MaxIdlePolls.
  EXPECT_EQ(Next(d).keyDown.keyCode, kbF1);
  for (int i = 0; i < HeadlessDriver::MaxIdlePolls; ++i) ASSERT_FALSE(d.GetEvent(ev, 100));
  EXPECT_EQ(failures, 0);
  // One more poll in a row is a loop waiting for input the script does not have: it fails,
  // once, and every kind of loop is then ended.
  std::vector<std::uint16_t> kinds;
  // The first of these six polls is the one past the limit and calls the handler. It and the later
  // ones still return events, in a cycle of three: key, command, mouse up.
  for (int i = 0; i < 6; ++i) kinds.push_back(Next(d).what);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(d.ScriptRanOut());
  EXPECT_EQ(kinds, (std::vector<std::uint16_t>{evKeyDown, evCommand, evMouseUp, evKeyDown,
                                               evCommand, evMouseUp}));
}

TEST(HeadlessDriverDeathTest, AUsedUpScriptWithoutAHandlerAborts) {
  HeadlessDriver d;
  Event ev;
  // The loop uses <=, so it makes MaxIdlePolls + 1 polls and the last one aborts. EXPECT_DEATH
  // runs it in a child process and looks for the text in its error output.
  EXPECT_DEATH(
      {
        for (int i = 0; i <= HeadlessDriver::MaxIdlePolls; ++i) (void)d.GetEvent(ev, 100);
      },
      "script ran out");
}

TEST(HeadlessDriver, TheLenientEndQuitsQuietly) {
  HeadlessDriver d;
  // In this mode an empty script has no idle rounds: the very first poll already returns Esc.
  d.scriptEnd = HeadlessDriver::ScriptEnd::Quit;
  // Esc and quit by turns: every dialog or menu left open by a script, and every loop, ends.
  for (int i = 0; i < 3; ++i) {
    const Event esc = Next(d);
    EXPECT_EQ(esc.what, evKeyDown);
    EXPECT_EQ(esc.keyDown.keyCode, kbEsc);
    const Event quit = Next(d);
    EXPECT_EQ(quit.what, evCommand);
    EXPECT_EQ(quit.message.command, cmQuit);
  }
  EXPECT_FALSE(d.ScriptRanOut());
}

TEST(HeadlessDriver, ResizeTakesEffectWhenReached) {
  HeadlessDriver d(80, 25);
  d.PushKey(kbF1);
  d.PushResize(132, 43);
  // Queuing the resize changes nothing yet. The size stays 80 x 25 through the F1 poll and changes
  // in the poll that returns the broadcast.
  EXPECT_EQ(d.Size(), (Point{80, 25}));
  Next(d);
  EXPECT_EQ(d.Size(), (Point{80, 25}));
  const Event ev = Next(d);
  EXPECT_EQ(ev.what, evBroadcast);
  EXPECT_EQ(ev.message.command, cmScreenResized);
  EXPECT_EQ(d.Size(), (Point{132, 43}));
  EXPECT_EQ(d.Screen().Size(), (Point{132, 43}));
}

TEST(HeadlessDriver, CallsRunAtTheirPlace) {
  HeadlessDriver d;
  std::vector<int> seen;
  d.PushKey(kbF1);
  d.PushCall([&] { seen.push_back(1); });
  d.PushCall([&] { seen.push_back(2); });
  d.PushKey(kbF2);
  d.PushCall([&] { seen.push_back(3); });

  EXPECT_EQ(Next(d).keyDown.keyCode, kbF1);
  EXPECT_TRUE(seen.empty());
  // Both calls run inside this poll, on the way to F2. A call gives no event of its own, so the
  // poll goes on to the next entry.
  EXPECT_EQ(Next(d).keyDown.keyCode, kbF2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  Event ev;
  EXPECT_FALSE(d.GetEvent(ev, 100));  // the script is used up
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(HeadlessDriver, CallsMayExtendTheScript) {
  HeadlessDriver d;
  // The call appends to the queue while GetEvent is working on it, and the same poll must then
  // find the new key.
  d.PushCall([&] { d.PushKey(kbF3); });
  EXPECT_EQ(Next(d).keyDown.keyCode, kbF3);
}

TEST(HeadlessDriver, ScreenReadBack) {
  HeadlessDriver d(6, 3);
  ScreenBuffer b(6, 3);
  const char* text = "\xC9\xCD\x01 Ab";
  for (int x = 0; x < 6; ++x) b.At(x, 1) = {static_cast<std::uint8_t>(text[x]), 0x1E};
  // Sets the attribute alone, so the cell stays blank: the row is empty in the dump, yet Attr
  // reads 0x70.
  b.At(5, 2).attr = 0x70;
  EXPECT_EQ(d.FlushCount(), 0);
  d.Flush(b);
  EXPECT_EQ(d.FlushCount(), 1);
  EXPECT_EQ(d.Text(0), "      ");
  EXPECT_EQ(d.Text(1), text);
  EXPECT_EQ(d.Utf8(1), "╔═☺ Ab");
  EXPECT_EQ(d.Attr(0, 1), 0x1E);
  EXPECT_EQ(d.Attr(5, 2), 0x70);
  EXPECT_EQ(d.Cell(1, 1), (Cell{0xCD, 0x1E}));
  EXPECT_EQ(d.Screen().At(4, 1).ch, 'A');
  EXPECT_EQ(d.Find("Ab"), (Point{4, 1}));
  EXPECT_EQ(d.Find("\x01"), (Point{2, 1}));
  EXPECT_FALSE(d.Find("Abc"));
  EXPECT_EQ(d.Text(3), "");
  // Dump numbers the rows, shows glyphs like Utf8, and drops trailing blanks.
  EXPECT_EQ(d.Dump(), " 0|\n 1|╔═☺ Ab\n 2|\n");
}

TEST(HeadlessDriver, FlushOfAnotherSizeShowsWhereItFits) {
  HeadlessDriver d(4, 2);
  ScreenBuffer big(6, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) big.At(x, y).ch = 'x';
  }
  // Only the 4 x 2 corner that both sizes share is copied.
  d.Flush(big);
  EXPECT_EQ(d.Text(0), "xxxx");
  EXPECT_EQ(d.Text(1), "xxxx");
  ScreenBuffer small(2, 1);
  d.Flush(small);
  // The 2 x 1 buffer blanks the first two cells. Cells outside it keep what the earlier flush
  // left.
  EXPECT_EQ(d.Text(0), "  xx");
  EXPECT_EQ(d.Text(1), "xxxx");
}

TEST(HeadlessDriver, CursorSuspendAndBeep) {
  HeadlessDriver d;
  EXPECT_FALSE(d.CursorVisible());
  d.SetCursor({5, 7}, true, true);
  EXPECT_EQ(d.CursorPos(), (Point{5, 7}));
  EXPECT_TRUE(d.CursorVisible());
  EXPECT_TRUE(d.CursorInsert());

  d.Suspend();
  d.Suspend();
  EXPECT_TRUE(d.Suspended());
  ScreenBuffer b(80, 25);
  b.At(0, 0).ch = 'x';
  d.Flush(b);  // the child has the screen
  EXPECT_EQ(d.Screen().At(0, 0).ch, ' ');
  // A flush during suspension is counted although the screen stays as it was.
  EXPECT_EQ(d.FlushCount(), 1);
  d.Resume();
  d.Resume();
  EXPECT_FALSE(d.Suspended());
  // The second Suspend and the second Resume do nothing, so each pair counts once.
  EXPECT_EQ(d.SuspendCount(), 1);
  EXPECT_EQ(d.ResumeCount(), 1);
  d.Beep();
  EXPECT_EQ(d.BeepCount(), 1);
}

// A driver that notes when it is destroyed.
class NotingDriver final : public Driver {
 public:
  explicit NotingDriver(int& destroyed) : destroyed_(destroyed) {}
  ~NotingDriver() override { ++destroyed_; }
  Point Size() const override { return {1, 1}; }
  void Flush(const ScreenBuffer&) override {}
  void SetCursor(Point, bool, bool) override {}
  bool GetEvent(Event&, int) override { return false; }
  void Suspend() override {}
  void Resume() override {}

 private:
  // Refers to the test's counter, which must outlive the driver.
  int& destroyed_;
};

TEST(SetDriver, ReplacesAndDestroysTheOldDriver) {
  int destroyed = 0;
  auto first = std::make_unique<NotingDriver>(destroyed);
  // Kept for the comparison, since the move below gives up ownership.
  Driver* p = first.get();
  SetDriver(std::move(first));
  EXPECT_EQ(GetDriver(), p);
  SetDriver(std::make_unique<HeadlessDriver>());
  EXPECT_EQ(destroyed, 1);
  EXPECT_NE(GetDriver(), nullptr);
  SetDriver(nullptr);
  EXPECT_EQ(GetDriver(), nullptr);
}

}  // namespace
}  // namespace terminal
