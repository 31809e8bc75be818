#include "terminal/MouseInput.h"

namespace terminal {

bool MouseInput::Translate(const MouseReport& report, std::int64_t nowMs, Event& ev) {
  ev = {};
  ev.mouse.where = report.where;
  ev.mouse.controlKeyState = report.controlKeyState;
  const bool moved = report.where != last_;
  last_ = report.where;
  if (report.wheel != 0) {
    ev.what = evMouseWheel;
    ev.mouse.wheel = report.wheel;
    ev.mouse.buttons = held_;
    return true;
  }
  if (report.pressed != 0) {
    held_ |= report.pressed;
    // A third quick press starts a new click rather than making another double click.
    const bool dbl = report.pressed == pressButton_ && report.where == pressWhere_ &&
                     nowMs - pressMs_ <= DoubleClickMs && !pressWasDouble_;
    pressButton_ = report.pressed;
    pressWhere_ = report.where;
    pressMs_ = nowMs;
    pressWasDouble_ = dbl;
    ev.what = evMouseDown;
    ev.mouse.buttons = held_;
    ev.mouse.doubleClick = dbl;
    return true;
  }
  if (report.released != 0) {
    if (held_ == 0) return false;
    // Some encodings do not say which button went up; then all of them have.
    held_ = (held_ & report.released) != 0 ? held_ & ~report.released : 0;
    ev.what = evMouseUp;
    ev.mouse.buttons = held_;
    return true;
  }
  if (!moved) return false;
  ev.what = evMouseMove;
  ev.mouse.buttons = held_;
  return true;
}

}  // namespace terminal
