#pragma once
// For controls driven on an OffscreenRoot: key presses and clicks (a press and its release at
// the same cell), and a plain control to hold or take the focus beside them.
#include "terminal/Event.h"
#include "tv/OffscreenRoot.h"
#include "tv/View.h"

namespace tv::testing {

inline Event KeyPress(std::uint16_t keyCode) {
  Event e;
  e.what = evKeyDown;
  e.keyDown.keyCode = keyCode;
  return e;
}

inline Event MouseAt(std::uint16_t what, Point where) {
  Event e;
  e.what = what;
  e.mouse.where = where;
  e.mouse.buttons = what == evMouseUp ? 0 : mbLeftButton;
  return e;
}

// Queues Event and hands every queued event to the tree.
inline void Feed(OffscreenRoot& root, const Event& event) {
  root.Push(event);
  while (root.Step()) {
  }
}

inline void PressKey(OffscreenRoot& root, std::uint16_t keyCode) {
  Feed(root, KeyPress(keyCode));
}

// A click at the screen cell Where: the press, then its release.
inline void Click(OffscreenRoot& root, Point where) {
  root.Push(MouseAt(evMouseDown, where));
  Feed(root, MouseAt(evMouseUp, where));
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
