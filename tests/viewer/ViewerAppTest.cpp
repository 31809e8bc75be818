/*
 * Runs the viewer application against a headless screen and checks its bars, menus, boxes, window
 * count and command states by reading the characters and attributes drawn. The fixture installs a
 * driver, creates and starts the application on it, and draws once; plain windows of a test class
 * stand for chapters, so no book is needed. Input is scripted: keys and check callbacks go into
 * one driver queue and run in that order when the event loop or a modal box takes them. A script
 * must therefore be pushed before the call that consumes it, and a flag set at a callback's end
 * proves that its checks ran.
 */
#include "viewer/ViewerApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../terminal/GoldenScreen.h"
#include "../terminal/StartHeadless.h"
#include "book/BookReport.h"
#include "dos/Heap.h"
#include "tv/Window.h"
#include "viewer/ViewerCommands.h"

using namespace tv;
using namespace book;
using namespace viewer;

namespace {

// A window that stands for a chapter window.
class FakeChapterWindow : public Window {
 public:
  explicit FakeChapterWindow(const Rect& r) : Window(r, "Chapter", wnNoNumber) {
    SetOptions(ofTileable, true);
  }
};

class TestViewerApp : public ViewerApp {
 public:
  using ViewerApp::ShowBookReport;
  using ViewerApp::Start;

 protected:
  // Decides by dynamic type: a plain Window gives false, and so does a null view, since
  // dynamic_cast of null is null.
  bool IsChapterWindow(View* view) const override {
    return dynamic_cast<FakeChapterWindow*>(view) != nullptr;
  }
};

class ViewerAppTest : public ::testing::Test {
 protected:
  // A derived fixture overrides this to choose another screen size; the rest of the set-up is
  // shared through Start.
  void SetUp() override { Start(80, 25); }
  // The driver comes first because the application starts and draws on it. The ASSERT macros need
  // a void function, and a fatal failure here keeps the test body from running with a null app.
  void Start(int cols, int rows) {
    driver = testsupport::StartHeadless(cols, rows);
    app = Program::Create<TestViewerApp>();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->Start());
    // Some tests read the screen without handling an event first, so the first picture has to be
    // drawn here.
    app->Redraw();
  }
  void TearDown() override {
    // The application goes while its driver is still set; the other order would destroy its views
    // with no driver in place.
    app.reset();
    SetDriver(nullptr);
  }

  // Runs the application over the script and a final Alt+X (a box or menu left open by the
  // script keeps the key from ending the loop, and the test fails).
  void RunScript() {
    driver->PushKey(kbAltX);
    EXPECT_EQ(app->Run(), cmQuit);
  }

  // Opens a chapter window the way book opening does: counted, window commands enabled.
  FakeChapterWindow* OpenFakeChapter() {
    // Each window lies one cell further right and down than the one before: with WindowCount 1 the
    // corner is 1,1 and the size still 40 by 12.
    Rect r(app->WindowCount, app->WindowCount, app->WindowCount + 40, app->WindowCount + 12);
    auto* w =
        static_cast<FakeChapterWindow*>(app->InsertWindow(std::make_unique<FakeChapterWindow>(r)));
    // InsertWindow does not count, so the count is raised by hand. Closing a chapter window lowers
    // it again.
    ++app->WindowCount;
    // Both commands are off in a fresh application; without this Alt+F3 would do nothing.
    app->EnableCommands({cmClose, cmCloseAll});
    return w;
  }

  std::string Row(int y) const { return driver->Text(y); }
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Not owned by the fixture: the pointer is for use between Start and the SetDriver(nullptr) of
  // TearDown.
  HeadlessDriver* driver = nullptr;
  std::unique_ptr<TestViewerApp> app;
};

TEST_F(ViewerAppTest, MenuBarAndStatusLineTexts) {
  EXPECT_EQ(Trim(Row(0)), "  File  Edit  Window  Help");
  EXPECT_EQ(Trim(Row(24)),
            " Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back");
}

TEST_F(ViewerAppTest, StartScreenIsTheGoldenOne) {
  EXPECT_TRUE(testsupport::MatchesGolden(*driver, "viewer_start"));
}

TEST_F(ViewerAppTest, InitialState) {
  EXPECT_EQ(app->WindowCount, 0);
  EXPECT_EQ(app->SearchSection, 1);
  EXPECT_EQ(app->SearchLine, 0);
  EXPECT_TRUE(app->SearchText.empty());
  // No book is open, so there is no index entry yet.
  EXPECT_EQ(app->IndexMenuItem, nullptr);
  ASSERT_NE(app->FileMenuItem, nullptr);
  EXPECT_EQ(app->FileMenuItem->Name(), "~F~ile");

  struct Case {
    std::uint16_t command;
    bool enabled;
  };
  const Case cases[] = {
      {cmOpen, true},          {cmDosShell, true},  {cmQuit, true},       {cmAbout, true},
      {cmClose, false},        {cmCloseAll, false}, {cmCloseBook, false}, {cmPrint, false},
      {cmPrintRange, false},   {cmPrintAll, false}, {cmSearch, false},    {cmSearchNext, false},
      {cmPrinterSetup, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app->CommandEnabled(c.command), c.enabled) << "command " << c.command;
  }
}

TEST_F(ViewerAppTest, AltXEndsTheLoop) {
  driver->PushKey(kbAltX);
  EXPECT_EQ(app->Run(), cmQuit);
}

TEST_F(ViewerAppTest, FileMenuGreysTheDisabledEntries) {
  driver->PushKey(kbF10);
  driver->PushKey(kbDown);  // opens the File box
  bool checked = false;
  driver->PushCall([&] {
    auto open = driver->Find("Open");
    auto print = driver->Find("Print ");
    auto exitItem = driver->Find("Exit ");
    auto shell = driver->Find("DOS shell");
    // A failed ASSERT leaves just this callback, not the test; checked then stays false and the
    // last line of the test fails too.
    ASSERT_TRUE(open && print && exitItem && shell) << driver->Dump();
    // Compare the last letter of each entry, which is never its highlighted hot key.
    auto lastLetter = [&](std::string_view label) {
      auto at = driver->Find(label);
      // For "DOS shell", nine characters long, this is the cell eight to the right of its start.
      // The label must be on the screen, as the result of Find is used unchecked.
      return driver->Attr(at->x + static_cast<int>(label.size()) - 1, at->y);
    };
    const std::uint8_t normal = lastLetter("DOS shell");
    for (const char* grey : {"Close ", "Print all", "Print range", "Printer setup..."}) {
      ASSERT_TRUE(driver->Find(grey)) << grey;
      EXPECT_NE(lastLetter(grey), normal) << grey << " is not greyed";
    }
    // The label was sought with a trailing blank, so the offset is given directly: 4 is the t of
    // Print.
    EXPECT_NE(driver->Attr(print->x + 4, print->y), normal) << "Print is not greyed";
    EXPECT_EQ(lastLetter("Exit"), normal);
    EXPECT_EQ(lastLetter("Open"), normal);
    checked = true;
  });
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  RunScript();
  EXPECT_TRUE(checked);
}

TEST_F(ViewerAppTest, DisabledKeysDoNothing) {
  // Alt+P, Alt+S, Alt+N and Ctrl+F3 are disabled: no box, no state change, the loop goes on.
  for (std::uint16_t key : {kbAltP, kbAltS, kbAltN, kbCtrlF3}) driver->PushKey(key);
  app->ProcessEvents();
  EXPECT_EQ(Trim(Row(0)), "  File  Edit  Window  Help");
  EXPECT_EQ(app->GetDesktop()->Subviews().size(), 1u);  // only the background
}

TEST_F(ViewerAppTest, AboutBoxLayout) {
  driver->PushKey(kbAltH);
  driver->PushText("a");
  bool checked = false;
  driver->PushCall([&] {
    auto title = driver->Find("About Velomar");
    ASSERT_TRUE(title) << driver->Dump();
    // 55 by 16, centred in the desktop (rows 1 to 23 of 80 by 25).
    const int left = (80 - 55) / 2, top = 1 + (23 - 16) / 2;
    EXPECT_EQ(title->y, top);
    EXPECT_EQ(driver->Screen().At(left, top).ch, 0xC9) << driver->Dump();  // top-left corner
    EXPECT_EQ(driver->Screen().At(left + 54, top + 15).ch, 0xBC);          // bottom-right corner
    auto line1 = driver->Find("Velomar Documentation Viewer/Editor");
    ASSERT_TRUE(line1);
    EXPECT_EQ(line1->y, top + 2);
    // Centred in the 51 columns of the text at 2..53.
    EXPECT_EQ(line1->x, left + 2 + (51 - 35) / 2);
    auto by = driver->Find("by");
    ASSERT_TRUE(by);
    EXPECT_EQ(by->y, top + 3);
    auto ok = driver->Find("Ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->y, top + 13);
    checked = true;
  });
  driver->PushKey(kbEnter);
  bool closed = false;
  driver->PushCall([&] {
    EXPECT_FALSE(driver->Find("About Velomar")) << driver->Dump();
    closed = true;
  });
  RunScript();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(closed);
}

TEST_F(ViewerAppTest, AboutButtonAnswersItsHotKey) {
  app->PutEvent([] {
    Event e;
    e.what = evCommand;
    e.message.command = cmAbout;
    return e;
  }());
  // The key replaces Enter here, so the box can close only through the button's hot key.
  driver->PushKey(kbAltK);
  bool closed = false;
  driver->PushCall([&] {
    EXPECT_FALSE(driver->Find("About Velomar")) << driver->Dump();
    closed = true;
  });
  RunScript();
  EXPECT_TRUE(closed);
}

TEST_F(ViewerAppTest, OutOfMemoryMessage) {
  bool checked = false;
  driver->PushCall([&] {
    auto l1 = driver->Find("Out of memory.");
    auto l2 = driver->Find("Try closing some windows.");
    ASSERT_TRUE(l1 && l2) << driver->Dump();
    EXPECT_EQ(l2->y, l1->y + 1);
    EXPECT_TRUE(driver->Find("Information"));
    EXPECT_TRUE(driver->Find("OK"));
    checked = true;
  });
  driver->PushKey(kbEnter);
  // The box is modal and returns when Enter closes it, so the check and the key had to be queued
  // beforehand; no ProcessEvents is needed.
  app->OutOfMemory();
  EXPECT_TRUE(checked);
  app->Redraw();
  EXPECT_FALSE(driver->Find("Out of memory."));
}

TEST_F(ViewerAppTest, AboutBoxRefusedWhenMemoryIsLow) {
  bool shown = false;
  driver->PushCall([&] {
    shown = driver->Find("Out of memory.").has_value();
    EXPECT_FALSE(driver->Find("About Velomar"));
  });
  driver->PushKey(kbEnter);
  {
    // The budget lasts to the end of the block. The message box must still come up under it, with
    // nothing to spare.
    dos::HeapBudget budget(0);
    app->ShowAbout();
  }
  EXPECT_TRUE(shown) << driver->Dump();
}

TEST_F(ViewerAppTest, ClosingChapterWindowsCountsThemDown) {
  OpenFakeChapter();
  OpenFakeChapter();
  ASSERT_EQ(app->WindowCount, 2);
  driver->PushKey(kbAltF3);
  app->ProcessEvents();
  EXPECT_EQ(app->WindowCount, 1);
  // One chapter window is left, so both commands stay on; they go off when the count reaches 0.
  EXPECT_TRUE(app->CommandEnabled(cmClose));
  EXPECT_TRUE(app->CommandEnabled(cmCloseAll));
  driver->PushKey(kbAltF3);
  app->ProcessEvents();
  EXPECT_EQ(app->WindowCount, 0);
  EXPECT_FALSE(app->CommandEnabled(cmClose));
  EXPECT_FALSE(app->CommandEnabled(cmCloseAll));
  EXPECT_EQ(app->GetDesktop()->Subviews().size(), 1u);
}

TEST_F(ViewerAppTest, CloseAllClosesTheChapterWindowsInFront) {
  // Inserted first, so it lies behind the three chapters. It is no chapter window: it is not
  // counted and must survive.
  auto* other = app->InsertWindow(std::make_unique<Window>(Rect(0, 0, 30, 10), "Other", 0));
  ASSERT_NE(other, nullptr);
  for (int i = 0; i < 3; ++i) OpenFakeChapter();
  ASSERT_EQ(app->WindowCount, 3);
  const int flushesBefore = driver->FlushCount();
  app->CloseAllChapters();
  app->ProcessEvents();
  EXPECT_EQ(app->WindowCount, 0);
  EXPECT_FALSE(app->CommandEnabled(cmCloseAll));
  ASSERT_EQ(app->GetDesktop()->Subviews().size(), 2u);  // the other window and the background
  EXPECT_EQ(app->GetDesktop()->First(), other);
  EXPECT_LE(driver->FlushCount() - flushesBefore, 1);  // one redraw for all three
}

TEST_F(ViewerAppTest, WindowMenuCloseAllCommand) {
  for (int i = 0; i < 3; ++i) OpenFakeChapter();
  driver->PushKey(kbAltW);
  driver->PushText("o");
  app->ProcessEvents();
  EXPECT_EQ(app->WindowCount, 0);
  EXPECT_EQ(app->GetDesktop()->Subviews().size(), 1u);
}

TEST_F(ViewerAppTest, ResizeRedrawsBarsAtTheNewSize) {
  driver->PushResize(132, 43);
  app->ProcessEvents();
  EXPECT_EQ(Trim(Row(0)), "  File  Edit  Window  Help");
  EXPECT_EQ(Trim(Row(42)),
            " Exit  F3 Open  Alt+F3 Close  Ctrl+F3 Close Book  F10 Menu  Alt+Left Back");
  // Row 42 is the status line, so column 131 of row 41 is the last cell of the desktop.
  EXPECT_EQ(driver->Screen().At(131, 41).ch, 0xB0);  // the desktop's shade reaches the corner
}

}  // namespace

namespace {

TEST_F(ViewerAppTest, BookErrorsShowAsErrorBoxes) {
  bool checked = false;
  driver->PushCall([&] {
    EXPECT_TRUE(driver->Find("Error opening chapter file.")) << driver->Dump();
    EXPECT_TRUE(driver->Find("Error"));
    EXPECT_TRUE(driver->Find("Cancel"));
    EXPECT_FALSE(driver->Find("OK"));
    checked = true;
  });
  // Esc has to close the box even though Cancel is its one button.
  driver->PushKey(kbEsc);
  app->ShowBookReport(ReportKind::ErrorCancel, "Error opening chapter file.");
  EXPECT_TRUE(checked);
}

}  // namespace

namespace {

// A screen of 40 by 12: the desktop has rows 1 to 10.
class SmallScreenTest : public ViewerAppTest {
 protected:
  void SetUp() override { Start(40, 12); }
};

TEST_F(SmallScreenTest, TheAboutBoxOpensAtTheDesktopsTopLeft) {
  driver->PushKey(kbAltH);
  driver->PushText("a");
  bool checked = false;
  driver->PushCall([&] {
    // The box of 55 by 16 is larger than the desktop of 40 by 10. Centring would give negative
    // offsets, so the position is held at column 0 and the desktop's first row.
    EXPECT_EQ(driver->Screen().At(0, 1).ch, 0xC9) << driver->Dump();  // its top-left corner
    auto title = driver->Find("About Velomar");
    ASSERT_TRUE(title) << driver->Dump();
    EXPECT_EQ(title->y, 1);
    checked = true;
  });
  driver->PushKey(kbEnter);
  RunScript();
  EXPECT_TRUE(checked);
}

TEST_F(SmallScreenTest, TheFileMenuStaysBetweenTheMenuBarAndTheStatusLine) {
  const std::string bar = Row(0);
  const std::string status = Row(11);
  std::vector<std::string> opened, atExit;
  auto snap = [&](std::vector<std::string>& rows) {
    // The callback runs later, inside RunScript, so it keeps a pointer to the caller's vector,
    // which must live until then. The rows are copied because the next key changes the screen.
    driver->PushCall([this, out = &rows] {
      out->clear();
      for (int y = 0; y < 12; ++y) out->push_back(Row(y));
    });
  };
  driver->PushKey(kbF10);  // opens the File box on its first entry
  snap(opened);
  // Up on the first entry wraps round to the last.
  driver->PushKey(kbUp);  // to the last entry, Exit
  snap(atExit);
  driver->PushKey(kbEsc);
  driver->PushKey(kbEsc);
  RunScript();
  ASSERT_EQ(opened.size(), 12u);
  ASSERT_EQ(atExit.size(), 12u);
  for (const auto* rows : {&opened, &atExit}) {
    EXPECT_EQ((*rows)[0], bar);
    EXPECT_EQ((*rows)[11], status);
    // The box is cut to the ten rows of the desktop: its top and bottom corners show there.
    EXPECT_EQ((*rows)[1][1], '\xDA');
    EXPECT_EQ((*rows)[10][1], '\xC0');
  }
  // Whether the desktop's rows show Text.
  auto shows = [](const std::vector<std::string>& rows, std::string_view text) {
    // Rows 0 and 11 are left out: the status line itself holds "Exit" and "Open" and would make
    // each search succeed.
    for (int y = 1; y <= 10; ++y)
      if (rows[static_cast<std::size_t>(y)].find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shows(opened, "Open"));
  EXPECT_FALSE(shows(opened, "Exit"));
  // The box scrolls to keep the highlighted entry in view.
  EXPECT_TRUE(shows(atExit, "Exit"));
  EXPECT_FALSE(shows(atExit, "Open"));
}

}  // namespace

namespace {

TEST_F(ViewerAppTest, AfterTheNotFoundBoxTheWindowCommandsWork) {
  FakeChapterWindow* back = OpenFakeChapter();
  FakeChapterWindow* front = OpenFakeChapter();
  // A copy taken before the box opens; the states afterwards are compared with it rather than with
  // fixed values.
  const CommandSet before = app->GetCommands();
  bool shown = false;
  driver->PushCall([&] { shown = driver->Find("\"\" not found.").has_value(); });
  driver->PushKey(kbEnter);
  // Called directly, since the Search Next command is disabled without a book. The search text is
  // empty, hence the empty quotes in the box.
  app->SearchNext();
  EXPECT_TRUE(shown) << driver->Dump();
  for (std::uint16_t c : {cmClose, cmCloseAll, cmNext, cmPrev, cmResize, cmZoom})
    EXPECT_EQ(app->CommandEnabled(c), before.Has(c)) << "command " << c;
  // The modal box took the focus, and closing it has to give it back to the window that was in
  // front.
  EXPECT_EQ(app->GetDesktop()->Current(), front);
  EXPECT_TRUE(front->GetState(sfSelected));
  // F6 brings the other window to the front, Alt+F3 closes it.
  driver->PushKey(kbF6);
  app->ProcessEvents();
  EXPECT_EQ(app->GetDesktop()->First(), back);
  driver->PushKey(kbAltF3);
  app->ProcessEvents();
  EXPECT_EQ(app->WindowCount, 1);
  EXPECT_EQ(app->GetDesktop()->First(), front);
  EXPECT_TRUE(app->CommandEnabled(cmClose));
}

}  // namespace
