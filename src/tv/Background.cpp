/*
 * Fills one row-wide buffer and passes it to WriteLine with the view's full height.
 */
#include "tv/Background.h"

namespace tv {

Background::Background(const Rect& bounds, std::uint8_t aPattern)
    : View(bounds), pattern(aPattern) {
  // The right and bottom edges follow the owner's resizing.
  growMode = gfGrowHiX | gfGrowHiY;
}

void Background::Draw() {
  DrawBuffer b;
  b.MoveChar(0, pattern, static_cast<std::uint8_t>(GetColor(1)), size.x);
  WriteLine(0, 0, size.x, size.y, b);
}

Palette Background::GetPalette() const {
  return BackgroundPalette();
}

}  // namespace tv
