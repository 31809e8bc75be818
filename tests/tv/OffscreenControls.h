#pragma once
// For controls driven on an OffscreenRoot: key presses and clicks (a press and its release at
// the same cell), and a plain control to hold or take the focus beside them.
#include <string_view>

#include "terminal/Event.h"
#include "tv/OffscreenRoot.h"
#include "tv/View.h"

namespace tv::testing {

inline Event KeyPress(std::uint16_t keyCode, std::uint16_t shiftState = 0) {
  Event e;
  e.what = evKeyDown;
  e.keyDown.keyCode = keyCode;
  e.keyDown.controlKeyState = shiftState;
  return e;
}

inline Event MouseAt(std::uint16_t what, Point where, bool doubleClick = false) {
  Event e;
  e.what = what;
  e.mouse.where = where;
  e.mouse.buttons = what == evMouseUp ? 0 : mbLeftButton;
  e.mouse.doubleClick = doubleClick;
  return e;
}

// Queues Event and hands every queued event to the tree.
inline void Feed(OffscreenRoot& root, const Event& event) {
  root.Push(event);
  while (root.Step()) {
  }
}

inline void PressKey(OffscreenRoot& root, std::uint16_t keyCode, std::uint16_t shiftState = 0) {
  Feed(root, KeyPress(keyCode, shiftState));
}

// Each character of Text as the key that types it.
inline void Type(OffscreenRoot& root, std::string_view text) {
  for (char c : text) Feed(root, KeyPress(KeyCodeOf(c)));
}

// A click at the screen cell Where: the press, then its release.
inline void Click(OffscreenRoot& root, Point where, bool doubleClick = false) {
  root.Push(MouseAt(evMouseDown, where, doubleClick));
  Feed(root, MouseAt(evMouseUp, where));
}

// A press at From, a move to To and the release there.
inline void Drag(OffscreenRoot& root, Point from, Point to) {
  root.Push(MouseAt(evMouseDown, from));
  root.Push(MouseAt(evMouseMove, to));
  Feed(root, MouseAt(evMouseUp, to));
}

// A selectable control; with TakesText it eats printable keys, as an input line does.
class Control : public View {
 public:
  Control(const Rect& r, bool takesText) : View(r), takesText_(takesText) {
    SetOptions(ofSelectable, true);
  }
  void HandleEvent(Event& event) override {
    View::HandleEvent(event);
    if (takesText_ && event.what == evKeyDown && event.keyDown.charCode() >= ' ') ClearEvent(event);
  }

 private:
  bool takesText_;
};

}  // namespace tv::testing
