#include "terminal/KeyInput.h"

#include <array>

#include "terminal/Cp437.h"

#include <curses.h>

namespace terminal {

namespace {

// Xterm modifier bits: the parameter of a modified key minus one.
enum : int { modShift = 1, modAlt = 2, modCtrl = 4 };

enum Base : int { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, F1 };

constexpr std::array<std::uint16_t, 12> FKeys = {kbF1, kbF2, kbF3, kbF4,  kbF5,  kbF6,
                                                 kbF7, kbF8, kbF9, kbF10, kbF11, kbF12};
constexpr std::array<std::uint16_t, 12> ShiftFKeys = {
    kbShiftF1, kbShiftF2, kbShiftF3, kbShiftF4,  kbShiftF5,  kbShiftF6,
    kbShiftF7, kbShiftF8, kbShiftF9, kbShiftF10, kbShiftF11, kbShiftF12};
constexpr std::array<std::uint16_t, 12> CtrlFKeys = {kbCtrlF1, kbCtrlF2,  kbCtrlF3,  kbCtrlF4,
                                                     kbCtrlF5, kbCtrlF6,  kbCtrlF7,  kbCtrlF8,
                                                     kbCtrlF9, kbCtrlF10, kbCtrlF11, kbCtrlF12};
constexpr std::array<std::uint16_t, 12> AltFKeys = {kbAltF1, kbAltF2,  kbAltF3,  kbAltF4,
                                                    kbAltF5, kbAltF6,  kbAltF7,  kbAltF8,
                                                    kbAltF9, kbAltF10, kbAltF11, kbAltF12};

std::uint16_t StateOf(int mods) {
  std::uint16_t state = 0;
  if (mods & modShift) state |= kbLeftShift;
  if (mods & modCtrl) state |= kbCtrlShift;
  if (mods & modAlt) state |= kbAltShift;
  return state;
}

// The PC key codes of each navigation key (in Base order): plain, with Ctrl, with Shift.
// Only Ins and Del have Shift codes of their own; elsewhere Shift gives the plain code.
struct NavigationCodes {
  std::uint16_t plain, ctrl, shift;
};
constexpr std::array<NavigationCodes, F1> NavigationKeys = {{
    {kbUp, kbCtrlUp, kbUp},
    {kbDown, kbCtrlDown, kbDown},
    {kbRight, kbCtrlRight, kbRight},
    {kbLeft, kbCtrlLeft, kbLeft},
    {kbHome, kbCtrlHome, kbHome},
    {kbEnd, kbCtrlEnd, kbEnd},
    {kbPgUp, kbCtrlPgUp, kbPgUp},
    {kbPgDn, kbCtrlPgDn, kbPgDn},
    {kbIns, kbCtrlIns, kbShiftIns},
    {kbDel, kbCtrlDel, kbShiftDel},
}};

// The key code of a navigation or function key with modifiers. Where the PC has no code of its
// own for a combination, the plain key comes with the modifiers in its shift state.
KeyDownEvent MakeKey(int base, int mods) {
  const bool ctrl = (mods & modCtrl) != 0;
  const bool shift = (mods & modShift) != 0;
  std::uint16_t code = 0;
  if (base >= F1) {
    const int n = base - F1;
    code = (mods & modAlt) ? AltFKeys[n] : ctrl ? CtrlFKeys[n] : shift ? ShiftFKeys[n] : FKeys[n];
  } else if (base >= 0) {
    const NavigationCodes& codes = NavigationKeys[base];
    code = ctrl ? codes.ctrl : shift ? codes.shift : codes.plain;
  }
  return {code, StateOf(mods)};
}

// Alt held with a key that came without it: ESC followed by the key.
KeyDownEvent WithAlt(KeyDownEvent key) {
  for (std::size_t i = 0; i < FKeys.size(); ++i) {
    if (key.keyCode == FKeys[i]) key.keyCode = AltFKeys[i];
  }
  key.controlKeyState |= kbAltShift;
  return key;
}

// The key of a single character typed without Alt.
bool CharKey(std::uint32_t c, KeyDownEvent& key) {
  key = {};
  if (c == 0 || c == 0x1B) return false;
  if (c == 0x08 || c == 0x7F) {
    key.keyCode = kbBack;
  } else if (c == '\t') {
    key.keyCode = kbTab;
  } else if (c == '\r') {
    key.keyCode = kbEnter;
  } else if (c == '\n') {
    key.keyCode = kbCtrlEnter;
    key.controlKeyState = kbCtrlShift;
  } else if (c < 0x20) {
    key.keyCode = KeyCodeOf(static_cast<char>(c));
    key.controlKeyState = kbCtrlShift;
  } else if (c < 0x7F) {
    key.keyCode = KeyCodeOf(static_cast<char>(c));
    key.text = c;
  } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c < 0xA0) {
    return false;
  } else {
    // A non-ASCII character has its CP437 byte as the key code where code page 437 has it.
    const int b = Cp437FromUnicode(static_cast<char32_t>(c));
    if (b >= 0x80) key.keyCode = static_cast<std::uint16_t>(b);
    key.text = c;
  }
  return true;
}

// The key of a character typed with Alt.
bool AltCharKey(std::uint32_t c, KeyDownEvent& key) {
  if (c < 0x80 && AltKeyOf(static_cast<char>(c)) != 0) {
    key = {AltKeyOf(static_cast<char>(c)), kbAltShift};
    if (c >= 'A' && c <= 'Z') key.controlKeyState |= kbLeftShift;
    return true;
  }
  if (c == ' ') {
    key = {kbAltSpace, kbAltShift};
    return true;
  }
  if (c == 0x7F || c == 0x08) {
    key = {kbAltBack, kbAltShift};
    return true;
  }
  if (c == '-' || c == '=') {
    key = {static_cast<std::uint16_t>(c == '-' ? 0x8200 : 0x8300), kbAltShift};
    return true;
  }
  if (!CharKey(c, key) || key.keyCode == 0) return false;
  // Punctuation keys with Alt have their scan code and no character.
  if (c > 0x20 && c < 0x7F && key.scanCode() != 0) {
    key.keyCode &= 0xFF00;
    key.text = 0;
  }
  key.controlKeyState |= kbAltShift;
  return true;
}

// A number of a parameter list such as "1;5"; Index counts from 0. Missing numbers give Dflt.
int Param(std::string_view params, int index, int dflt) {
  std::size_t pos = 0;
  for (int i = 0; i < index; ++i) {
    pos = params.find(';', pos);
    if (pos == std::string_view::npos) return dflt;
    ++pos;
  }
  int value = 0;
  bool any = false;
  while (pos < params.size() && params[pos] >= '0' && params[pos] <= '9') {
    value = value * 10 + (params[pos] - '0');
    if (value > 1000) return dflt;
    any = true;
    ++pos;
  }
  return any ? value : dflt;
}

int CursorBase(char final) {
  switch (final) {
    case 'A':
      return Up;
    case 'B':
      return Down;
    case 'C':
      return Right;
    case 'D':
      return Left;
    case 'H':
      return Home;
    case 'F':
      return End;
    case 'P':
      return F1;
    case 'Q':
      return F1 + 1;
    case 'R':
      return F1 + 2;
    case 'S':
      return F1 + 3;
    default:
      return -1;
  }
}

int TildeBase(int n) {
  switch (n) {
    case 1:
    case 7:
      return Home;
    case 2:
      return Ins;
    case 3:
      return Del;
    case 4:
    case 8:
      return End;
    case 5:
      return PgUp;
    case 6:
      return PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return F1 + n - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return F1 + 5 + n - 17;
    case 23:
    case 24:
      return F1 + 10 + n - 23;
    default:
      return -1;
  }
}

int ModsOf(int param) {
  return param >= 2 ? (param - 1) & 7 : 0;
}

constexpr std::array<std::string_view, 10> ExtendedBases = {"kUP",  "kDN",  "kRIT", "kLFT", "kHOM",
                                                            "kEND", "kPRV", "kNXT", "kIC",  "kDC"};
constexpr std::array<int, 10> ExtendedKeys = {Up,  Down, Right, Left, Home,
                                              End, PgUp, PgDn,  Ins,  Del};

}  // namespace

KeyInput::KeyInput() {
  const struct {
    int code;
    int base;
    int mods;
  } table[] = {
      {KEY_UP, Up, 0},
      {KEY_DOWN, Down, 0},
      {KEY_RIGHT, Right, 0},
      {KEY_LEFT, Left, 0},
      {KEY_HOME, Home, 0},
      {KEY_END, End, 0},
      {KEY_PPAGE, PgUp, 0},
      {KEY_NPAGE, PgDn, 0},
      {KEY_IC, Ins, 0},
      {KEY_DC, Del, 0},
      {KEY_SR, Up, modShift},
      {KEY_SF, Down, modShift},
      {KEY_SRIGHT, Right, modShift},
      {KEY_SLEFT, Left, modShift},
      {KEY_SHOME, Home, modShift},
      {KEY_SEND, End, modShift},
      {KEY_SPREVIOUS, PgUp, modShift},
      {KEY_SNEXT, PgDn, modShift},
      {KEY_SIC, Ins, modShift},
      {KEY_SDC, Del, modShift},
      {KEY_A1, Home, 0},
      {KEY_A3, PgUp, 0},
      {KEY_C1, End, 0},
      {KEY_C3, PgDn, 0},
      {KEY_FIND, Home, 0},
      {KEY_SELECT, End, 0},
  };
  for (const auto& e : table) codes_[e.code] = MakeKey(e.base, e.mods);
  // Function keys 13 and up are the modified ones: +12 Shift, +24 Ctrl, +36 Ctrl+Shift,
  // +48 Alt, +60 Alt+Shift.
  const int groupMods[] = {0, modShift, modCtrl, modCtrl | modShift, modAlt, modAlt | modShift};
  for (int n = 1; n <= 63; ++n) {
    codes_[KEY_F(n)] = MakeKey(F1 + (n - 1) % 12, groupMods[(n - 1) / 12]);
  }
  codes_[KEY_BTAB] = {kbShiftTab, kbLeftShift};
  codes_[KEY_BACKSPACE] = {kbBack, 0};
  codes_[KEY_ENTER] = {kbEnter, 0};
}

void KeyInput::MapCode(int code, KeyDownEvent key) {
  codes_[code] = key;
}

namespace {

// The report of button code Code (the SGR or old-style number, without the old offset of 32)
// at column X, row Y (from 0).
MouseReport ReportOf(unsigned code, int x, int y, bool release) {
  MouseReport r;
  r.where = {x, y};
  if (code & 4) r.controlKeyState |= kbLeftShift;
  if (code & 8) r.controlKeyState |= kbAltShift;
  if (code & 16) r.controlKeyState |= kbCtrlShift;
  const unsigned button = code & 3;
  if (code & 64) {
    if (button == 0) r.wheel = mwUp;
    if (button == 1) r.wheel = mwDown;
    return r;
  }
  if (code & 32) return r;  // a move, with or without a button held
  static constexpr std::uint8_t ButtonMasks[3] = {mbLeftButton, mbMiddleButton, mbRightButton};
  if (button == 3) {
    // The old encoding does not say which button went up: all of them.
    if (release) r.released = mbLeftButton | mbMiddleButton | mbRightButton;
  } else if (release) {
    r.released = ButtonMasks[button];
  } else {
    r.pressed = ButtonMasks[button];
  }
  return r;
}

}  // namespace

bool KeyInput::ParseSgrMouse(std::string_view body, MouseReport& report) {
  if (body.size() < 2 || body[0] != '<') return false;
  const char final = body.back();
  if (final != 'M' && final != 'm') return false;
  unsigned values[3] = {};
  std::size_t n = 0;
  bool digit = false;
  for (std::size_t i = 1; i + 1 < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') {
      if (n >= 3 || values[n] > 100000) return false;
      values[n] = values[n] * 10 + static_cast<unsigned>(c - '0');
      digit = true;
    } else if (c == ';' && digit && n < 2) {
      ++n;
      digit = false;
    } else {
      return false;
    }
  }
  if (n != 2 || !digit || values[1] == 0 || values[2] == 0) return false;
  report = ReportOf(values[0], static_cast<int>(values[1]) - 1, static_cast<int>(values[2]) - 1,
                    final == 'm');
  return true;
}

bool KeyInput::TakeMouse(MouseReport& report) {
  if (!haveMouse_) return false;
  haveMouse_ = false;
  report = mouse_;
  return true;
}

bool KeyInput::Feed(std::uint32_t value, bool isKeyCode, KeyDownEvent& key) {
  if (x10Bytes_ >= 0 && !isKeyCode) {
    x10_[x10Bytes_++] = static_cast<std::uint8_t>(value > 0xFF ? 0xFF : value);
    if (x10Bytes_ < 3) return false;
    x10Bytes_ = -1;
    const unsigned code = x10_[0] >= 32 ? x10_[0] - 32u : 0;
    mouse_ = ReportOf(code, x10_[1] - 33, x10_[2] - 33, (code & 3) == 3 && !(code & 64));
    haveMouse_ = x10_[1] >= 33 && x10_[2] >= 33;
    return false;
  }
  x10Bytes_ = -1;
  if (isKeyCode) {
    // A sequence that curses cut short is dropped; ESC right before a key is Alt.
    const bool alt = inEscape_ && sequence_.empty();
    inEscape_ = false;
    sequence_.clear();
    const auto it = codes_.find(static_cast<int>(value));
    if (it == codes_.end()) return false;
    key = alt ? WithAlt(it->second) : it->second;
    return true;
  }
  if (!inEscape_) {
    if (value == 0x1B) {
      inEscape_ = true;
      return false;
    }
    return CharKey(value, key);
  }
  if (sequence_.empty()) {
    if (value == '[' || value == 'O') {
      sequence_ += static_cast<char>(value);
      return false;
    }
    if (value == 0x1B) {
      // Two ESCs: the first is the Esc key, the second starts anew.
      key = {kbEsc, 0};
      return true;
    }
    inEscape_ = false;
    return AltCharKey(value, key);
  }
  if (value < 0x20 || value > 0x7E) {
    // Not part of an escape sequence: the sequence so far is lost, the input counts on its own.
    inEscape_ = false;
    sequence_.clear();
    if (value == 0x1B) {
      inEscape_ = true;
      return false;
    }
    return CharKey(value, key);
  }
  // A runaway sequence is swallowed up to its final byte but not kept.
  if (sequence_.size() < 32) sequence_ += static_cast<char>(value);
  if (value < 0x40) return false;
  const std::string seq = sequence_;
  inEscape_ = false;
  sequence_.clear();
  if (seq == "[M") {
    x10Bytes_ = 0;
    return false;
  }
  if (seq.size() > 1 && seq[1] == '<') {
    haveMouse_ = ParseSgrMouse(std::string_view(seq).substr(1), mouse_);
    return false;
  }
  return seq.size() < 32 && ParseSequence(seq, key);
}

bool KeyInput::Flush(KeyDownEvent& key) {
  if (!inEscape_) return false;
  const std::string seq = sequence_;
  inEscape_ = false;
  sequence_.clear();
  if (seq.empty()) {
    key = {kbEsc, 0};
    return true;
  }
  if (seq.size() == 1) return AltCharKey(static_cast<unsigned char>(seq[0]), key);
  return false;
}

bool KeyInput::ParseSequence(std::string_view seq, KeyDownEvent& key) {
  if (seq.size() < 2) return false;
  const char final = seq.back();
  const std::string_view params = seq.substr(1, seq.size() - 2);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  int base = -1;
  int mods = 0;
  if (seq[0] == '[') {
    if (final == '~') {
      base = TildeBase(Param(params, 0, 0));
      mods = ModsOf(Param(params, 1, 1));
    } else if (final == 'Z' && params.empty()) {
      key = {kbShiftTab, kbLeftShift};
      return true;
    } else {
      base = CursorBase(final);
      // F1-F4 in CSI form always carry a modifier ("[1;5P"); "[P" is something else.
      if (base >= F1 && params.empty()) return false;
      mods = ModsOf(Param(params, 1, Param(params, 0, 1)));
    }
  } else if (seq[0] == 'O') {
    if (final == 'M' && params.empty()) {
      key = {kbEnter, 0};
      return true;
    }
    base = CursorBase(final);
    mods = ModsOf(Param(params, 0, 1));
  }
  if (base < 0) return false;
  key = MakeKey(base, mods);
  return true;
}

std::vector<std::string> KeyInput::KnownSequences() {
  std::vector<std::string> out;
  const std::string esc = "\x1b";
  for (char f : std::string_view("ABCDHFPQRS")) {
    out.push_back(esc + "O" + f);
    if (CursorBase(f) < F1) out.push_back(esc + "[" + f);
    for (int m = 2; m <= 8; ++m) out.push_back(esc + "[1;" + std::to_string(m) + f);
  }
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}) {
    out.push_back(esc + "[" + std::to_string(n) + "~");
    for (int m = 2; m <= 8; ++m) {
      out.push_back(esc + "[" + std::to_string(n) + ";" + std::to_string(m) + "~");
    }
  }
  out.push_back(esc + "[Z");
  return out;
}

std::vector<std::string> KeyInput::ExtendedNames() {
  std::vector<std::string> out;
  for (std::string_view b : ExtendedBases) {
    for (int m = 2; m <= 8; ++m) out.push_back(std::string(b) + std::to_string(m));
  }
  return out;
}

bool KeyInput::KeyOfExtendedName(std::string_view name, KeyDownEvent& key) {
  if (name.size() < 2) return false;
  const char digit = name.back();
  if (digit < '2' || digit > '8') return false;
  const std::string_view stem = name.substr(0, name.size() - 1);
  for (std::size_t i = 0; i < ExtendedBases.size(); ++i) {
    if (stem == ExtendedBases[i]) {
      key = MakeKey(ExtendedKeys[i], ModsOf(digit - '0'));
      return true;
    }
  }
  return false;
}

}  // namespace terminal
