#pragma once
// Events: what the drivers deliver and the views pass along. Key codes follow the classic PC
// model: the high byte is the scan code, the low byte the character (0 for extended keys), so
// Backspace is 0x0E08 and Delete 0x5300.
#include <cstdint>

#include "terminal/Rect.h"

namespace terminal {

// Event classes (Event::what).
enum : std::uint16_t {
  evNothing = 0x0000,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,
  evMouseAuto = 0x0008,
  evKeyDown = 0x0010,
  evMouseWheel = 0x0020,
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  // Program-defined classes use 0x0400 and up.
  evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel,
  evKeyboard = evKeyDown,
  evMessage = 0xFF00,
};

// Mouse buttons (MouseEvent::buttons).
enum : std::uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04 };

// Wheel directions (MouseEvent::wheel).
enum : std::uint8_t { mwUp = 0x01, mwDown = 0x02 };

// Shift states (controlKeyState).
enum : std::uint16_t {
  kbRightShift = 0x0001,
  kbLeftShift = 0x0002,
  kbShift = kbLeftShift | kbRightShift,
  kbCtrlShift = 0x0004,
  kbAltShift = 0x0008,
};

struct MouseEvent {
  Point where;  // screen coordinates
  std::uint8_t buttons = 0;
  std::uint8_t wheel = 0;
  bool doubleClick = false;
  std::uint16_t controlKeyState = 0;
};

// A typed character also carries its Unicode value (Text). A character that code page 437
// lacks comes with key code 0 and only Text: the views that take CP437 characters ignore it,
// and those that take any character use Text.
struct KeyDownEvent {
  std::uint16_t keyCode = 0;
  std::uint16_t controlKeyState = 0;
  char32_t text = 0;  // the character typed, 0 for keys that type none
  [[nodiscard]] std::uint8_t charCode() const { return keyCode & 0xFF; }
  [[nodiscard]] std::uint8_t scanCode() const { return keyCode >> 8; }
};

struct MessageEvent {
  std::uint16_t command = 0;
  void* infoPtr = nullptr;
  std::int32_t infoLong = 0;
};

struct Event {
  std::uint16_t what = evNothing;
  MouseEvent mouse;
  KeyDownEvent keyDown;
  MessageEvent message;
};

// A command (What = evCommand) or broadcast (evBroadcast) event with Command and InfoPtr, to
// post (PutEvent) or to turn a handled key or click into.
[[nodiscard]] Event MakeEvent(std::uint16_t what, std::uint16_t command, void* infoPtr = nullptr);

// Commands the framework itself uses. Numbers below 256 can be disabled.
enum : std::uint16_t {
  cmValid = 0,
  cmQuit = 1,
  cmError = 2,
  cmMenu = 3,
  cmClose = 4,
  cmZoom = 5,
  cmResize = 6,
  cmNext = 7,
  cmPrev = 8,
  cmHelp = 9,
  cmOK = 10,
  cmCancel = 11,
  cmYes = 12,
  cmNo = 13,
  cmDefault = 14,
  cmTile = 25,
  cmCascade = 26,
  cmOpen = 31,
  cmDosShell = 36,
  cmCloseAll = 37,
  // Broadcasts.
  cmReceivedFocus = 50,
  cmReleasedFocus = 51,
  cmCommandSetChanged = 52,
  cmScrollBarChanged = 53,
  cmScrollBarClicked = 54,
  cmSelectWindowNum = 55,
  cmListItemSelected = 56,
  cmRecordHistory = 60,
  // The terminal changed size (a broadcast the application answers by relaying out).
  cmScreenResized = 90,
};

// Key codes.
enum : std::uint16_t {
  kbNoKey = 0x0000,
  kbEsc = 0x011B,
  kbBack = 0x0E08,
  kbTab = 0x0F09,
  kbShiftTab = 0x0F00,
  kbEnter = 0x1C0D,
  kbCtrlEnter = 0x1C0A,
  kbSpace = 0x3920,
  kbIns = 0x5200,
  kbDel = 0x5300,
  kbCtrlDel = 0x0600,
  kbShiftDel = 0x0700,
  kbShiftIns = 0x0500,
  kbCtrlIns = 0x0400,
  kbAltBack = 0x0E00,
  kbHome = 0x4700,
  kbEnd = 0x4F00,
  kbUp = 0x4800,
  kbDown = 0x5000,
  kbLeft = 0x4B00,
  kbRight = 0x4D00,
  kbPgUp = 0x4900,
  kbPgDn = 0x5100,
  kbCtrlLeft = 0x7300,
  kbCtrlRight = 0x7400,
  kbCtrlEnd = 0x7500,
  kbCtrlPgDn = 0x7600,
  kbCtrlHome = 0x7700,
  kbCtrlPgUp = 0x8400,
  kbCtrlUp = 0x8D00,
  kbCtrlDown = 0x9100,

  kbF1 = 0x3B00,
  kbF2 = 0x3C00,
  kbF3 = 0x3D00,
  kbF4 = 0x3E00,
  kbF5 = 0x3F00,
  kbF6 = 0x4000,
  kbF7 = 0x4100,
  kbF8 = 0x4200,
  kbF9 = 0x4300,
  kbF10 = 0x4400,
  kbF11 = 0x8500,
  kbF12 = 0x8600,
  kbShiftF1 = 0x5400,
  kbShiftF2 = 0x5500,
  kbShiftF3 = 0x5600,
  kbShiftF4 = 0x5700,
  kbShiftF5 = 0x5800,
  kbShiftF6 = 0x5900,
  kbShiftF7 = 0x5A00,
  kbShiftF8 = 0x5B00,
  kbShiftF9 = 0x5C00,
  kbShiftF10 = 0x5D00,
  kbShiftF11 = 0x8700,
  kbShiftF12 = 0x8800,
  kbCtrlF1 = 0x5E00,
  kbCtrlF2 = 0x5F00,
  kbCtrlF3 = 0x6000,
  kbCtrlF4 = 0x6100,
  kbCtrlF5 = 0x6200,
  kbCtrlF6 = 0x6300,
  kbCtrlF7 = 0x6400,
  kbCtrlF8 = 0x6500,
  kbCtrlF9 = 0x6600,
  kbCtrlF10 = 0x6700,
  kbCtrlF11 = 0x8900,
  kbCtrlF12 = 0x8A00,
  kbAltF1 = 0x6800,
  kbAltF2 = 0x6900,
  kbAltF3 = 0x6A00,
  kbAltF4 = 0x6B00,
  kbAltF5 = 0x6C00,
  kbAltF6 = 0x6D00,
  kbAltF7 = 0x6E00,
  kbAltF8 = 0x6F00,
  kbAltF9 = 0x7000,
  kbAltF10 = 0x7100,
  kbAltF11 = 0x8B00,
  kbAltF12 = 0x8C00,

  kbAltA = 0x1E00,
  kbAltB = 0x3000,
  kbAltC = 0x2E00,
  kbAltD = 0x2000,
  kbAltE = 0x1200,
  kbAltF = 0x2100,
  kbAltG = 0x2200,
  kbAltH = 0x2300,
  kbAltI = 0x1700,
  kbAltJ = 0x2400,
  kbAltK = 0x2500,
  kbAltL = 0x2600,
  kbAltM = 0x3200,
  kbAltN = 0x3100,
  kbAltO = 0x1800,
  kbAltP = 0x1900,
  kbAltQ = 0x1000,
  kbAltR = 0x1300,
  kbAltS = 0x1F00,
  kbAltT = 0x1400,
  kbAltU = 0x1600,
  kbAltV = 0x2F00,
  kbAltW = 0x1100,
  kbAltX = 0x2D00,
  kbAltY = 0x1500,
  kbAltZ = 0x2C00,
  kbAlt1 = 0x7800,
  kbAlt2 = 0x7900,
  kbAlt3 = 0x7A00,
  kbAlt4 = 0x7B00,
  kbAlt5 = 0x7C00,
  kbAlt6 = 0x7D00,
  kbAlt7 = 0x7E00,
  kbAlt8 = 0x7F00,
  kbAlt9 = 0x8000,
  kbAlt0 = 0x8100,
  kbAltSpace = 0x0200,
};

// The PC scan code of a character's key (letters of either case, digits, common punctuation);
// 0 when the character has none. Ctrl+letter keys are (scan << 8) | (letter - 'A' + 1).
[[nodiscard]] std::uint8_t ScanCodeOf(char ch);

// The key code of a plain character key: (scan << 8) | ch.
[[nodiscard]] inline std::uint16_t KeyCodeOf(char ch) {
  return static_cast<std::uint16_t>((ScanCodeOf(ch) << 8) | static_cast<std::uint8_t>(ch));
}

// The Alt key code of a letter or digit (kbAltX for 'x' or 'X'); 0 for other characters.
[[nodiscard]] std::uint16_t AltKeyOf(char ch);

// The letter or digit of an Alt key code (the inverse of AltKeyOf); 0 when it is none.
[[nodiscard]] char AltKeyChar(std::uint16_t keyCode);

}  // namespace terminal
