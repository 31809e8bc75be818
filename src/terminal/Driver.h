#pragma once
// A driver connects the framework to a terminal (NcursesDriver) or to a test (HeadlessDriver).
// The application draws into its ScreenBuffer and hands it to Flush; input comes from GetEvent.
#include <cstdint>
#include <memory>

#include "terminal/Event.h"
#include "terminal/Screen.h"

namespace terminal {

class Driver {
 public:
  virtual ~Driver() = default;

  // The size of the terminal in cells.
  [[nodiscard]] virtual Point Size() const = 0;

  // Shows the cells of Screen, which has the driver's size. Drivers may send only what changed
  // since the last Flush.
  virtual void Flush(const ScreenBuffer& screen) = 0;

  // Places the hardware cursor with the next Flush; hidden when Visible is false. Insert
  // selects a block cursor.
  virtual void SetCursor(Point where, bool visible, bool insert) = 0;

  // Waits at most TimeoutMs milliseconds (-1: without limit) for input and fills Ev with a key,
  // mouse or wheel event, or with the broadcast cmScreenResized after the terminal changed size
  // (Size() then gives the new size). Returns false when no event arrived in time.
  virtual bool GetEvent(Event& ev, int timeoutMs) = 0;

  // Leaves full-screen mode so that a child program can use the terminal, and enters it again.
  // After Resume the next Flush repaints every cell.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // Whether input is already waiting to be read, so that GetEvent would return at once. The
  // program then handles it before it draws: a burst of keys costs one frame, not one a key.
  [[nodiscard]] virtual bool InputPending() { return false; }

  // Sounds the bell (a no-op where the terminal has none).
  virtual void Beep() {}

  // A monotonic clock in milliseconds, for timing that follows input (mouse auto-repeat). The
  // default is the system's steady clock; a test driver keeps a clock of its own.
  [[nodiscard]] virtual std::int64_t MonotonicMs() const;
};

// The driver the framework uses. The program (or a test) sets it before it makes the
// application; the framework never makes one itself.
void SetDriver(std::unique_ptr<Driver> driver);
[[nodiscard]] Driver* GetDriver();

}  // namespace terminal
