/*
 * Plays a queued script of input to the program and keeps the cells it flushes, so that a run can
 * be checked without a terminal. The Push methods append steps to one queue; GetEvent takes them
 * from the front, and pauses move the driver's clock instead of waiting. Flush copies into the
 * driver's own screen, which Text, Utf8, Find and Dump read back.
 */
#include "terminal/HeadlessDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "terminal/CellClusters.h"
#include "terminal/Cp437.h"
#include "terminal/KeyInput.h"

namespace terminal {

HeadlessDriver::HeadlessDriver(int cols, int rows) : size_{cols, rows}, screen_(cols, rows) {}

void HeadlessDriver::Flush(const ScreenBuffer& screen) {
  ++flushes_;
  // As on the terminal, nothing is shown while a child program has the screen.
  if (suspended_) return;
  // A buffer of another size (the program has not yet followed a resize) shows where it fits.
  const int cols = std::min(screen.Cols(), screen_.Cols());
  const int rows = std::min(screen.Rows(), screen_.Rows());
  // The rows are copied one at a time because the two buffers may differ in width; cells outside
  // the shared area keep their earlier content.
  for (int y = 0; y < rows; ++y) {
    std::copy(screen.Row(y), screen.Row(y) + cols, screen_.Row(y));
  }
}

void HeadlessDriver::SetCursor(Point where, bool visible, bool insert) {
  cursor_ = where;
  cursorVisible_ = visible;
  cursorInsert_ = insert;
}

bool HeadlessDriver::GetEvent(Event& ev, int timeoutMs) {
  lastTimeout_ = timeoutMs;
  ++polls_;
  idlePolls_ = script_.empty() ? idlePolls_ + 1 : 0;
  while (!script_.empty()) {
    if (script_.front().pauseMs > 0) {
      int& left = script_.front().pauseMs;
      // A timeout of 0 counts as 1 ms, so that a polling loop still gets through the pause. A
      // pause of 50 polled with 20 takes 20, 20 and 10; the last of these polls also returns
      // false.
      const int waited = timeoutMs < 0 ? left : std::min(left, std::max(timeoutMs, 1));
      now_ += waited;
      left -= waited;
      if (left == 0) script_.pop_front();
      return false;
    }
    // The step leaves the queue before its call runs, so a call that pushes steps or polls for
    // input itself does not meet its own step again.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.call) {
      step.call();
      continue;
    }
    // x stays -1 in steps that are not a resize. The size changes before the event is returned, so
    // Size() already gives the new one.
    if (step.resize.x >= 0) {
      size_ = step.resize;
      screen_.Resize(size_.x, size_.y);
    }
    ev = step.event;
    return true;
  }
  if (scriptEnd == ScriptEnd::Fail) {
    // The first 64 polls in a row of an empty script report no event; the 65th runs it out.
    if (!ranOut_ && idlePolls_ <= MaxIdlePolls) return false;
    if (!ranOut_) {
      // Set before the handler runs, so that a poll made from inside it does not call it a second
      // time.
      ranOut_ = true;
      if (!onScriptEnd) {
        std::fprintf(stderr, "HeadlessDriver: the script ran out while input was awaited\n%s",
                     Dump().c_str());
        std::abort();
      }
      onScriptEnd();
    }
  }
  // Esc ends a dialog, a message box or a menu left open by the script, cmQuit then ends the
  // program's loop; a failed script also ends a loop that follows the mouse.
  const int turns = scriptEnd == ScriptEnd::Fail ? 3 : 2;
  // The turn carries over between calls: Fail gives Esc, cmQuit, a mouse release and then Esc
  // again.
  const int turn = endTurn_++ % turns;
  ev = {};
  if (turn == 0) {
    ev.what = evKeyDown;
    ev.keyDown.keyCode = kbEsc;
  } else if (turn == 1) {
    ev.what = evCommand;
    ev.message.command = cmQuit;
  } else {
    ev.what = evMouseUp;
  }
  return true;
}

void HeadlessDriver::Suspend() {
  if (suspended_) return;
  suspended_ = true;
  ++suspends_;
}

void HeadlessDriver::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  ++resumes_;
}

void HeadlessDriver::PushKey(std::uint16_t keyCode, std::uint16_t shiftState) {
  Event ev;
  ev.what = evKeyDown;
  ev.keyDown = {keyCode, shiftState};
  PushEvent(ev);
}

void HeadlessDriver::PushText(std::string_view text) {
  for (char ch : text) PushKey(KeyCodeOf(ch));
}

void HeadlessDriver::PushTyped(std::string_view text) {
  KeyInput input;
  for (std::size_t i = 0; i < text.size();) {
    KeyDownEvent key;
    // NextUtf8Char moves i forward, so the loop has no step of its own. A character for which Feed
    // returns false adds no event.
    if (input.Feed(NextUtf8Char(text, i), false, key)) {
      Event ev;
      ev.what = evKeyDown;
      ev.keyDown = key;
      PushEvent(ev);
    }
  }
}

void HeadlessDriver::PushMouse(std::uint16_t what, Point where, std::uint8_t buttons,
                               bool doubleClick) {
  Event ev;
  ev.what = what;
  ev.mouse.where = where;
  ev.mouse.buttons = buttons;
  ev.mouse.doubleClick = doubleClick;
  PushEvent(ev);
}

void HeadlessDriver::PushClick(Point where, std::uint8_t buttons) {
  PushMouse(evMouseDown, where, buttons);
  PushMouse(evMouseUp, where, 0);
}

void HeadlessDriver::PushWheel(Point where, std::uint8_t direction) {
  Event ev;
  ev.what = evMouseWheel;
  ev.mouse.where = where;
  ev.mouse.wheel = direction;
  PushEvent(ev);
}

void HeadlessDriver::PushResize(int cols, int rows) {
  Step step;
  step.event.what = evBroadcast;
  step.event.message.command = cmScreenResized;
  step.resize = {cols, rows};
  script_.push_back(std::move(step));
}

void HeadlessDriver::PushEvent(const Event& ev) {
  Step step;
  step.event = ev;
  script_.push_back(std::move(step));
}

void HeadlessDriver::PushCall(std::function<void()> call) {
  Step step;
  step.call = std::move(call);
  script_.push_back(std::move(step));
}

void HeadlessDriver::PushPause(int ms) {
  // A step with a pause of 0 would be taken for an event step and delivered as an empty event.
  if (ms <= 0) return;
  Step step;
  step.pauseMs = ms;
  script_.push_back(std::move(step));
}

std::string HeadlessDriver::Text(int y) const {
  std::string out;
  if (y < 0 || y >= screen_.Rows()) return out;
  out.reserve(static_cast<std::size_t>(screen_.Cols()));
  for (int x = 0; x < screen_.Cols(); ++x) out += static_cast<char>(screen_.At(x, y).ch);
  return out;
}

std::string HeadlessDriver::Utf8(int y) const {
  return Utf8Row(screen_, y);
}

std::string Utf8Row(const ScreenBuffer& screen, int y) {
  std::string out;
  if (y < 0 || y >= screen.Rows()) return out;
  const terminal::Cell* row = screen.Row(y);
  const int cols = screen.Cols();
  int owed = 0;  // right halves that the last character or cluster still takes
  for (int x = 0; x < cols; ++x) {
    const terminal::Cell& cell = row[x];
    if (cell.uc == WideRightHalf) {
      // The right half of a wide character has no text of its own, as on a terminal; one
      // whose left half is gone is a blank.
      if (owed > 0)
        --owed;
      else
        out += ' ';
      continue;
    }
    owed = 0;
    if (cell.uc == 0) {
      AppendUtf8(out, Cp437ToUnicode(cell.ch));
      continue;
    }
    AppendCellText(out, cell.uc);
    // A cluster 2 columns wide is owed one right half; a single character is granted one whatever
    // its width. A second right half comes out as a blank.
    owed = IsClusterCode(cell.uc) ? ClusterOfCode(cell.uc).width - 1 : 1;
  }
  return out;
}

std::optional<Point> HeadlessDriver::Find(std::string_view text) const {
  if (text.empty()) return std::nullopt;
  for (int y = 0; y < screen_.Rows(); ++y) {
    // Text gives one byte per cell, so the offset found is the column; a match cannot run over
    // from one row to the next.
    const std::size_t x = Text(y).find(text);
    if (x != std::string::npos) return Point{static_cast<int>(x), y};
  }
  return std::nullopt;
}

std::string HeadlessDriver::Dump() const {
  std::string out;
  for (int y = 0; y < screen_.Rows(); ++y) {
    std::string row = Utf8(y);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    const std::string num = std::to_string(y);
    out += std::string(num.size() < 2 ? 2 - num.size() : 0, ' ') + num + "|" + row + "\n";
  }
  return out;
}

}  // namespace terminal
