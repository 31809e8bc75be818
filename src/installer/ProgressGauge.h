#pragma once
// The gauge of the progress dialog: a percentage on its first row and a bar on the rows below.
// It moves through the progress message, which carries a pointer to the number of files
// handled so far; the script run sets MaxValue to the number of files it expects.
#include <cstdint>

#include "objects/Stream.h"

#include "tv/ParamText.h"

namespace installer {

// The installer's own event class, and the progress message's command in it.
inline constexpr std::uint16_t evProgress = 0x0400;
inline constexpr std::uint16_t cmProgress = 1500;

class ProgressGauge : public tv::ParamText {
 public:
  // A gauge 43 columns by 2 rows with its top-left corner at X, Y of its owner, at 0 of 100.
  ProgressGauge(int x, int y);

  void Draw() override;
  [[nodiscard]] tv::Palette GetPalette() const override;
  // The progress message moves the gauge and puts it on the screen in one piece.
  void HandleEvent(tv::Event& event) override;
  // The gauge holds no dialog data.
  [[nodiscard]] std::size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}

  // Position := Value kept within MinValue..MaxValue. No redraw.
  virtual void SetPosition(const std::int32_t& value);
  // Position := MinValue, and redraws.
  virtual void ResetPosition();
  // Set the bounds, pulling Position in when it lies beyond. No redraw.
  virtual void SetMaxValue(std::int32_t value);
  virtual void SetMinValue(std::int32_t value);
  // The stream form of the base text (the static text and its parameter count), then
  // MinValue, MaxValue and Position.
  virtual void StoreValues(tv::Stream& s) const;
  // Position as a percentage of MaxValue, rounded (halves away from zero). With MaxValue 0
  // nothing can be divided: 0 until a file arrives, then 100.
  [[nodiscard]] virtual std::int16_t Percent() const;

  // The filled cells of a bar Width cells wide.
  [[nodiscard]] int BarCells(int width) const;

  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 100;
  std::int32_t Position = 0;

 private:
  // The last value reported, before it was kept within the bounds.
  std::int32_t reported_ = 0;
};

}  // namespace installer
