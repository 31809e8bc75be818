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

namespace terminal {

class HeadlessDriver final : public Driver {
 public:
  explicit HeadlessDriver(int cols = 80, int rows = 25);

  // Driver.
  [[nodiscard]] Point Size() const override { return size_; }
  void Flush(const ScreenBuffer& screen) override;
  void SetCursor(Point where, bool visible, bool insert) override;
  // Returns the next scripted event at once, whatever the timeout (LastTimeoutMs records it).
  // Calls in the script run when they are reached, and the event after them is returned. A
  // pause (PushPause) gives no event and moves the clock on by the timeout (at least 1 ms, all
  // of the pause for a wait without limit) until the pause is used up. What a used-up script
  // gives depends on scriptEnd (see ScriptEnd).
  bool GetEvent(Event& ev, int timeoutMs) override;
  void Suspend() override;
  void Resume() override;
  void Beep() override { ++beeps_; }
  // With typeAhead, input counts as waiting while the script's next step is a key, as on a
  // terminal when keys come faster than they are handled; without it (the default) never.
  [[nodiscard]] bool InputPending() override {
    return typeAhead && !script_.empty() && script_.front().event.what == evKeyDown;
  }
  bool typeAhead = false;
  // The driver's own clock: it starts at 0 and moves only through pauses of the script.
  [[nodiscard]] std::int64_t MonotonicMs() const override { return now_; }

  // The script.
  void PushKey(std::uint16_t keyCode, std::uint16_t shiftState = 0);
  // Each character as the key that types it (KeyCodeOf): "\r" is Enter, "\x1b" Esc.
  void PushText(std::string_view text);
  // Each character of the UTF-8 text Text as a terminal's key input decodes it (KeyInput).
  void PushTyped(std::string_view text);
  void PushMouse(std::uint16_t what, Point where, std::uint8_t buttons, bool doubleClick = false);
  // A press and a release of Buttons at Where.
  void PushClick(Point where, std::uint8_t buttons = mbLeftButton);
  void PushWheel(Point where, std::uint8_t direction);
  // When reached, the screen takes the new size and cmScreenResized is delivered.
  void PushResize(int cols, int rows);
  void PushEvent(const Event& ev);
  void PushCall(std::function<void()> call);
  // Ms milliseconds go by without input (a held button stays held).
  void PushPause(int ms);
  [[nodiscard]] std::size_t Pending() const { return script_.size(); }

  // What happens when the program asks for input the script does not have.
  enum class ScriptEnd {
    // A poll of a used-up script gives no event, as an idle terminal would, so a test can run
    // the program until it is idle (Program::ProcessEvents). A loop that goes on polling
    // (more than MaxIdlePolls polls in a row with nothing new in the script) waits for input
    // the test forgot: the script has run out. Then onScriptEnd is called once (without one
    // the driver prints the screen to standard error and aborts), and from then on the
    // driver gives a mouse release, Esc and cmQuit by turns, so that every loop ends.
    Fail,
    // The old lenient end, for a test that asks for it: Esc and cmQuit by turns at once,
    // quietly, so that a program ends also with a dialog or menu left open.
    Quit,
  };
  ScriptEnd scriptEnd = ScriptEnd::Fail;
  std::function<void()> onScriptEnd;
  static constexpr int MaxIdlePolls = 64;
  // True once the script ran out (ScriptEnd::Fail).
  [[nodiscard]] bool ScriptRanOut() const { return ranOut_; }

  // The screen as last flushed (Flush calls while suspended count but show nothing). Rows are CP437
  // bytes (Text: a Unicode character as its CP437 byte or "?", a right half as a blank) or
  // UTF-8 (Utf8: a wide character once, as a terminal shows it).
  [[nodiscard]] const ScreenBuffer& Screen() const { return screen_; }
  [[nodiscard]] std::string Text(int y) const;
  [[nodiscard]] std::string Utf8(int y) const;
  [[nodiscard]] std::uint8_t Attr(int x, int y) const { return screen_.At(x, y).attr; }
  [[nodiscard]] terminal::Cell Cell(int x, int y) const { return screen_.At(x, y); }
  // Where Text (CP437) first appears on the screen, row by row.
  [[nodiscard]] std::optional<Point> Find(std::string_view text) const;
  // All rows in UTF-8, one line each, numbered, for failure messages.
  [[nodiscard]] std::string Dump() const;

  [[nodiscard]] int FlushCount() const { return flushes_; }
  // The timeout of the last GetEvent call (-1: without limit), and how many calls there were.
  [[nodiscard]] int LastTimeoutMs() const { return lastTimeout_; }
  [[nodiscard]] int PollCount() const { return polls_; }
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
    int pauseMs = 0;
  };

  Point size_;
  ScreenBuffer screen_;
  std::deque<Step> script_;
  int flushes_ = 0;
  int lastTimeout_ = 0;
  int polls_ = 0;
  std::int64_t now_ = 0;
  Point cursor_;
  bool cursorVisible_ = false;
  bool cursorInsert_ = false;
  bool suspended_ = false;
  int suspends_ = 0;
  int resumes_ = 0;
  int beeps_ = 0;
  int idlePolls_ = 0;
  int endTurn_ = 0;
  bool ranOut_ = false;
};

// Row Y of Screen as UTF-8, as HeadlessDriver::Utf8 gives it.
[[nodiscard]] std::string Utf8Row(const ScreenBuffer& screen, int y);

}  // namespace terminal
