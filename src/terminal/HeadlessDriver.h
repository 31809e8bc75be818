#pragma once
// A driver without a terminal, for tests: a virtual screen of any size and a script of input.
// The program under test runs on it exactly as on the terminal; the test scripts the events,
// reads the screen back, and can run checks of its own at any point of the script.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/Driver.h"

namespace tv {

class HeadlessDriver final : public Driver {
 public:
  explicit HeadlessDriver(int cols = 80, int rows = 25);

  // Driver.
  [[nodiscard]] Point Size() const override { return size_; }
  void Flush(const ScreenBuffer& screen) override;
  void SetCursor(Point where, bool visible, bool insert) override;
  // Returns the next scripted event; the wait time does not matter. Calls in the script run
  // when they are reached, and the event after them is returned. An empty script gives false,
  // or, while QuitWhenIdle is set, Esc and the command cmQuit by turns, so that a program under
  // test always ends, also with a dialog or menu left open.
  bool GetEvent(Event& ev, int timeoutMs) override;
  void Suspend() override;
  void Resume() override;
  void Beep() override { ++beeps_; }

  // The script.
  void PushKey(std::uint16_t keyCode, std::uint16_t shiftState = 0);
  // Each character as the key that types it (KeyCodeOf): "\r" is Enter, "\x1b" Esc.
  void PushText(std::string_view text);
  void PushMouse(std::uint16_t what, Point where, std::uint8_t buttons, bool doubleClick = false);
  // A press and a release of Buttons at Where.
  void PushClick(Point where, std::uint8_t buttons = mbLeftButton);
  void PushWheel(Point where, std::uint8_t direction);
  // When reached, the screen takes the new size and cmScreenResized is delivered.
  void PushResize(int cols, int rows);
  void PushEvent(const Event& ev);
  void PushCall(std::function<void()> call);
  [[nodiscard]] std::size_t Pending() const { return script_.size(); }

  bool QuitWhenIdle = true;

  // The screen as last flushed (Flush calls while suspended count but show nothing). Rows are CP437
  // bytes (Text) or UTF-8 (Utf8).
  [[nodiscard]] const ScreenBuffer& Screen() const { return screen_; }
  [[nodiscard]] std::string Text(int y) const;
  [[nodiscard]] std::string Utf8(int y) const;
  [[nodiscard]] std::uint8_t Attr(int x, int y) const { return screen_.At(x, y).attr; }
  [[nodiscard]] tv::Cell Cell(int x, int y) const { return screen_.At(x, y); }
  // Where Text (CP437) first appears on the screen, row by row.
  [[nodiscard]] std::optional<Point> Find(std::string_view text) const;
  // All rows in UTF-8, one line each, numbered, for failure messages.
  [[nodiscard]] std::string Dump() const;

  [[nodiscard]] int FlushCount() const { return flushes_; }
  [[nodiscard]] Point CursorPos() const { return cursor_; }
  [[nodiscard]] bool CursorVisible() const { return cursorVisible_; }
  [[nodiscard]] bool CursorInsert() const { return cursorInsert_; }
  [[nodiscard]] bool Suspended() const { return suspended_; }
  [[nodiscard]] int SuspendCount() const { return suspends_; }
  [[nodiscard]] int ResumeCount() const { return resumes_; }
  [[nodiscard]] int BeepCount() const { return beeps_; }

 private:
  struct Step {
    Event event;
    Point resize{-1, -1};
    std::function<void()> call;
  };

  Point size_;
  ScreenBuffer screen_;
  std::deque<Step> script_;
  int flushes_ = 0;
  Point cursor_;
  bool cursorVisible_ = false;
  bool cursorInsert_ = false;
  bool suspended_ = false;
  int suspends_ = 0;
  int resumes_ = 0;
  int beeps_ = 0;
  bool idleEsc_ = false;
};

}  // namespace tv
