#pragma once
// The colours of the entries of the menu bar, the menu boxes and the status line, which share
// the menu palette: normal, selected, disabled and selected disabled, each a pair of the text
// colour (low byte) and the hot-key colour (high byte) for MoveCStr.
#include <cstdint>

#include "tv/View.h"

namespace tv {

struct MenuColors {
  // The colours of View, which uses the menu palette.
  explicit MenuColors(const View& view);

  // The colour pair of an entry that can be chosen (Enabled) or not and is highlighted
  // (Highlighted) or not.
  [[nodiscard]] std::uint16_t Of(bool enabled, bool highlighted) const;

  std::uint16_t normal;
  std::uint16_t selected;
  std::uint16_t disabled;
  std::uint16_t selectedDisabled;
};

}  // namespace tv
