/*
 * Shows installation progress as a percentage above a bar. A progress event enters through
 * HandleEvent, which stores the value with SetPosition and redraws; Draw then asks Percent and
 * BarCells for what to show. The clamped Position drives both, except when MaxValue is 0: then the
 * unclamped reported_ decides between empty and full.
 */
#include "installer/ProgressGauge.h"

#include <cmath>
#include <string>

#include "tv/Desktop.h"
#include "tv/DrawBuffer.h"

using namespace tv;

namespace installer {

namespace {

constexpr int GaugeWidth = 43;
constexpr int GaugeHeight = 2;
// Percentage and background, empty bar, filled bar: the dialog's static text, active frame
// and normal input line.
constexpr char GaugePalette[] = "\x06\x02\x13";
constexpr std::uint8_t LightShade = 176;

// The nearest integer, halves away from zero.
long Round(double value) {
  return std::lround(value);
}

}  // namespace

ProgressGauge::ProgressGauge(int x, int y)
    : ParamText(Rect(x, y, x + GaugeWidth, y + GaugeHeight), "", 1) {
  // Events are delivered by class, so without this bit the progress message would not reach
  // HandleEvent.
  eventMask |= evProgress;
}

Palette ProgressGauge::GetPalette() const {
  return {GaugePalette, 3};
}

void ProgressGauge::SetPosition(const std::int32_t& value) {
  // Kept before clamping: with both bounds at 0, a report of 3 leaves Position at 0, yet Percent
  // must still see that files arrived.
  reported_ = value;
  if (value < MinValue)
    Position = MinValue;
  else if (value > MaxValue)
    Position = MaxValue;
  else
    Position = value;
}

void ProgressGauge::ResetPosition() {
  Position = MinValue;
  reported_ = MinValue;
  DrawView();
}

void ProgressGauge::SetMaxValue(std::int32_t value) {
  if (value < Position) Position = value;
  MaxValue = value;
}

void ProgressGauge::SetMinValue(std::int32_t value) {
  if (value > Position) Position = value;
  MinValue = value;
}

void ProgressGauge::StoreValues(Stream& s) const {
  StaticText::Store(s);
  s.WriteI16(static_cast<std::int16_t>(paramCount));
  s.WriteI32(MinValue);
  s.WriteI32(MaxValue);
  s.WriteI32(Position);
}

std::int16_t ProgressGauge::Percent() const {
  if (MaxValue == 0) return reported_ > 0 ? 100 : 0;
  // The cast comes first because integer division would give 0 for 1 of 3 instead of 33. MinValue
  // plays no part in the ratio.
  const long percent = Round(static_cast<double>(Position) / MaxValue * 100.0);
  // A position left outside the bounds (MaxValue written directly) stays printable.
  if (percent > 32767) return 32767;
  if (percent < -32768) return -32768;
  return static_cast<std::int16_t>(percent);
}

int ProgressGauge::BarCells(int width) const {
  long cells;
  if (MaxValue == 0)
    cells = reported_ > 0 ? width : 0;
  else
    cells = Round(static_cast<double>(Position) / MaxValue * width);
  // Half a cell rounds up: 50 of 100 over 43 cells is 21.5, so 22 are filled.
  if (cells < 0) return 0;
  if (cells > width) return width;
  return static_cast<int>(cells);
}

void ProgressGauge::Draw() {
  const int w = size.x;
  DrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(1)), w);
  WriteLine(0, 0, w, 1, b);
  // The percentage right-aligned in a field of 4 cells in the middle of the row.
  const std::string percent = std::to_string(Percent()) + "%";
  b.MoveStr(0, percent, static_cast<std::uint8_t>(GetColor(1)));
  // With 43 columns the field starts at column 19, so "50%" starts at column 20 and "100%" at 19.
  // Blanks left in the buffer fill the rest of the 4 cells written.
  WriteLine((w - 4) / 2 + 4 - static_cast<int>(percent.size()), 0, 4, 1, b);

  b.MoveChar(0, LightShade, static_cast<std::uint8_t>(GetColor(2)), w);
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(3)), BarCells(w));
  WriteLine(0, 1, w, size.y - 1, b);
}

void ProgressGauge::HandleEvent(Event& event) {
  if (event.what == evProgress && event.message.command == cmProgress && event.message.infoPtr) {
    SetPosition(*static_cast<const std::int32_t*>(event.message.infoPtr));
    // The desktop's lock makes the change one repaint.
    Desktop* desktop = nullptr;
    for (Group* g = Owner(); g && !desktop; g = g->Owner()) desktop = dynamic_cast<Desktop*>(g);
    if (desktop) desktop->Lock();
    DrawView();
    if (desktop) desktop->Unlock();
  }
  ParamText::HandleEvent(event);
}

}  // namespace installer
