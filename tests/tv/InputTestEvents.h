#pragma once
// Keys and mouse events for driving controls on an OffscreenRoot.
#include <cstdint>
#include <string_view>

#include "terminal/Event.h"
#include "tv/OffscreenRoot.h"

namespace tv::testing {

inline Event KeyEv(std::uint16_t code, std::uint16_t shift = 0) {
  Event e;
  e.what = evKeyDown;
  e.keyDown.keyCode = code;
  e.keyDown.controlKeyState = shift;
  return e;
}

inline Event MouseEv(std::uint16_t what, Point where, bool doubleClick = false) {
  Event e;
  e.what = what;
  e.mouse.where = where;
  e.mouse.buttons = what == evMouseUp ? 0 : mbLeftButton;
  e.mouse.doubleClick = doubleClick;
  return e;
}

// Pushes and handles each character of Text as a typed key.
inline void Type(OffscreenRoot& root, std::string_view text) {
  for (char c : text) {
    root.Push(KeyEv(KeyCodeOf(c)));
    root.Step();
  }
}

inline void Press(OffscreenRoot& root, std::uint16_t code, std::uint16_t shift = 0) {
  root.Push(KeyEv(code, shift));
  root.Step();
}

// A click (press and release) at Where; the release is queued so the control's mouse loop ends.
inline void Click(OffscreenRoot& root, Point where, bool doubleClick = false) {
  root.Push(MouseEv(evMouseDown, where, doubleClick));
  root.Push(MouseEv(evMouseUp, where));
  root.Step();
}

// A press at From, a move to To and a release there.
inline void Drag(OffscreenRoot& root, Point from, Point to) {
  root.Push(MouseEv(evMouseDown, from));
  root.Push(MouseEv(evMouseMove, to));
  root.Push(MouseEv(evMouseUp, to));
  root.Step();
}

}  // namespace tv::testing
