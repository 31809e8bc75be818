/*
 * Draws the items through DrawBox, which asks Mark about each, and flips bits of value by
 * exclusive-or: item 2 turns 5 into 1.
 */
#include "tv/CheckBoxes.h"

namespace tv {

namespace {

constexpr int ValueBits = 16;

}  // namespace

void CheckBoxes::Draw() {
  DrawBox(" [ ] ", 'X');
}

bool CheckBoxes::Mark(int item) const {
  return item >= 0 && item < ValueBits && (value & (1u << item)) != 0;
}

void CheckBoxes::Press(int item) {
  if (item >= 0 && item < ValueBits) value = static_cast<std::uint16_t>(value ^ (1u << item));
}

}  // namespace tv
