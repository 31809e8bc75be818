/*
 * Tests the program object: how it is created and laid out, in what order it hands out events, and
 * how it treats commands, memory, dialogs, the shell and the cursor. The fixture supplies a
 * running app and a scripted driver. Input goes into the driver or is posted to the app, and
 * ProcessEvents(), Run() or a modal call then works through it. Checks that need an open box are
 * queued as calls, since the box is gone when control returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "CoreFixture.h"
#include "dos/Heap.h"
#include "tv/DrawBuffer.h"

namespace tv::coretest {
namespace {

using ProgramTest = CoreTest;

// Builds a command event for posting straight to the app, which bypasses the driver's queue.
Event Command(std::uint16_t c) {
  Event e;
  e.what = evCommand;
  e.message.command = c;
  return e;
}

// The fixture's program is released before the driver is taken away, so the second failure can
// come only from the missing driver.
TEST_F(ProgramTest, CreateNeedsADriverAndOnlyOneProgram) {
  EXPECT_EQ(Program::Create<TestProgram>(), nullptr) << "one exists already";
  app.reset();
  SetDriver(nullptr);
  EXPECT_EQ(Program::Create<TestProgram>(), nullptr);
}

// The first and last rows stay free even though this program has neither a menu bar nor a status
// line.
TEST_F(ProgramTest, DefaultLayoutLeavesTheFirstAndLastRows) {
  EXPECT_EQ(app->GetBounds(), Rect(0, 0, 80, 25));
  EXPECT_EQ(Desk()->GetBounds(), Rect(0, 1, 80, 24));
  EXPECT_EQ(app->GetMenuBar(), nullptr);
  EXPECT_EQ(app->GetStatusLine(), nullptr);
  EXPECT_EQ(app->Current(), Desk());
}

// A program like the installer's: the desktop on every row but the last, a status line there.
class HookedProgram : public Program {
 public:
  std::vector<std::string> log;
  // Not owned: the view belongs to the program and is destroyed with it.
  Recorder* status = nullptr;

 protected:
  // The hooks have to be called after construction. A virtual call from the base constructor would
  // not reach these overrides, and log would not exist yet. From 80 by 25 the desktop gets rows 0
  // to 23.
  std::unique_ptr<Desktop> InitDesktop(Rect r) override {
    r.b.y -= 1;
    return std::make_unique<Desktop>(r);
  }
  std::unique_ptr<View> InitStatusLine(Rect r) override {
    r.a.y = r.b.y - 1;
    auto s = std::make_unique<Recorder>(r, "status", &log);
    // Both the top and the bottom follow the lower edge of the screen, so the line keeps its
    // height of one row, while the right edge follows the width.
    s->growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    status = s.get();
    return s;
  }
};

TEST_F(ProgramTest, HooksMakeTheScreenAndTheStatusLineSeesKeysFirst) {
  // There can be one program at a time, so the fixture's own has to go first.
  app.reset();
  auto hooked = Program::Create<HookedProgram>();
  ASSERT_NE(hooked, nullptr);
  EXPECT_EQ(hooked->GetDesktop()->GetBounds(), Rect(0, 0, 80, 24));
  EXPECT_EQ(hooked->GetStatusLine(), hooked->status);
  auto* w = hooked->InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "W", 0));
  auto* inner = w->Insert(std::make_unique<Recorder>(Rect(1, 1, 10, 5), "inner", &hooked->log));
  inner->SetOptions(ofSelectable, true);
  inner->Select();
  driver->PushKey('k');
  driver->PushClick({5, 24});  // on the status line
  driver->PushClick({5, 5});   // elsewhere: not offered to it
  hooked->ProcessEvents();
  // The key goes to the status line and then to the focused view. The click at {5, 5} leaves no
  // entry: it falls inside the window but below inner, whose last row is 4.
  EXPECT_EQ(hooked->log, (std::vector<std::string>{"status", "inner", "status", "status"}))
      << "the click on the status line reaches it twice: before routing and by routing";

  // The line moves from row 24 to row 29 and widens from 80 to 100 columns.
  driver->PushResize(100, 30);
  hooked->ProcessEvents();
  EXPECT_EQ(hooked->status->GetBounds(), Rect(0, 29, 100, 30));
  hooked.reset();
}

TEST_F(ProgramTest, RunEndsOnQuitWhenEveryViewAgrees) {
  struct Reluctant : Window {
    using Window::Window;
    int asked = 0;
    // Because || and && stop early, asked counts just the questions about cmQuit. The first is
    // refused and the second granted; other commands pass, so the window can be inserted.
    bool Valid(std::uint16_t c) override { return c != cmQuit || ++asked > 1; }
  };
  auto* w = app->InsertWindow(std::make_unique<Reluctant>(Rect(0, 0, 20, 8), "R", 0));
  // Two quits are needed: the first is turned down by the window and Run() carries on, the second
  // ends it.
  PushCommand(cmQuit);
  PushCommand(cmQuit);
  EXPECT_EQ(app->Run(), cmQuit);
  EXPECT_EQ(static_cast<Reluctant*>(w)->asked, 2);
}

// The key enters the driver first but comes out last, since events posted with PutEvent() are
// handed out before the driver is asked. Among themselves they keep their order.
TEST_F(ProgramTest, PostedEventsComeFirstInOrder) {
  std::vector<std::string> log;
  auto r = std::make_unique<Recorder>(Rect(0, 0, 5, 5), "r", &log);
  r->SetOptions(ofPostProcess, true);
  Recorder* rec = Desk()->Insert(std::move(r));
  driver->PushKey('a');
  app->PutEvent(Command(1000));
  app->PutEvent(Command(1001));
  Event e;
  app->GetEvent(e);
  EXPECT_EQ(e.message.command, 1000);
  app->GetEvent(e);
  EXPECT_EQ(e.message.command, 1001);
  app->GetEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
  app->GetEvent(e);
  EXPECT_EQ(e.what, evNothing);
  (void)rec;
}

// Two changes in a row cost one broadcast, sent before the first key. Disabling a command that is
// already disabled sends none, and enabling it sends one even when no input is waiting.
TEST_F(ProgramTest, CommandSetChangeIsBroadcastOnceBeforeTheNextEvent) {
  std::vector<std::string> log;
  struct Listener : View {
    using View::View;
    int heard = 0;
    std::uint16_t firstKeyAfter = 0;
    void HandleEvent(Event& e) override {
      if (e.what == evBroadcast && e.message.command == cmCommandSetChanged) ++heard;
      // Keeps the first key that arrives after a broadcast; if 'a' had been delivered before the
      // broadcast, this would hold 'b'.
      if (e.what == evKeyDown && heard && !firstKeyAfter) firstKeyAfter = e.keyDown.keyCode;
    }
  };
  auto l = std::make_unique<Listener>(Rect(0, 0, 1, 1));
  // The open mask lets broadcasts through, and ofPostProcess brings in keys although the view has
  // no focus.
  l->eventMask = 0xFFFF;
  l->SetOptions(ofPostProcess, true);
  Listener* listener = Desk()->Insert(std::move(l));
  app->DisableCommand(cmTile);
  app->DisableCommand(cmCascade);
  EXPECT_FALSE(app->CommandEnabled(cmTile));
  driver->PushKey('a');
  driver->PushKey('b');
  app->ProcessEvents();
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(listener->firstKeyAfter, 'a');
  app->DisableCommand(cmTile);  // no change
  driver->PushKey('c');
  app->ProcessEvents();
  EXPECT_EQ(listener->heard, 1);
  app->EnableCommand(cmTile);
  app->ProcessEvents();
  EXPECT_EQ(listener->heard, 2);
}

// A command set covers 0 to 255. Higher numbers are ignored when added or disabled, so 300 stays
// enabled and does not mark the set as changed.
TEST_F(ProgramTest, CommandsFrom256AreAlwaysEnabled) {
  app->DisableCommand(300);
  EXPECT_TRUE(app->CommandEnabled(300));
  EXPECT_FALSE(app->CommandSetChanged());
  CommandSet s{cmOK, 255, 256};
  EXPECT_TRUE(s.Has(255));
  EXPECT_FALSE(s.Has(256));
}

TEST_F(ProgramTest, LowMemoryRefusesAViewAndCallsTheHook) {
  {
    // The small budget lasts to the end of the block, so the last AddWindow() shows that the
    // refusal is not permanent.
    dos::HeapBudget budget(100);
    ASSERT_TRUE(dos::LowMemory());
    EXPECT_EQ(AddWindow(Rect(0, 0, 20, 8)), nullptr);
    EXPECT_EQ(app->outOfMemoryCalls, 1);
    EXPECT_EQ(app->ValidView(std::make_unique<View>(Rect(0, 0, 1, 1))), nullptr);
    EXPECT_EQ(app->outOfMemoryCalls, 2);
    EXPECT_EQ(Desk()->Subviews().size(), 1u);
  }
  EXPECT_NE(AddWindow(Rect(0, 0, 20, 8)), nullptr);
  EXPECT_EQ(app->outOfMemoryCalls, 2);
}

// A view that rejects cmValid is refused like one that meets low memory, and the caller gets null
// in both cases. Only the second calls the hook.
TEST_F(ProgramTest, InvalidViewIsRefusedWithoutTheMemoryHook) {
  struct Broken : Window {
    using Window::Window;
    bool Valid(std::uint16_t c) override { return c != cmValid; }
  };
  EXPECT_EQ(app->InsertWindow(std::make_unique<Broken>(Rect(0, 0, 20, 8), "B", 0)), nullptr);
  EXPECT_EQ(app->outOfMemoryCalls, 0);
}

// A modal window with a one-byte data record, ended by the keys y (OK) and n (cancel).
class Box : public Dialog {
 public:
  Box() : Dialog(Rect(20, 5, 50, 15), "Box") {}
  void HandleEvent(Event& e) override {
    // The dialog handles the event first, and the keys tested below are those it leaves alone.
    Dialog::HandleEvent(e);
    if (e.what == evKeyDown && e.keyDown.charCode() == 'y') EndModal(cmOK);
    if (e.what == evKeyDown && e.keyDown.charCode() == 'n') EndModal(cmCancel);
    if (e.what == evKeyDown && e.keyDown.charCode() == '+') ++value;
  }
  // Must match what GetData() and SetData() copy, here a single char.
  std::size_t DataSize() override { return 1; }
  void GetData(void* rec) override { *static_cast<char*>(rec) = value; }
  void SetData(const void* rec) override { value = *static_cast<const char*>(rec); }
  char value = 0;
};

// The record goes into the box before it runs and comes back unless the answer is cmCancel. In the
// first run '+' turns 'a' into 'b' and y stores it; in the second the box reaches 'c', but n
// throws that away.
TEST_F(ProgramTest, ExecuteDialogExchangesTheDataRecordUnlessCancelled) {
  char data = 'a';
  driver->PushText("+y");
  EXPECT_EQ(app->ExecuteDialog(std::make_unique<Box>(), data), cmOK);
  EXPECT_EQ(data, 'b');
  driver->PushText("+n");
  EXPECT_EQ(app->ExecuteDialog(std::make_unique<Box>(), data), cmCancel);
  EXPECT_EQ(data, 'b');
  EXPECT_EQ(Desk()->Subviews().size(), 1u);
}

// The modal box has a loop of its own, which must pass a change of size on to the whole program.
// At 132 by 43 the desktop ends with row 41.
TEST_F(ProgramTest, ResizeIsAnsweredInsideAModalLoop) {
  auto box = std::make_unique<Box>();
  driver->PushResize(132, 43);
  driver->PushCall([&] {
    EXPECT_EQ(Desk()->GetBounds(), Rect(0, 1, 132, 42));
    EXPECT_EQ(app->Screen().Size(), (Point{132, 43}));
  });
  driver->PushKey('x');  // one more round, so the new screen is painted
  driver->PushCall([&] {
    // Row 41 is clear of the box, so the background pattern must fill all 132 columns.
    EXPECT_EQ(driver->Text(41), std::string(132, '\xB0')) << driver->Dump();
    EXPECT_TRUE(driver->Find(" Box ").has_value());
  });
  driver->PushText("y");
  EXPECT_EQ(Desk()->ExecView(box), cmOK);
}

// Events behind the quit are left in the driver: the key is still pending.
TEST_F(ProgramTest, ProcessEventsStopsAtQuit) {
  PushCommand(cmQuit);
  driver->PushKey('a');
  app->ProcessEvents();
  EXPECT_EQ(app->EndState(), cmQuit);
  EXPECT_EQ(driver->Pending(), 1u);
}

TEST_F(ProgramTest, DosShellLeavesAndRetakesTheScreen) {
  // The value is copied into a string because a later setenv() may invalidate the pointer from
  // getenv(). The null case is kept apart, so that a variable that was not set is removed again at
  // the end.
  const char* old = std::getenv("SHELL");
  const std::string saved = old ? old : "";
  setenv("SHELL", "/bin/true", 1);
  // Draws the first frame, so that a higher count afterwards means the screen was painted again
  // after the shell.
  app->ProcessEvents();
  const int flushes = driver->FlushCount();
  ::testing::internal::CaptureStdout();
  PushCommand(cmDosShell);
  app->ProcessEvents();
  const std::string out = ::testing::internal::GetCapturedStdout();
  if (old)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
  EXPECT_EQ(driver->SuspendCount(), 1);
  EXPECT_EQ(driver->ResumeCount(), 1);
  EXPECT_FALSE(driver->Suspended());
  EXPECT_NE(out.find("Type exit to return"), std::string::npos);
  EXPECT_GT(driver->FlushCount(), flushes);
}

// The screen must be taken back before the error can be shown. The box runs inside the second
// ProcessEvents(), so the queued call sees it and Enter closes it.
TEST_F(ProgramTest, AShellThatCannotStartIsReported) {
  const char* old = std::getenv("SHELL");
  const std::string saved = old ? old : "";
  setenv("SHELL", "/nonexistent", 1);
  app->ProcessEvents();
  ::testing::internal::CaptureStdout();
  PushCommand(cmDosShell);
  bool shown = false;
  driver->PushCall([&] {
    shown = driver->Find("Unable to start the command shell") && driver->Find("/nonexistent") &&
            driver->Find("Error");
  });
  driver->PushKey(kbEnter);
  app->ProcessEvents();
  (void)::testing::internal::GetCapturedStdout();
  if (old)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
  EXPECT_TRUE(shown) << driver->Dump();
  EXPECT_FALSE(driver->Suspended());
  EXPECT_FALSE(driver->Find("Unable to start")) << "the box is gone after OK";
  EXPECT_EQ(Desk()->Subviews().size(), 1u);
}

// Keys that are already waiting are handled before the screen is drawn: a burst costs one
// frame, and the frame shows where the last key left the view.
TEST_F(ProgramTest, KeysWaitingAreHandledBeforeTheScreenIsDrawn) {
  class KeyCount : public View {
   public:
    explicit KeyCount(const Rect& r) : View(r) { SetOptions(ofSelectable, true); }
    void Draw() override {
      DrawBuffer b;
      // Blanks the full width first, so nothing stale is left behind the text.
      b.MoveChar(0, ' ', 0x07, size.x);
      b.MoveStr(0, "keys " + std::to_string(keys), 0x07);
      WriteLine(0, 0, size.x, 1, b);
    }
    void HandleEvent(Event& event) override {
      if (event.what != evKeyDown) return;
      ++keys;
      DrawView();
      ClearEvent(event);
    }
    int keys = 0;
  };
  auto* view = Desk()->Insert(std::make_unique<KeyCount>(Rect(0, 0, 20, 1)));
  view->Select();
  // Gets the first painting of the view out of the way before frames are counted.
  app->ProcessEvents();
  int total = 0;
  // The same 20 keys run twice. Without type-ahead each key is followed by a frame, 20 in all;
  // with it there is one. The count goes on from 20 to 40, so the text shows that no key was lost.
  for (bool typeAhead : {false, true}) {
    driver->typeAhead = typeAhead;
    const int before = driver->FlushCount();
    for (int i = 0; i < 20; ++i) driver->PushKey(kbDown);
    app->ProcessEvents();
    total += 20;
    EXPECT_EQ(driver->FlushCount() - before, typeAhead ? 1 : 20) << typeAhead;
    EXPECT_EQ(driver->Text(1).substr(0, 7), "keys " + std::to_string(total)) << driver->Dump();
  }
}

TEST_F(ProgramTest, CursorShowsForTheFocusedViewUnlessCovered) {
  Window* w = AddWindow(Rect(10, 2, 40, 12));
  auto v = std::make_unique<View>(Rect(1, 1, 20, 3));
  v->SetOptions(ofSelectable, true);
  View* field = w->Insert(std::move(v));
  field->ShowCursor();
  field->SetCursor(4, 1);
  app->ProcessEvents();
  EXPECT_TRUE(driver->CursorVisible());
  // The offsets add up: column 10 + 1 + 4 = 15, and row 1 + 2 + 1 + 1 = 5, the first 1 being the
  // desktop's own top row.
  EXPECT_EQ(driver->CursorPos(), (Point{15, 5}));
  field->BlockCursor();
  app->ProcessEvents();
  EXPECT_TRUE(driver->CursorInsert());

  // A view in front of the window over that spot hides it.
  app->Insert(std::make_unique<View>(Rect(14, 4, 20, 6)));
  app->ProcessEvents();
  EXPECT_FALSE(driver->CursorVisible());
}

}  // namespace
}  // namespace tv::coretest

namespace tv::coretest {

// EventAvail() may look at the next event but must not change the queue. Were it to take the event
// and post it again behind the others, 201 would come out before 200.
TEST_F(CoreTest, EventAvailKeepsTheOrderOfPostedEvents) {
  for (std::uint16_t command : {200, 201}) {
    Event e;
    e.what = evCommand;
    e.message.command = command;
    app->PutEvent(e);
  }
  EXPECT_TRUE(app->EventAvail());
  Event first;
  app->GetEvent(first);
  EXPECT_EQ(first.message.command, 200);
  Event second;
  app->GetEvent(second);
  EXPECT_EQ(second.message.command, 201);
}

}  // namespace tv::coretest
