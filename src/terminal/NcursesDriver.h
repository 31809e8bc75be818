#pragma once
// The terminal driver on ncursesw. It shows the CP437 cells as UTF-8 glyphs (or, without a
// UTF-8 locale, as line-drawing and ASCII characters) in 16 colours where the terminal has them,
// reads keys and mouse reports into the classic key and mouse events, follows terminal resizes,
// and leaves the terminal as it found it on every way out, fatal signals included.
#include <memory>

#include "terminal/Driver.h"

namespace terminal {

class NcursesDriver final : public Driver {
 public:
  // Takes over the terminal of standard input and output. Null when there is none that ncurses
  // can drive (TERM unset or unknown).
  [[nodiscard]] static std::unique_ptr<NcursesDriver> Create();

  // Ends full-screen mode and restores the terminal.
  ~NcursesDriver() override;

  [[nodiscard]] Point Size() const override;
  void Flush(const ScreenBuffer& screen) override;
  void SetCursor(Point where, bool visible, bool insert) override;
  bool GetEvent(Event& ev, int timeoutMs) override;
  [[nodiscard]] bool InputPending() override;
  void Suspend() override;
  void Resume() override;
  void Beep() override;

  // Whether glyphs go out as UTF-8 (the locale's character set is UTF-8).
  [[nodiscard]] bool Unicode() const;
  // The number of colours used: 16, 8 or 0 (monochrome).
  [[nodiscard]] int Colors() const;

  struct State;

 private:
  explicit NcursesDriver(std::unique_ptr<State> state);
  // Follows a stop or continue signal that came since the last look; true when it did.
  bool FollowJobSignals();
  // Gives the terminal back as an exit does, stops the program's job, and takes the terminal
  // again (screen redrawn) once the job is continued.
  void StopJob();
  std::unique_ptr<State> s_;
};

}  // namespace terminal
