/*
 * Checks the single-line editor by sending keys and mouse events through an offscreen root and
 * comparing text, cursor, selection, scroll position and painted cells. Make and MakeUtf8 insert a
 * focused line at column 2 of row 1 and keep it in a shared pointer that the tests and the screen
 * readers use. Positions in the text are byte offsets, while cursor.x counts screen columns and
 * starts after the left arrow cell; the UTF-8 tests depend on that difference. Screen contents are
 * valid only after a Paint, which Shown and ShownUtf8 do themselves.
 */
#include "tv/InputLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenControls.h"
#include "tv/OffscreenRoot.h"

namespace tv {
namespace {

using testing::Click;
using testing::Drag;
using testing::PressKey;
using testing::Type;

constexpr std::uint16_t kbCtrlY = 0x1519;

class InputLineTest : public ::testing::Test {
 protected:
  // The root owns the line. A second call in the same test inserts another one and points line at
  // it, so earlier pointers still refer to the old line.
  InputLine* Make(int width, int maxLen, std::string_view text) {
    line = root.Insert(std::make_unique<InputLine>(Rect(2, 1, 2 + width, 2), maxLen));
    line->SetText(text);
    return line;
  }
  // The cells of the line on the screen.
  std::string Shown() {
    root.Paint();
    return root.Text(1).substr(2, static_cast<std::size_t>(line->size.x));
  }

  OffscreenRoot root{40, 4};
  InputLine* line = nullptr;
};

TEST_F(InputLineTest, EntrySelectsTheWholeTextAndTypingReplacesIt) {
  Make(12, 20, "old name");
  EXPECT_TRUE(line->GetState(sfFocused));
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 8);
  EXPECT_EQ(line->CurPos(), 8);
  // The n replaces the selected text and ends the selection, so e and w are simply appended.
  Type(root, "new");
  EXPECT_EQ(line->Text(), "new");
  EXPECT_EQ(line->SelStart(), line->SelEnd());
}

// Each case starts from the text just entered (all selected, the cursor at the end).
struct EditCase {
  const char* name;
  const char* start;
  std::vector<Event> keys;
  const char* text;
  int cursor;
};

class InputLineEditing : public InputLineTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InputLineEditing, KeysEditTheText) {
  const EditCase& c = GetParam();
  // The maximum of 10 matters to the table: the cases about a full line use texts that reach
  // exactly ten characters.
  Make(20, 10, c.start);
  for (const Event& e : c.keys) {
    root.Push(e);
    root.Step();
  }
  EXPECT_EQ(line->Text(), c.text);
  EXPECT_EQ(line->CurPos(), c.cursor);
}

using testing::KeyPress;
// The selection left by entry shapes these cases: Backspace or Del pressed first removes the whole
// text, so cases about single characters start with a cursor key. In
// ShiftLeftSelectsAndTypingReplacesIt, End leaves the cursor at 4, two shifted Lefts select "cd",
// and x replaces both, giving "abx" with the cursor at 3. On a full line, overwriting inside the
// text still works because the length stays at ten, but at the end it would have to append and is
// refused.
const EditCase kEditCases[] = {
    {"LeftEndsTheSelection", "abc", {KeyPress(kbLeft)}, "abc", 2},
    {"BackspaceBeforeTheCursor", "abc", {KeyPress(kbLeft), KeyPress(kbBack)}, "ac", 1},
    {"BackspaceAtTheStart", "abc", {KeyPress(kbHome), KeyPress(kbBack)}, "abc", 0},
    {"BackspaceOnTheSelection", "abc", {KeyPress(kbBack)}, "", 0},
    {"DeleteUnderTheCursor", "abc", {KeyPress(kbHome), KeyPress(kbDel)}, "bc", 0},
    {"DeleteAtTheEnd", "abc", {KeyPress(kbEnd), KeyPress(kbDel)}, "abc", 3},
    {"DeleteOnTheSelection", "abc", {KeyPress(kbDel)}, "", 0},
    {"RightStopsAtTheEnd",
     "ab",
     {KeyPress(kbHome), KeyPress(kbRight), KeyPress(kbRight), KeyPress(kbRight)},
     "ab",
     2},
    {"InsertInTheMiddle", "ac", {KeyPress(kbLeft), KeyPress(KeyCodeOf('b'))}, "abc", 2},
    {"CtrlYClears", "abc", {KeyPress(kbHome), KeyPress(kbCtrlY, kbCtrlShift)}, "", 0},
    {"OverwriteReplaces",
     "abc",
     {KeyPress(kbIns), KeyPress(kbHome), KeyPress(KeyCodeOf('X')), KeyPress(KeyCodeOf('Y'))},
     "XYc",
     2},
    {"OverwriteAppendsAtTheEnd",
     "ab",
     {KeyPress(kbIns), KeyPress(kbEnd), KeyPress(KeyCodeOf('c'))},
     "abc",
     3},
    {"InsertTwiceIsInsertAgain",
     "ab",
     {KeyPress(kbIns), KeyPress(kbIns), KeyPress(kbHome), KeyPress(KeyCodeOf('X'))},
     "Xab",
     1},
    {"ShiftLeftSelectsAndTypingReplacesIt",
     "abcd",
     {KeyPress(kbEnd), KeyPress(kbLeft, kbLeftShift), KeyPress(kbLeft, kbLeftShift),
      KeyPress(KeyCodeOf('x'))},
     "abx",
     3},
    {"ShiftHomeSelectsToTheStart",
     "abcd",
     {KeyPress(kbLeft), KeyPress(kbHome, kbLeftShift), KeyPress(kbDel)},
     "d",
     0},
    {"TypingStopsAtMaxLen",
     "abcdefghi",
     {KeyPress(kbEnd), KeyPress(KeyCodeOf('j')), KeyPress(KeyCodeOf('k'))},
     "abcdefghij",
     10},
    {"OverwriteInsideAFullLine",
     "abcdefghij",
     {KeyPress(kbIns), KeyPress(kbHome), KeyPress(KeyCodeOf('Z'))},
     "Zbcdefghij",
     1},
    {"OverwriteAtTheEndOfAFullLine",
     "abcdefghij",
     {KeyPress(kbIns), KeyPress(kbEnd), KeyPress(KeyCodeOf('Z'))},
     "abcdefghij",
     10},
};

// The case name becomes part of the test name, so it must be unique and contain only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Keys, InputLineEditing, ::testing::ValuesIn(kEditCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputLineTest, KeysItDoesNotUseGoOnToTheDialog) {
  Make(12, 20, "abc");
  for (std::uint16_t key : {kbEnter, kbTab, kbEsc, kbDown, kbUp}) {
    Event e = testing::KeyPress(key);
    // The event goes straight to the line, so its type afterwards shows whether the line used it:
    // one still marked evKeyDown is free for the dialog.
    line->HandleEvent(e);
    EXPECT_EQ(e.what, evKeyDown) << std::hex << key;
  }
}

// The key of a character typed on a UTF-8 terminal that code page 437 lacks.
Event Typed(char32_t c) {
  // With kbNoKey as the code, the character travels in the text field alone.
  Event e = testing::KeyPress(kbNoKey);
  e.keyDown.text = c;
  return e;
}

TEST_F(InputLineTest, ACharacterWithoutACp437ByteIsLeftToTheDialog) {
  Make(12, 20, "abc");
  Event e = Typed(U'\u03C9');
  line->HandleEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
  EXPECT_EQ(line->Text(), "abc");
}

class Utf8InputLineTest : public InputLineTest {
 protected:
  InputLine* MakeUtf8(int width, int maxLen) {
    line = root.Insert(std::make_unique<InputLine>(Rect(2, 1, 2 + width, 2), maxLen));
    // The mode is set before any text, so what a test puts in later is handled as UTF-8 from the
    // start.
    line->SetUtf8(true);
    line->SetText("");
    return line;
  }
  // The line on the screen as UTF-8, without the blanks at its end.
  std::string ShownUtf8() {
    root.Paint();
    // Cutting two bytes equals cutting two columns only because the cells left of the line are
    // blanks of one byte each.
    std::string row = root.Utf8(1).substr(2);
    // On a row of blanks find_last_not_of returns npos; adding 1 wraps to 0 and the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
};

TEST_F(Utf8InputLineTest, TakesAnyCharacterAndEditsWholeCharacters) {
  MakeUtf8(10, 8);  // eight bytes
  testing::Feed(root, Typed(U'\u03C9'));
  Type(root, "a");
  testing::Feed(root, testing::KeyPress(0x82));  // é as a CP437 key
  testing::Feed(root, Typed(U'\u65E5'));         // a wide character
  // The bytes add up to the limit: 2 + 1 + 2 + 3 = 8. The columns are 1 + 1 + 1 + 2 = 5, which
  // puts cursor.x at 6 after the arrow cell.
  EXPECT_EQ(line->Text(), "ωaé日");
  Type(root, "x");  // a ninth byte does not fit
  EXPECT_EQ(line->Text(), "ωaé日");
  EXPECT_EQ(ShownUtf8(), " ωaé日");
  EXPECT_EQ(line->cursor.x, 6);  // five columns of text

  // One Left crosses the three bytes of the wide character, from 8 to 5. Three columns of text
  // remain before the cursor, so cursor.x is 4.
  PressKey(root, kbLeft);
  EXPECT_EQ(line->CurPos(), 5);
  root.Paint();
  EXPECT_EQ(line->cursor.x, 4);
  PressKey(root, kbBack);
  EXPECT_EQ(line->Text(), "ωa日");
  PressKey(root, kbDel);
  EXPECT_EQ(line->Text(), "ωa");
  PressKey(root, kbHome);
  PressKey(root, kbRight, kbLeftShift);
  // One shifted Right selects one character, which is two bytes here.
  EXPECT_EQ(line->SelEnd(), 2);
  testing::Feed(root, Typed(U'\u0142'));  // replaces the selection
  EXPECT_EQ(line->Text(), "ła");
  PressKey(root, kbIns);
  testing::Feed(root, Typed(U'\u65E5'));  // overwrites a one-byte character with three
  EXPECT_EQ(line->Text(), "ł日");
}

TEST_F(Utf8InputLineTest, ScrollsByColumnsAndCutsTheDataRecordBetweenCharacters) {
  MakeUtf8(6, 30);  // four columns of text between the arrows
  // The text is eight columns wide. Its last four columns would fill the window and leave no cell
  // for the cursor, so the view starts one whole character later and shows only "ab".
  line->SetText("日本語ab");
  EXPECT_EQ(ShownUtf8(), "\u25C4ab");
  EXPECT_EQ(line->cursor.x, 3);
  PressKey(root, kbHome);
  EXPECT_EQ(ShownUtf8(), " 日本\u25BA");
  // After two steps the cursor is at column 4 of the text, one past the visible columns 0 to 3.
  // Scrolling by the first wide character brings it to cursor.x 1 + 4 - 2 = 3.
  PressKey(root, kbRight);
  PressKey(root, kbRight);
  EXPECT_EQ(ShownUtf8(), "\u25C4本語\u25BA");
  EXPECT_EQ(line->cursor.x, 3);

  MakeUtf8(12, 4);
  char rec[5] = "a\xCF\x89\xCF";  // the second ω lacks its last byte
  // This overwrites the terminating NUL, so the record has five bytes and no end mark. Four bytes
  // are taken, and the lone lead byte among them is dropped.
  rec[4] = '\x89';
  line->SetData(rec);
  EXPECT_EQ(line->Text(), "aω");
  // Six bytes against a limit of four: a cut at four would split the second character, so only the
  // first three bytes stay.
  line->SetText("日本");
  EXPECT_EQ(line->Text(), "日");
}

TEST_F(InputLineTest, InsertShowsABlockCursorForOverwrite) {
  Make(12, 20, "abc");
  EXPECT_FALSE(line->Overwrite());
  EXPECT_FALSE(line->GetState(sfCursorIns));
  PressKey(root, kbIns);
  EXPECT_TRUE(line->Overwrite());
  EXPECT_TRUE(line->GetState(sfCursorIns));
}

TEST_F(InputLineTest, ScrollsInsideItsWidthAtItsMaximumLength) {
  // Width 10: eight cells of text between the arrow columns.
  Make(10, 20, "");
  Type(root, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(line->Text(), "abcdefghijklmnopqrst");
  EXPECT_EQ(line->CurPos(), 20);
  // The cursor needs a cell too: with it at 20 in the last of eight text cells, the first visible
  // position is 20 - 7 = 13.
  EXPECT_EQ(line->FirstPos(), 13);
  EXPECT_EQ(Shown(), "\x11nopqrst  ");
  EXPECT_EQ(line->cursor.x, 8);

  PressKey(root, kbHome);
  EXPECT_EQ(line->FirstPos(), 0);
  EXPECT_EQ(Shown(), " abcdefgh\x10");
  EXPECT_EQ(line->cursor.x, 1);

  // Position 8 would fall just outside cells 0 to 7, so the eighth step scrolls by one.
  for (int i = 0; i < 8; ++i) PressKey(root, kbRight);
  EXPECT_EQ(line->FirstPos(), 1);
  EXPECT_EQ(Shown(),
            "\x11"
            "bcdefghi\x10");

  PressKey(root, kbEnd);
  // Deleting at the end pulls the view back as well: the cursor goes to 15 and the first position
  // to 15 - 7 = 8, the letter i.
  for (int i = 0; i < 5; ++i) PressKey(root, kbBack);
  EXPECT_EQ(line->Text(), "abcdefghijklmno");
  EXPECT_EQ(Shown(), "\x11ijklmno  ");

  PressKey(root, kbHome);
  PressKey(root, 0x1519);  // Ctrl+Y
  EXPECT_EQ(line->FirstPos(), 0);
  EXPECT_EQ(Shown(), "          ");
}

TEST_F(InputLineTest, EnteringALongTextShowsItsEnd) {
  Make(10, 30, "");
  line->SetText("0123456789ABCDEF");
  EXPECT_EQ(Shown(),
            "\x11"
            "9ABCDEF  ");
}

TEST_F(InputLineTest, TheDataRecordIsANulTerminatedCharArray) {
  Make(12, 10, "");
  struct Rec {
    char name[11];
  };
  Rec in{};
  // Copying 11 bytes includes the literal's NUL, which fills the record of MaxLen + 1 bytes
  // exactly.
  std::memcpy(in.name, "0123456789", 11);
  ASSERT_TRUE(line->SetRecord(in));
  EXPECT_EQ(line->Text(), "0123456789");

  Rec unterminated;
  std::memset(unterminated.name, 'x', sizeof unterminated.name);
  line->SetData(unterminated.name);
  EXPECT_EQ(line->Text(), "xxxxxxxxxx") << "never reads past MaxLen";

  line->SetText("ab");
  Rec out;
  // The filler makes leftovers visible: GetRecord has to write zeros over the whole rest of the
  // field, not just one terminator.
  std::memset(out.name, '?', sizeof out.name);
  ASSERT_TRUE(line->GetRecord(out));
  EXPECT_EQ(std::string(out.name, sizeof out.name), std::string("ab\0\0\0\0\0\0\0\0\0", 11));

  // One byte short of MaxLen + 1, so the size check refuses the record.
  struct Wrong {
    char name[10];
  } wrong{};
  EXPECT_FALSE(line->SetRecord(wrong));
}

TEST_F(InputLineTest, AClickPlacesTheCursorAndADragSelects) {
  Make(12, 20, "abcdefgh");  // text from column 3 of the screen
  Click(root, {6, 1});
  EXPECT_EQ(line->CurPos(), 3);
  EXPECT_EQ(line->SelStart(), line->SelEnd());

  Click(root, {13, 1});
  EXPECT_EQ(line->CurPos(), 8) << "beyond the text: its end";

  // Columns 4 and 8 are positions 1 and 5, so "bcde" is selected and X replaces it.
  Drag(root, {4, 1}, {8, 1});
  EXPECT_EQ(line->SelStart(), 1);
  EXPECT_EQ(line->SelEnd(), 5);
  EXPECT_EQ(line->CurPos(), 5);
  Type(root, "X");
  EXPECT_EQ(line->Text(), "aXfgh");

  // Dragging leftwards from position 5 to 0 still reports the lower end as SelStart.
  Drag(root, {8, 1}, {3, 1});
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 5);

  Click(root, {5, 1}, true);
  EXPECT_EQ(line->SelStart(), 0);
  EXPECT_EQ(line->SelEnd(), 5) << "a double click selects everything";
}

TEST_F(InputLineTest, APressOnAnEndArrowScrolls) {
  Make(10, 30, "0123456789ABCDEF");
  ASSERT_EQ(line->FirstPos(), 9);
  // Column 2 is the left arrow cell. The cursor follows the scroll to 8 instead of staying at 16,
  // which would be out of view.
  Click(root, {2, 1});
  EXPECT_EQ(line->FirstPos(), 8);
  EXPECT_EQ(line->CurPos(), 8);
  PressKey(root, kbHome);
  // The line covers columns 2 to 11, so column 11 is its right arrow.
  Click(root, {11, 1});
  EXPECT_EQ(line->FirstPos(), 1);
}

TEST_F(InputLineTest, AClickFromAnotherControlFocusesTheLineAndPlacesTheCursor) {
  Make(12, 20, "abcdef");
  auto* other = root.Insert(std::make_unique<InputLine>(Rect(2, 2, 14, 3), 20));
  ASSERT_TRUE(other->GetState(sfFocused));
  // The one click both focuses and places: column 5 is position 2, and the cursor does not stay at
  // the end as it does on entry.
  Click(root, {5, 1});
  EXPECT_TRUE(line->GetState(sfFocused));
  EXPECT_EQ(line->CurPos(), 2);
}

}  // namespace
}  // namespace tv
