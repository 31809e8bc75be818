#pragma once
// Turns what the terminal sends into key events of the classic PC model. Input arrives as ncurses
// delivers it: characters (already decoded from UTF-8) and curses key codes for the sequences
// that terminfo or define_key know. The rest is decoded here: Alt+key as ESC followed by the key,
// and xterm-style escape sequences that reach the program as plain characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/Event.h"
#include "terminal/MouseInput.h"

namespace terminal {

class KeyInput {
 public:
  // Knows the standard curses key codes (KEY_F(n), KEY_UP, KEY_BTAB, ...).
  KeyInput();

  // Makes the curses key code Code deliver Key (codes found at start-up for extended keys).
  void MapCode(int code, KeyDownEvent key);
  [[nodiscard]] bool IsMapped(int code) const { return codes_.count(code) != 0; }

  // Takes one unit of input: a character (IsKeyCode false) or a curses key code. Returns true
  // and sets Key when the input completes a key; unknown input gives no key.
  [[nodiscard]] bool Feed(std::uint32_t value, bool isKeyCode, KeyDownEvent& key);

  // Mouse reports arrive as escape sequences too: the SGR encoding ("ESC [ < b ; x ; y M" or
  // "m" for a release, columns and rows from 1) and the older one ("ESC [ M" and three bytes
  // of 32 + value). Feed takes them as it takes keys but gives no key; TakeMouse then returns
  // true once and sets Report.
  [[nodiscard]] bool TakeMouse(MouseReport& report);

  // Decodes the body of an SGR mouse report ("<0;12;5M", without ESC and "[").
  [[nodiscard]] static bool ParseSgrMouse(std::string_view body, MouseReport& report);

  // True while an ESC (and perhaps the start of a sequence) waits for the rest of its key.
  [[nodiscard]] bool Pending() const { return inEscape_; }

  // Ends what is pending when no more input is waiting: a lone ESC is the Esc key, ESC with
  // an unfinished "[" or "O" is Alt with that character. Returns true and sets Key when a key
  // results.
  [[nodiscard]] bool Flush(KeyDownEvent& key);

  // Decodes an xterm-style escape sequence given without its ESC ("[1;5A", "OP", "[17;2~").
  [[nodiscard]] static bool ParseSequence(std::string_view seq, KeyDownEvent& key);

  // Every escape sequence (with its ESC) that ParseSequence decodes to a key; the driver defines
  // those that the terminal description lacks.
  [[nodiscard]] static std::vector<std::string> KnownSequences();

  // The terminfo names of modified keys ("kUP5" is Ctrl+Up, "kDC3" Alt+Delete), and their keys.
  [[nodiscard]] static std::vector<std::string> ExtendedNames();
  [[nodiscard]] static bool KeyOfExtendedName(std::string_view name, KeyDownEvent& key);

 private:
  std::unordered_map<int, KeyDownEvent> codes_;
  bool inEscape_ = false;
  std::string sequence_;  // what followed the ESC so far
  int x10Bytes_ = -1;     // bytes of an old-style mouse report still to come, -1 for none
  std::uint8_t x10_[3] = {};
  bool haveMouse_ = false;
  MouseReport mouse_;
};

}  // namespace terminal
