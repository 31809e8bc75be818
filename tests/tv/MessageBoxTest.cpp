/*
 * Runs message boxes and checks their place, text, buttons and result. MessageBox() returns only
 * when the box has ended, so each test queues its snapshots and the keys that end the box before
 * the call, and looks at what was kept afterwards. Other tests check that the box follows a change
 * of screen size and leaves the selection and the enabled commands as they were.
 */
#include "tv/MessageBox.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "tv/Dialog.h"
#include "tv/Window.h"

namespace tv {
namespace {

using testing::AppTest;

class MessageBoxTest : public AppTest {
 protected:
  void SetUp() override { Start(); }
  [[nodiscard]] Desktop& Desk() const { return *app->GetDesktop(); }
  // Keeps rows From..To of the screen at this point of the script.
  void Snap(std::vector<std::string>& rows, int from, int to) {
    // The vector is filled while the box is on the screen and must live until MessageBox()
    // returns. Both end rows are included, so 8 to 16 gives 9 rows.
    driver->PushCall([this, &rows, from, to] {
      rows.clear();
      for (int y = from; y <= to; ++y) rows.push_back(driver->Text(y));
    });
  }
};

// A leading \x03 centres a line and \r ends it. The desktop is 80 columns by 23 rows from screen
// row 1, so a box of 40 by 9 starts at column (80 - 40) / 2 = 20 and at row 1 + (23 - 9) / 2 = 8.
TEST_F(MessageBoxTest, TheDefaultBoxIsCentredWithItsTextAndButton) {
  std::vector<std::string> rows;
  Snap(rows, 8, 16);
  driver->PushKey(kbEnter);
  EXPECT_EQ(MessageBox(Desk(), "\x03Out of memory.\r\x03Try closing some windows.",
                       mfInformation | mfOKButton),
            cmOK);
  ASSERT_EQ(rows.size(), 9u);
  // The box covers columns 20 to 59 and rows 8 to 16.
  auto box = [&](int y) { return rows[static_cast<std::size_t>(y - 8)].substr(20, 40); };
  EXPECT_NE(box(8).find(" Information "), std::string::npos);
  EXPECT_EQ(box(8)[0], '\xC9') << "a double frame: the box is active";
  EXPECT_EQ(box(16)[39], '\xBC');
  // The text stands in columns 3 to 37 of the box, each line centred.
  EXPECT_EQ(box(10).substr(3, 35), "          Out of memory.           ");
  // The text area is 35 wide. This line has 25 characters and gets 5 blanks on each side; the 14
  // of the line above leave an odd number, and the extra blank goes to the right.
  EXPECT_EQ(box(11).substr(3, 35), "     Try closing some windows.     ");
  // One button, 10 columns wide, centred on rows 14 and 15.
  EXPECT_EQ(box(14).substr(15, 10), "   OK    \xDC");
  // The lower row of a button is its shadow, set in by one column.
  EXPECT_EQ(box(15).substr(15, 10), " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
}

// Esc gives cmCancel although the box has just an OK button, so a caller must be ready for that
// answer whatever buttons it asked for.
TEST_F(MessageBoxTest, TheKindGivesTheTitle) {
  const std::pair<std::uint16_t, const char*> kinds[] = {
      {mfWarning, " Warning "},
      {mfError, " Error "},
      {mfInformation, " Information "},
      {mfConfirmation, " Confirm "},
  };
  for (auto [kind, title] : kinds) {
    // A fresh vector for each round, so a snapshot that was not taken shows as an empty one, not
    // as the title of the round before.
    std::vector<std::string> rows;
    Snap(rows, 8, 8);
    driver->PushKey(kbEsc);
    EXPECT_EQ(MessageBox(Desk(), "Text", kind | mfOKButton), cmCancel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find(title), std::string::npos) << title;
  }
}

// One set of buttons, the keys pressed and the command the box must return.
struct ButtonsCase {
  const char* name;
  std::uint16_t options;
  const char* row;  // the buttons' row inside the box
  std::vector<std::uint16_t> keys;
  std::uint16_t result;
};

// The case by its name, so that the test list (and ctest) shows names, not bytes.
void PrintTo(const ButtonsCase& c, std::ostream* os) {
  *os << c.name;
}

// Shares the started program and Snap() with the plain tests.
class MessageBoxButtonsTest : public MessageBoxTest,
                              public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(MessageBoxButtonsTest, ShowsTheButtonsAndGivesTheCommandUsed) {
  std::vector<std::string> rows;
  Snap(rows, 14, 14);
  for (std::uint16_t key : GetParam().keys) driver->PushKey(key);
  // None of the cases expects cmOK, so keys that fail to end the box show up as a wrong result and
  // not as a test that hangs.
  PushCommand(cmOK);  // ends the box should the keys not
  EXPECT_EQ(MessageBox(Desk(), "Question?", mfConfirmation | GetParam().options),
            GetParam().result);
  ASSERT_EQ(rows.size(), 1u);
  // Columns 21 to 58 are the inside of the box, without its frame.
  EXPECT_EQ(rows[0].substr(21, 38), GetParam().row);
}

// Buttons are 10 wide with 2 columns between them, and the row of buttons is centred: two take 22
// of the 40 columns and start at column 9 of the box, three take 34 and start at 3. The first
// button has the focus, so Enter alone gives Yes, Tab moves on to No, and Shift+Tab goes backwards
// round to Cancel.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxButtonsTest,
    ::testing::Values(ButtonsCase{"YesNoEnter",
                                  mfYesButton | mfNoButton,
                                  "           Yes   \xDC     No    \xDC        ",
                                  {kbEnter},
                                  cmYes},
                      ButtonsCase{"YesNoTab",
                                  mfYesButton | mfNoButton,
                                  "           Yes   \xDC     No    \xDC        ",
                                  {kbTab, kbEnter},
                                  cmNo},
                      ButtonsCase{"YesNoHotKey",
                                  mfYesButton | mfNoButton,
                                  "           Yes   \xDC     No    \xDC        ",
                                  {KeyCodeOf('n')},
                                  cmNo},
                      ButtonsCase{"OKCancelEsc",
                                  mfOKCancel,
                                  "           OK    \xDC   Cancel  \xDC        ",
                                  {kbEsc},
                                  cmCancel},
                      ButtonsCase{"YesNoCancel",
                                  mfYesNoCancel,
                                  "     Yes   \xDC     No    \xDC   Cancel  \xDC  ",
                                  {kbShiftTab, kbEnter},
                                  cmCancel}),
    [](const ::testing::TestParamInfo<ButtonsCase>& c) { return std::string(c.param.name); });

// The owner is the program, so the bounds are screen coordinates. The right and bottom edges are
// exclusive: the frame ends at column 58 and row 18. The text is 34 columns wide, and the two
// blanks after the first sentence stay at the end of its line.
TEST_F(MessageBoxTest, GivenBoundsAreUsedAsTheyAre) {
  std::vector<std::string> rows;
  Snap(rows, 9, 18);
  driver->PushKey(kbEsc);
  EXPECT_EQ(
      MessageBoxRect(*app, Rect(20, 9, 59, 19),
                     "The destination path is invalid.  Please try again.", mfError | mfOKButton),
      cmCancel);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0][20], '\xC9');
  EXPECT_EQ(rows[0][58], '\xBB');
  EXPECT_EQ(rows[9][20], '\xC8');
  // The text wraps inside columns 23 to 56.
  EXPECT_EQ(rows[2].substr(23, 34), "The destination path is invalid.  ");
  EXPECT_EQ(rows[3].substr(23, 34), "Please try again.                 ");
}

// Looks at the desktop from inside the script, as the box exists only while MessageBox() runs. The
// one subview left over afterwards was there before the box.
TEST_F(MessageBoxTest, ItRunsInFrontOfTheGroupGiven) {
  bool inFront = false;
  driver->PushCall([&] {
    auto* box = dynamic_cast<Dialog*>(Desk().First());
    inFront = box && box->Owner() == &Desk();
  });
  driver->PushKey(kbEsc);
  (void)MessageBox(Desk(), "On top", mfWarning | mfOKButton);
  EXPECT_TRUE(inFront);
  EXPECT_EQ(Desk().Subviews().size(), 1u) << "the box is gone afterwards";
}

// The bounds are relative to the desktop. At 120 by 40 the desktop has 38 rows, so the box starts
// at (120 - 40) / 2 = 40 and (38 - 9) / 2 = 14. At 30 by 8 centring would give negative numbers,
// and the corner is held at 0, 0.
TEST_F(MessageBoxTest, TheDefaultBoxStaysCentredWhenItsGroupChangesSize) {
  Rect bounds;
  driver->PushResize(120, 40);
  driver->PushCall([&] { bounds = Desk().First()->GetBounds(); });
  driver->PushResize(30, 8);  // smaller than the box: it keeps to the top-left corner
  Rect small;
  driver->PushCall([&] { small = Desk().First()->GetBounds(); });
  driver->PushKey(kbEsc);
  (void)MessageBox(Desk(), "Resized", mfInformation | mfOKButton);
  // The desktop has rows 1 to 38 of the screen.
  EXPECT_EQ(bounds, Rect(40, 14, 80, 23));
  EXPECT_EQ(small.a, (Point{0, 0}));
}

// A window that enables the window commands while it is selected.
class PlainWindow : public Window {
 public:
  explicit PlainWindow(const Rect& r) : Window(r, "Plain", wnNoNumber) {}
};

// Whichever group runs the box, what was selected and enabled before is so afterwards.
TEST_F(MessageBoxTest, TheSelectionAndTheCommandsAreAsTheBoxFoundThem) {
  // The program case differs in that the box becomes a sibling of the desktop, so the desktop
  // itself loses the focus and must get it back.
  const std::pair<const char*, bool> owners[] = {{"desktop", true}, {"program", false}};
  for (auto [name, onDesktop] : owners) {
    SCOPED_TRACE(name);
    Window* back = app->InsertWindow(std::make_unique<PlainWindow>(Rect(0, 0, 40, 12)));
    Window* front = app->InsertWindow(std::make_unique<PlainWindow>(Rect(2, 2, 42, 14)));
    ASSERT_TRUE(back && front);
    // A copy taken while the front window is selected. The next line makes sure the window
    // commands are on, or the comparison afterwards would prove nothing.
    const CommandSet before = app->GetCommands();
    ASSERT_TRUE(before.Has(cmClose) && before.Has(cmNext));
    driver->PushKey(kbEnter);
    Group& owner = onDesktop ? static_cast<Group&>(Desk()) : *app;
    EXPECT_EQ(MessageBox(owner, "\"\" not found.", mfInformation | mfOKButton), cmOK);
    for (std::uint16_t c : {cmClose, cmNext, cmPrev, cmResize, cmZoom})
      EXPECT_EQ(app->CommandEnabled(c), before.Has(c)) << "command " << c;
    EXPECT_EQ(app->Current(), &Desk());
    EXPECT_EQ(Desk().Current(), front);
    EXPECT_TRUE(front->GetState(sfSelected) && front->GetState(sfFocused));
    EXPECT_FALSE(back->GetState(sfSelected));
    // Both windows go before the next round, which counts on its own pair being the ones selected.
    Destroy(front);
    Destroy(back);
  }
}

// A group with no root has no source of events, so the box could never be answered. The call
// returns at once and needs no program.
TEST(MessageBoxOutsideAViewTree, Cancels) {
  Group lone(Rect(0, 0, 80, 25));
  EXPECT_EQ(MessageBox(lone, "Nobody", mfError | mfOKButton), cmCancel);
}

}  // namespace
}  // namespace tv
