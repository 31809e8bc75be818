#pragma once
// Turns the mouse reports of a terminal into mouse events: which buttons are held, drags, wheel
// turns and double clicks.
#include <cstdint>

#include "terminal/Event.h"

namespace terminal {

// One report as the terminal sends it: buttons that went down or up, a wheel turn, or (with
// nothing of these) a move.
struct MouseReport {
  Point where;
  std::uint8_t pressed = 0;   // mbLeftButton, ...
  std::uint8_t released = 0;  // mbLeftButton, ...
  std::uint8_t wheel = 0;     // mwUp or mwDown
  std::uint16_t controlKeyState = 0;
};

class MouseInput {
 public:
  // Two presses of one button at one place within this time make a double click.
  static constexpr std::int64_t DoubleClickMs = 400;

  // Fills Ev with the event of Report; NowMs is a monotonic clock in milliseconds. Returns false
  // when the report changes nothing (a move to where the mouse already is, a release of no
  // held button).
  [[nodiscard]] bool Translate(const MouseReport& report, std::int64_t nowMs, Event& ev);

  [[nodiscard]] std::uint8_t Held() const { return held_; }

 private:
  std::uint8_t held_ = 0;
  Point last_{-1, -1};
  std::uint8_t pressButton_ = 0;  // the last press, for double clicks
  Point pressWhere_;
  std::int64_t pressMs_ = 0;
  bool pressWasDouble_ = false;
};

}  // namespace terminal
