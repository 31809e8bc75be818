/*
 * Checks the decoder that turns terminal input, one unit at a time, into key events and mouse
 * reports. Feed takes a character or a curses key code and says whether a key is complete; an ESC
 * leaves it pending, because it may be the Esc key, an Alt prefix or the start of a sequence.
 * Flush settles what is pending once no more input waits. Mouse reports take the same path but are
 * collected with TakeMouse. The static parsers are tested directly with tables, the stateful path
 * through the helpers below.
 */
#include "terminal/KeyInput.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <curses.h>

namespace terminal {
namespace {

// Four digits and the terminator fit the buffer for any 16-bit value.
std::string Hex(std::uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// Writes each key as code/state with a space after it, so Ctrl+PgUp is "8400/0004 ". The expected
// strings in the tables need that last space too, and an empty string means no key.
std::string Show(const std::vector<KeyDownEvent>& keys) {
  std::string out;
  for (const auto& k : keys) out += Hex(k.keyCode) + "/" + Hex(k.controlKeyState) + " ";
  return out;
}

// One unit of input as ncurses delivers it.
struct In {
  // A curses key code and a character can have the same number: KEY_UP is 259, which is also
  // U+0103. The flag tells them apart.
  std::uint32_t value;
  bool isKeyCode = false;
};
In Code(int c) {
  return {static_cast<std::uint32_t>(c), true};
}

// Feeds the input one unit at a time, then ends what is pending (no more input waiting).
std::vector<KeyDownEvent> Decode(KeyInput& input, const std::vector<In>& units) {
  std::vector<KeyDownEvent> out;
  KeyDownEvent key;
  for (const In& u : units) {
    // A unit completes at most one key. Two ESC in a row still give two keys, as the final Flush
    // can add one.
    if (input.Feed(u.value, u.isKeyCode, key)) out.push_back(key);
  }
  if (input.Flush(key)) out.push_back(key);
  // After a Flush nothing may stay pending, or it would leak into the next table row, which uses
  // the same decoder.
  EXPECT_FALSE(input.Pending());
  return out;
}

std::vector<In> Chars(const std::string& s) {
  std::vector<In> out;
  // Going through unsigned char keeps bytes from 0x80 up from turning into huge values by sign
  // extension.
  for (unsigned char c : s) out.push_back({c});
  return out;
}

class KeyInputTest : public ::testing::Test {
 protected:
  std::vector<KeyDownEvent> Keys(const std::vector<In>& units) { return Decode(input, units); }
  std::vector<KeyDownEvent> Keys(const std::string& s) { return Decode(input, Chars(s)); }
  // New for each test, but shared by all Keys calls within one test.
  KeyInput input;
};

// In the hex output below, Shift is 0002, Ctrl 0004 and Alt 0008, and combinations add up:
// Alt+Shift is 000A.
const std::uint16_t kShift = kbLeftShift;
const std::uint16_t kCtrl = kbCtrlShift;
const std::uint16_t kAlt = kbAltShift;

TEST(KeyInputSequence, DecodesXtermSequences) {
  const struct {
    // The sequence without its leading ESC, as ParseSequence expects it.
    const char* seq;
    std::uint16_t code;
    // Follows from the modifier number in the sequence, which is 1 plus 1 for Shift, 2 for Alt and
    // 4 for Ctrl. In "[1;6C" the 6 is 1 + 1 + 4, so Ctrl+Shift. In "[20;7~" the 7 is 1 + 2 + 4, so
    // Alt+Ctrl, and there the Alt code is the one chosen. Where no special code is expected, as
    // for Shift+Up, the plain code comes with the state bit.
    std::uint16_t state;
  } cases[] = {
      {"[A", kbUp, 0},
      {"[B", kbDown, 0},
      {"[C", kbRight, 0},
      {"[D", kbLeft, 0},
      {"OA", kbUp, 0},
      {"OD", kbLeft, 0},
      {"[H", kbHome, 0},
      {"[F", kbEnd, 0},
      {"OH", kbHome, 0},
      {"OF", kbEnd, 0},
      {"[1~", kbHome, 0},
      {"[4~", kbEnd, 0},
      {"[7~", kbHome, 0},
      {"[8~", kbEnd, 0},
      {"[2~", kbIns, 0},
      {"[3~", kbDel, 0},
      {"[5~", kbPgUp, 0},
      {"[6~", kbPgDn, 0},
      {"[1;5A", kbCtrlUp, kCtrl},
      {"[1;5B", kbCtrlDown, kCtrl},
      {"[1;5C", kbCtrlRight, kCtrl},
      {"[1;5D", kbCtrlLeft, kCtrl},
      {"[1;5H", kbCtrlHome, kCtrl},
      {"[1;5F", kbCtrlEnd, kCtrl},
      {"[1;2A", kbUp, kShift},
      {"[1;3D", kbLeft, kAlt},
      {"[1;6C", kbCtrlRight, kCtrl | kShift},
      {"[5;5~", kbCtrlPgUp, kCtrl},
      {"[6;5~", kbCtrlPgDn, kCtrl},
      {"[3;5~", kbCtrlDel, kCtrl},
      {"[3;2~", kbShiftDel, kShift},
      {"[2;2~", kbShiftIns, kShift},
      {"[2;5~", kbCtrlIns, kCtrl},
      {"O5A", kbCtrlUp, kCtrl},
      {"OP", kbF1, 0},
      {"OQ", kbF2, 0},
      {"OR", kbF3, 0},
      {"OS", kbF4, 0},
      {"[11~", kbF1, 0},
      {"[15~", kbF5, 0},
      {"[17~", kbF6, 0},
      {"[21~", kbF10, 0},
      {"[23~", kbF11, 0},
      {"[24~", kbF12, 0},
      {"[1;2P", kbShiftF1, kShift},
      {"[1;5R", kbCtrlF3, kCtrl},
      {"[1;3R", kbAltF3, kAlt},
      {"O2S", kbShiftF4, kShift},
      {"[17;2~", kbShiftF6, kShift},
      {"[15;5~", kbCtrlF5, kCtrl},
      {"[24;3~", kbAltF12, kAlt},
      {"[23;2~", kbShiftF11, kShift},
      {"[20;7~", kbAltF9, kAlt | kCtrl},
      {"[Z", kbShiftTab, kShift},
      {"OM", kbEnter, 0},
  };
  for (const auto& c : cases) {
    KeyDownEvent key;
    ASSERT_TRUE(KeyInput::ParseSequence(c.seq, key)) << c.seq;
    EXPECT_EQ(Hex(key.keyCode), Hex(c.code)) << c.seq;
    EXPECT_EQ(key.controlKeyState, c.state) << c.seq;
  }
}

// These are near misses: "OP" is F1 but "[P" is nothing, 16 is a gap between F5 (15) and F6 (17),
// "[1;5" lacks its final letter, and "[M" alone is the start of a mouse report.
TEST(KeyInputSequence, RejectsWhatIsNoKey) {
  for (const char* seq :
       {"", "[", "O", "[P", "[99~", "[16~", "[1;5X", "[1a~", "x", "[M", "[?1;2c", "[1;5"}) {
    KeyDownEvent key;
    EXPECT_FALSE(KeyInput::ParseSequence(seq, key)) << seq;
  }
}

TEST(KeyInputSequence, EveryKnownSequenceDecodes) {
  const auto seqs = KeyInput::KnownSequences();
  // The set drops duplicates, so equal sizes prove that no sequence is listed twice.
  EXPECT_EQ(std::set<std::string>(seqs.begin(), seqs.end()).size(), seqs.size());
  for (const std::string& s : seqs) {
    KeyDownEvent key;
    // Known sequences include the ESC, while ParseSequence takes the rest, hence the substr(1)
    // below.
    ASSERT_EQ(s[0], '\x1b');
    EXPECT_TRUE(KeyInput::ParseSequence(s.substr(1), key)) << s.substr(1);
    EXPECT_NE(key.keyCode, 0) << s.substr(1);
  }
}

TEST(KeyInputSequence, ExtendedNames) {
  const struct {
    // The digit at the end is the same modifier number as in the xterm sequences: 2 Shift, 3 Alt,
    // 5 Ctrl.
    const char* name;
    std::uint16_t code;
    std::uint16_t state;
  } cases[] = {
      {"kUP5", kbCtrlUp, kCtrl},     {"kDN5", kbCtrlDown, kCtrl},  {"kLFT5", kbCtrlLeft, kCtrl},
      {"kRIT5", kbCtrlRight, kCtrl}, {"kPRV5", kbCtrlPgUp, kCtrl}, {"kNXT5", kbCtrlPgDn, kCtrl},
      {"kHOM5", kbCtrlHome, kCtrl},  {"kEND5", kbCtrlEnd, kCtrl},  {"kDC5", kbCtrlDel, kCtrl},
      {"kIC5", kbCtrlIns, kCtrl},    {"kLFT3", kbLeft, kAlt},      {"kDC2", kbShiftDel, kShift},
  };
  for (const auto& c : cases) {
    KeyDownEvent key;
    ASSERT_TRUE(KeyInput::KeyOfExtendedName(c.name, key)) << c.name;
    EXPECT_EQ(Hex(key.keyCode), Hex(c.code)) << c.name;
    EXPECT_EQ(key.controlKeyState, c.state) << c.name;
  }
  KeyDownEvent key;
  // Refused are an unknown modifier, an unknown key and a modifier without a key name.
  EXPECT_FALSE(KeyInput::KeyOfExtendedName("kUP9", key));
  EXPECT_FALSE(KeyInput::KeyOfExtendedName("kXYZ5", key));
  EXPECT_FALSE(KeyInput::KeyOfExtendedName("5", key));
  for (const std::string& name : KeyInput::ExtendedNames()) {
    EXPECT_TRUE(KeyInput::KeyOfExtendedName(name, key)) << name;
  }
}

TEST_F(KeyInputTest, CursesKeyCodes) {
  const struct {
    // Function keys come in groups of twelve: 1 to 12 plain, 13 to 24 with Shift, 25 to 36 with
    // Ctrl, 49 to 60 with Alt. KEY_F(51) is the third of the last group, so Alt+F3.
    int code;
    std::uint16_t key;
  } cases[] = {
      {KEY_F(1), kbF1},        {KEY_F(10), kbF10},     {KEY_F(12), kbF12},
      {KEY_F(13), kbShiftF1},  {KEY_F(18), kbShiftF6}, {KEY_F(24), kbShiftF12},
      {KEY_F(27), kbCtrlF3},   {KEY_F(29), kbCtrlF5},  {KEY_F(36), kbCtrlF12},
      {KEY_F(51), kbAltF3},    {KEY_F(60), kbAltF12},  {KEY_BTAB, kbShiftTab},
      {KEY_BACKSPACE, kbBack}, {KEY_DC, kbDel},        {KEY_IC, kbIns},
      {KEY_HOME, kbHome},      {KEY_END, kbEnd},       {KEY_PPAGE, kbPgUp},
      {KEY_NPAGE, kbPgDn},     {KEY_UP, kbUp},         {KEY_DOWN, kbDown},
      {KEY_LEFT, kbLeft},      {KEY_RIGHT, kbRight},   {KEY_SDC, kbShiftDel},
      {KEY_SIC, kbShiftIns},   {KEY_ENTER, kbEnter},   {KEY_SLEFT, kbLeft},
  };
  for (const auto& c : cases) {
    const auto keys = Keys({Code(c.code)});
    ASSERT_EQ(keys.size(), 1u) << c.code;
    EXPECT_EQ(Hex(keys[0].keyCode), Hex(c.key)) << c.code;
  }
  // The table compares codes only. Shift+Left has the same code as Left, so the state alone shows
  // the Shift.
  EXPECT_EQ(Keys({Code(KEY_SLEFT)})[0].controlKeyState, kShift);
  EXPECT_EQ(Keys({Code(KEY_F(29))})[0].controlKeyState, kCtrl);
}

TEST_F(KeyInputTest, CodesMappedAtStartUp) {
  // A code without a mapping is swallowed and gives no key. After MapCode the same code gives
  // exactly the key and state that were registered.
  EXPECT_TRUE(Keys({Code(600)}).empty());
  EXPECT_FALSE(input.IsMapped(600));
  input.MapCode(600, {kbCtrlPgUp, kCtrl});
  EXPECT_TRUE(input.IsMapped(600));
  EXPECT_EQ(Show(Keys({Code(600)})), "8400/0004 ");
}

TEST_F(KeyInputTest, CharacterKeys) {
  const struct {
    // A full code point, not a UTF-8 byte. Line feed counts as Ctrl+Enter and carriage return as
    // Enter, while 0x7F and 0x08 both mean Backspace.
    std::uint32_t ch;
    const char* keys;
    char32_t text;  // the character the key carries
  } cases[] = {
      {'a', "1E61/0000 ", 'a'},
      {'A', "1E41/0000 ", 'A'},
      {'5', "0635/0000 ", '5'},
      {' ', "3920/0000 ", ' '},
      {'~', "297E/0000 ", '~'},
      {'\r', "1C0D/0000 ", 0},
      {'\n', "1C0A/0004 ", 0},
      {'\t', "0F09/0000 ", 0},
      {0x7F, "0E08/0000 ", 0},
      {0x08, "0E08/0000 ", 0},
      {0x03, "2E03/0004 ", 0},
      {0x11, "1011/0004 ", 0},
      {0x13, "1F13/0004 ", 0},
      {0x1A, "2C1A/0004 ", 0},
      {0x1C, "2B1C/0004 ", 0},
      {0xE9, "0082/0000 ", 0xE9},      // é typed as UTF-8 has its code page 437 byte
      {0x2591, "00B0/0000 ", 0x2591},  // so does a shade
      // Characters without a typed CP437 byte come with key code 0 and only the character:
      {0x263A, "0000/0000 ", 0x263A},  // the glyph of a control byte
      {0x20AC, "0000/0000 ", 0x20AC},  // euro sign: not in code page 437
      {0x3C9, "0000/0000 ", 0x3C9},    // small omega
      {0x65E5, "0000/0000 ", 0x65E5},  // a wide character
      {0x85, "", 0},                   // a C1 control character is no typed character
      {0xD800, "", 0},                 // nor is a lone surrogate
      {0, "", 0},
  };
  for (const auto& c : cases) {
    const auto keys = Keys({In{c.ch}});
    EXPECT_EQ(Show(keys), c.keys) << "char " << c.ch;
    // Rows that expect no key have nothing to index.
    if (!keys.empty()) {
      EXPECT_EQ(keys[0].text, c.text) << "char " << c.ch;
    }
  }
  // With Alt, a character key keeps its character only where it keeps its character code.
  EXPECT_EQ(Show(Keys("\x1b,")), "3300/0008 ");
  // The Alt code 3300 has a zero low byte, so no character goes with it.
  EXPECT_EQ(Keys("\x1b,")[0].text, 0u);
  // Omega has no key code that Alt could change, so the pair gives nothing, not even an Esc.
  EXPECT_TRUE(Keys({In{0x1B}, In{0x3C9}}).empty());
}

TEST_F(KeyInputTest, EscapePrefix) {
  const struct {
    // Where a digit follows the ESC, the literal is split in two, because a hex escape takes in
    // all hex digits after it and would swallow the digit.
    std::string input;
    const char* keys;
  } cases[] = {
      {"\x1b", "011B/0000 "},   // bare Esc: nothing followed
      {"\x1bx", "2D00/0008 "},  // Alt+X
      {"\x1bX", "2D00/000A "},  // Alt+Shift+X
      {"\x1b"
       "1",
       "7800/0008 "},  // Alt+1
      {"\x1b"
       "0",
       "8100/0008 "},                              // Alt+0
      {"\x1b ", "0200/0008 "},                     // Alt+Space
      {"\x1b\x7f", "0E00/0008 "},                  // Alt+Backspace
      {"\x1b-", "8200/0008 "},                     // Alt+-
      {"\x1b;", "2700/0008 "},                     // Alt+;
      {"\x1b\r", "1C0D/0008 "},                    // Alt+Enter
      {"\x1b\x1b", "011B/0000 011B/0000 "},        // Esc twice
      {"\x1b[", "1A00/0008 "},                     // Alt+[ with nothing after it
      {"\x1bO", "1800/000A "},                     // Alt+Shift+O
      {"\x1b[1;5A", "8D00/0004 "},                 // Ctrl+Up
      {"\x1b[17;2~", "5900/0002 "},                // Shift+F6
      {"\x1b[5;5~", "8400/0004 "},                 // Ctrl+PgUp
      {"\x1bOP", "3B00/0000 "},                    // F1
      {"\x1b[1~\x1b[4~", "4700/0000 4F00/0000 "},  // Home, End
      {"\x1b[1;5Ax", "8D00/0004 2D78/0000 "},      // a key right after a sequence
      {"\x1b[1x", ""},                             // unknown sequences give nothing
      {"\x1b[1;\r", "1C0D/0000 "},                 // a cut sequence is lost, Enter counts
      {"\x1b[1\x1b[A", "4800/0000 "},              // a new ESC ends a cut sequence
      {"\x1b[12345678901234567", ""},              // runaway sequences end
  };
  for (const auto& c : cases) {
    // The message leaves out the ESC, so that a failure does not send a live sequence to the
    // terminal. For the lone ESC, substr(1) is a valid empty string.
    EXPECT_EQ(Show(Keys(c.input)), c.keys) << "input " << c.input.substr(1);
  }
}

TEST_F(KeyInputTest, EscapeBeforeCursesKey) {
  EXPECT_EQ(Show(Keys({In{0x1B}, Code(KEY_F(1))})), "6800/0008 ");  // Alt+F1
  EXPECT_EQ(Show(Keys({In{0x1B}, Code(KEY_UP)})), "4800/0008 ");    // Alt+Up
  // After ESC and [ the decoder is inside a sequence, so the curses key drops that beginning and
  // arrives without Alt.
  EXPECT_EQ(Show(Keys({In{0x1B}, In{'['}, Code(KEY_UP)})), "4800/0000 ");
}

TEST_F(KeyInputTest, PendingUntilTheKeyIsComplete) {
  KeyDownEvent key;
  EXPECT_FALSE(input.Feed(0x1B, false, key));
  EXPECT_TRUE(input.Pending());
  EXPECT_FALSE(input.Feed('[', false, key));
  EXPECT_FALSE(input.Feed('2', false, key));
  EXPECT_TRUE(input.Pending());
  // The final ~ completes the key at once. Nothing is left pending, so the Flush below has no key
  // to give.
  EXPECT_TRUE(input.Feed('~', false, key));
  EXPECT_EQ(key.keyCode, kbIns);
  EXPECT_FALSE(input.Pending());
  EXPECT_FALSE(input.Flush(key));
}

// Mouse reports come through the same input as keys and give no key.
TEST_F(KeyInputTest, MouseReports) {
  const struct {
    std::string text;  // after ESC
    // Reports count columns and rows from 1, positions here from 0, so 251;11 becomes (250, 10).
    // The old encoding adds 32 more to each byte: + is 43, less 33 gives column 10, and % is 37,
    // which gives row 4.
    Point where;
    // A final M is a press and m a release. The old encoding does not name the released button, so
    // its release reports all three.
    std::uint8_t pressed, released, wheel;
    // Comes from bits in the button number: 4 Shift, 8 Alt, 16 Ctrl. So 20 is the left button with
    // Shift and Ctrl.
    std::uint16_t state;
  } cases[] = {
      {"[<0;1;1M", {0, 0}, mbLeftButton, 0, 0, 0},
      {"[<0;251;11M", {250, 10}, mbLeftButton, 0, 0, 0},  // beyond the old limit of 223
      {"[<2;1000;300m", {999, 299}, 0, mbRightButton, 0, 0},
      {"[<1;5;6M", {4, 5}, mbMiddleButton, 0, 0, 0},
      {"[<32;7;8M", {6, 7}, 0, 0, 0, 0},  // a drag: a move with the button held
      {"[<64;3;4M", {2, 3}, 0, 0, mwUp, 0},
      {"[<65;3;4M", {2, 3}, 0, 0, mwDown, 0},
      {"[<20;2;2M", {1, 1}, mbLeftButton, 0, 0, kbLeftShift | kbCtrlShift},
      {"[<8;2;2M", {1, 1}, mbLeftButton, 0, 0, kbAltShift},
      {"[M !!", {0, 0}, mbLeftButton, 0, 0, 0},  // the old encoding
      {"[M#+%", {10, 4}, 0, mbLeftButton | mbMiddleButton | mbRightButton, 0, 0},
  };
  for (const auto& c : cases) {
    KeyDownEvent key;
    EXPECT_FALSE(input.Feed(0x1B, false, key));
    // Even the last character of a report returns false; the report has to be fetched with
    // TakeMouse.
    for (char ch : c.text) EXPECT_FALSE(input.Feed(static_cast<unsigned char>(ch), false, key));
    MouseReport r;
    ASSERT_TRUE(input.TakeMouse(r)) << c.text;
    // Taking a report removes it, so the second call finds none.
    EXPECT_FALSE(input.TakeMouse(r)) << c.text;
    EXPECT_EQ(r.where, c.where) << c.text;
    EXPECT_EQ(r.pressed, c.pressed) << c.text;
    EXPECT_EQ(r.released, c.released) << c.text;
    EXPECT_EQ(r.wheel, c.wheel) << c.text;
    EXPECT_EQ(r.controlKeyState, c.state) << c.text;
    // A key right behind is a key again.
    EXPECT_TRUE(input.Feed('a', false, key)) << c.text;
    EXPECT_EQ(key.charCode(), 'a');
  }
  // Each has one defect: column 0, too few or too many numbers, a letter for a number, a wrong
  // final letter, or no <.
  for (std::string_view bad : {"<0;0;1M", "<0;1M", "<0;1;1;1M", "<a;1;1M", "<0;1;1X", "0;1;1M"}) {
    MouseReport r;
    EXPECT_FALSE(KeyInput::ParseSgrMouse(bad, r)) << bad;
  }
}

}  // namespace
}  // namespace terminal
