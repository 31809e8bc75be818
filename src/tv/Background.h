#pragma once
// The desktop's background: its whole extent filled with one pattern character (the shade,
// CP437 176, by default) in palette colour 1.
#include <cstdint>

#include "tv/View.h"

namespace tv {

class Background : public View {
 public:
  Background(const Rect& bounds, std::uint8_t aPattern);

  void Draw() override;
  [[nodiscard]] Palette GetPalette() const override;

  std::uint8_t pattern;
};

// The default background pattern: the light shade.
inline constexpr std::uint8_t DefaultBackgroundPattern = 176;

}  // namespace tv
