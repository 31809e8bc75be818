/*
 * Drives windows and their frames through queued keys, clicks and commands, and checks what they
 * leave behind. Input is queued first and ProcessEvents called afterwards, so that a whole drag,
 * down to the release or key that ends it, is waiting when the drag starts. Results are read from
 * the driver as code-page-437 text and attributes, or from the window's bounds and state. Mouse
 * and screen positions are one row below desktop positions.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace tv::coretest {
namespace {

class WindowTest : public CoreTest {
 protected:
  // A window at desktop (10, 2) - (40, 12), that is screen (10, 3) - (40, 13).
  Window* Open(std::string_view title = "Hello") { return AddWindow(Rect(10, 2, 40, 12), title); }

  void Mouse(std::uint16_t what, Point where, bool doubleClick = false) {
    driver->PushMouse(what, where, what == evMouseUp ? 0 : mbLeftButton, doubleClick);
  }
  void Drag(Point from, Point to) {
    Mouse(evMouseDown, from);
    Mouse(evMouseMove, to);
    Mouse(evMouseUp, to);
  }
  // Looks the pointer up on the desktop instead of asking the window, which may be gone by then.
  bool Alive(const Window* w) const { return Desk()->IndexOf(w) >= 0; }
};

// String temporaries passed in parts live until the end of the calling expression, long enough for
// the copy.
std::string Row(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s += p;
  return s;
}

// The top row adds up to 30 columns: 5 + 6 + 7 + 7 + 5. The close icon fills frame columns 2 to 4
// and the zoom icon 25 to 27, which puts their symbols at screen columns 13 and 36, where other
// tests click.
TEST_F(WindowTest, ActiveFrameShowsTitleAndIcons) {
  Open();
  app->ProcessEvents();
  const std::string top = Row({"\xC9\xCD[\xFE]", std::string(6, '\xCD'), " Hello ",
                               std::string(7, '\xCD'), "[\x18]\xCD\xBB"});
  EXPECT_EQ(driver->Text(3).substr(10, 30), top) << driver->Dump();
  EXPECT_EQ(driver->Text(4).substr(10, 30), "\xBA" + std::string(28, ' ') + "\xBA");
  EXPECT_EQ(driver->Text(12).substr(10, 30), "\xC8" + std::string(27, '\xCD') + "\xC4\xD9");
  EXPECT_EQ(driver->Attr(10, 3), 0x1F);  // white on blue
  EXPECT_EQ(driver->Attr(13, 3), 0x1A);  // icons
}

// The second window takes the selection and stands clear of the first. The title keeps its column:
// 1 + 10 here, 5 + 6 in the active frame.
TEST_F(WindowTest, PassiveFrameIsSingleLinedWithoutIcons) {
  Open();
  AddWindow(Rect(50, 10, 70, 20), "Front");
  app->ProcessEvents();
  const std::string top =
      Row({"\xDA", std::string(10, '\xC4'), " Hello ", std::string(11, '\xC4'), "\xBF"});
  EXPECT_EQ(driver->Text(3).substr(10, 30), top) << driver->Dump();
  EXPECT_EQ(driver->Attr(10, 3), 0x17);
}

// The front window covers screen columns 20 to 49 and rows 6 to 15. Its shadow falls on columns 50
// and 51 from row 7 down and on row 16 from column 22, so (50, 6) and (21, 16) just miss it.
TEST_F(WindowTest, ShadowDarkensWhatIsBehindAndFrontWindowCoversBack) {
  Open();
  AddWindow(Rect(20, 5, 50, 15), "Front");
  app->ProcessEvents();
  // The front window's top-left corner lies on the back window's interior.
  EXPECT_EQ(driver->Cell(20, 6).ch, 0xC9);
  // Shadow: two columns right of the front window, one row below it.
  EXPECT_EQ(driver->Attr(50, 7), ShadowAttr);
  EXPECT_EQ(driver->Attr(51, 16), ShadowAttr);
  EXPECT_EQ(driver->Attr(22, 16), ShadowAttr);
  EXPECT_NE(driver->Attr(21, 16), ShadowAttr);
  EXPECT_NE(driver->Attr(50, 6), ShadowAttr);
}

TEST_F(WindowTest, WindowCommandsFollowTheSelectedWindow) {
  const std::uint16_t windowCommands[] = {cmClose, cmZoom, cmResize, cmNext, cmPrev};
  for (auto c : windowCommands) EXPECT_FALSE(app->CommandEnabled(c)) << c;
  Window* a = Open("A");
  for (auto c : windowCommands) EXPECT_TRUE(app->CommandEnabled(c)) << c;
  Window* b = Open("B");
  b->Close();
  EXPECT_TRUE(app->CommandEnabled(cmClose)) << "A is selected again";
  EXPECT_EQ(Desk()->Current(), a);
  driver->PushKey(kbAltF3);
  PushCommand(cmClose);
  app->ProcessEvents();
  EXPECT_FALSE(Alive(a));
  for (auto c : windowCommands) EXPECT_FALSE(app->CommandEnabled(c)) << c;
}

TEST_F(WindowTest, FlagsLimitTheWindowCommands) {
  auto w = std::make_unique<Window>(Rect(0, 0, 20, 8), "Fixed", wnNoNumber);
  // Cleared before the insert, since selecting the window is what enables its commands. cmNext
  // does not depend on the flags.
  w->flags = 0;
  app->InsertWindow(std::move(w));
  EXPECT_TRUE(app->CommandEnabled(cmNext));
  EXPECT_FALSE(app->CommandEnabled(cmClose));
  EXPECT_FALSE(app->CommandEnabled(cmZoom));
  EXPECT_FALSE(app->CommandEnabled(cmResize));
}

// Plain arrows move and shifted arrows resize. From (10, 2) with size 30 x 10, three right and one
// down give (13, 3), and one shifted step each way gives 31 x 11, so the far corner is (44, 14).
TEST_F(WindowTest, KeyboardMoveAndResize) {
  Window* w = Open();
  PushCommand(cmResize);
  for (int i = 0; i < 3; ++i) driver->PushKey(kbRight);
  driver->PushKey(kbDown);
  driver->PushKey(kbRight, kbLeftShift);
  driver->PushKey(kbDown, kbRightShift);
  driver->PushKey(kbEnter);
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(13, 3, 44, 14));
  EXPECT_FALSE(w->GetState(sfDragging));

  PushCommand(cmResize);
  driver->PushKey(kbHome);
  driver->PushKey(kbPgUp);
  driver->PushKey(kbEsc);
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(13, 3, 44, 14)) << "Esc puts it back";

  PushCommand(cmResize);
  driver->PushKey(kbHome);
  driver->PushKey(kbPgUp);
  // 31 - 30 would leave a width of 1, so the lower limit decides.
  for (int i = 0; i < 30; ++i) driver->PushKey(kbLeft, kbLeftShift);
  driver->PushKey(kbEnter);
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(0, 0, MinWinSize.x, 11)) << "not below the smallest size";
}

// The command ends the drag as Enter does, not as Esc: the step right is kept, and the zoom then
// saves that place in zoomRect.
TEST_F(WindowTest, CommandEndsAKeyboardDragAndIsHandledNext) {
  Window* w = Open();
  PushCommand(cmResize);
  driver->PushKey(kbRight);
  PushCommand(cmZoom);
  app->ProcessEvents();
  EXPECT_FALSE(w->GetState(sfDragging));
  EXPECT_TRUE(w->IsZoomed());
  EXPECT_EQ(w->zoomRect, Rect(11, 2, 41, 12)) << "the drag kept its last place";
}

TEST_F(WindowTest, MouseDragsTheTitleBarAndTheCorner) {
  Window* w = Open();
  Drag({20, 3}, {25, 6});
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(15, 5, 45, 15));

  Drag({44, 15}, {49, 17});  // the resize corner, now at screen (44, 15)
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(15, 5, 50, 17));

  // Six rows up from desktop row 5 would be -1, which is held at 0.
  Drag({20, 6}, {20, 0});  // the title may not go above the desktop
  app->ProcessEvents();
  EXPECT_EQ(w->origin.y, 0);
}

TEST_F(WindowTest, CloseIconClosesOnRelease) {
  Window* w = Open();
  Drag({13, 3}, {30, 8});  // released elsewhere: nothing
  app->ProcessEvents();
  ASSERT_TRUE(Alive(w));
  driver->PushClick({13, 3});
  app->ProcessEvents();
  EXPECT_FALSE(Alive(w));
}

TEST_F(WindowTest, ZoomIconAndDoubleClickToggleZoom) {
  Window* w = Open();
  driver->PushClick({36, 3});
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(0, 0, 80, 23));
  EXPECT_TRUE(w->IsZoomed());
  // The icon starts five columns from the right edge, 80 - 5 = 75, and has another symbol while
  // zoomed.
  EXPECT_EQ(driver->Text(1).substr(75, 3), "[\x12]") << driver->Dump();
  driver->PushClick({76, 1});
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(10, 2, 40, 12));

  Mouse(evMouseDown, {20, 3}, true);
  Mouse(evMouseUp, {20, 3});
  app->ProcessEvents();
  EXPECT_TRUE(w->IsZoomed());
  // Just one of these two may toggle: two toggles from the zoomed state would end zoomed again.
  driver->PushKey(kbF5);
  PushCommand(cmZoom);
  app->ProcessEvents();
  EXPECT_EQ(w->GetBounds(), Rect(10, 2, 40, 12));
}

TEST_F(WindowTest, FirstClickOnABackWindowOnlySelectsIt) {
  Window* back = Open("Back");
  Window* front = AddWindow(Rect(30, 5, 60, 15), "Front");
  driver->PushClick({12, 4});
  app->ProcessEvents();
  EXPECT_EQ(Desk()->Current(), back);
  EXPECT_EQ(Desk()->First(), back);
  EXPECT_TRUE(back->GetState(sfActive));
  EXPECT_FALSE(front->GetState(sfActive));
  // Its close icon is not hit by that first click.
  driver->PushClick({13, 3});
  app->ProcessEvents();
  EXPECT_FALSE(Alive(back));
}

TEST_F(WindowTest, ClosingAModalWindowAsksForCancel) {
  // Like a dialog, it ends its loop on cmCancel.
  struct ModalWindow : Window {
    using Window::Window;
    void HandleEvent(Event& e) override {
      Window::HandleEvent(e);
      if (e.what == evCommand && e.message.command == cmCancel) EndModal(cmCancel);
    }
  };
  auto w = std::make_unique<ModalWindow>(Rect(10, 5, 40, 15), "Modal", wnNoNumber);
  // Queued before ExecView, which runs its own loop until EndModal.
  PushCommand(cmClose);
  EXPECT_EQ(Desk()->ExecView(w), cmCancel);
  // ExecView hands the window back through w; closing it while modal must not destroy it.
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Owner(), nullptr);
}

TEST_F(WindowTest, CloseAsksValid) {
  struct Stubborn : Window {
    using Window::Window;
    // Refuses just cmClose, so Close must ask before it removes the window.
    bool Valid(std::uint16_t c) override { return c != cmClose; }
  };
  auto* w = app->InsertWindow(std::make_unique<Stubborn>(Rect(0, 0, 20, 8), "S", wnNoNumber));
  w->Close();
  EXPECT_TRUE(Alive(w));
}

TEST_F(WindowTest, AltDigitSelectsTheNumberedWindow) {
  Window* one = AddWindow(Rect(0, 0, 30, 10), "One", 1);
  AddWindow(Rect(5, 5, 35, 15), "Two", 2);
  app->ProcessEvents();
  EXPECT_NE(driver->Text(6).find('2'), std::string::npos);
  driver->PushKey(kbAlt1);
  app->ProcessEvents();
  EXPECT_EQ(Desk()->Current(), one);
}

// The icons of a narrow frame: a click acts only where the icon is drawn.
struct NarrowFrameCase {
  const char* name;
  int width;
  // The close icon starts at column 2, the zoom icon at width - 5: 13 - 5 = 8 and 14 - 5 = 9.
  int column;  // of the frame's top row
  bool icon;   // an icon is drawn there and acts
  std::uint16_t command;
};

class NarrowFrameTest : public WindowTest, public ::testing::WithParamInterface<NarrowFrameCase> {};

TEST_P(NarrowFrameTest, IconsActOnlyWhereTheyAreDrawn) {
  const NarrowFrameCase& c = GetParam();
  Window* w = AddWindow(Rect(10, 2, 10 + c.width, 12), "T");
  app->ProcessEvents();
  EXPECT_EQ(driver->Text(3)[static_cast<std::size_t>(10 + c.column)] == '[', c.icon)
      << driver->Dump();
  driver->PushClick({10 + c.column + 1, 3});
  app->ProcessEvents();
  if (c.command == cmClose) {
    EXPECT_EQ(Alive(w), !c.icon);
  } else {
    EXPECT_EQ(w->IsZoomed(), c.icon);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, NarrowFrameTest,
                         ::testing::Values(NarrowFrameCase{"CloseAt7", 7, 2, false, cmClose},
                                           NarrowFrameCase{"CloseAt8", 8, 2, true, cmClose},
                                           NarrowFrameCase{"ZoomAt13", 13, 8, false, cmZoom},
                                           NarrowFrameCase{"ZoomAt14", 14, 9, true, cmZoom}),
                         [](const ::testing::TestParamInfo<NarrowFrameCase>& c) {
                           // Becomes part of the test's name, so it must be unique and hold
                           // letters, digits or underscores only.
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace tv::coretest
