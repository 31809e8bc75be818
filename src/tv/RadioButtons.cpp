/*
 * Keeps the pressed item as an index in value, so pressing one item releases the one before it.
 */
#include "tv/RadioButtons.h"

namespace tv {

namespace {

constexpr std::uint8_t Bullet = 0x07;  // in code page 437

}  // namespace

void RadioButtons::Draw() {
  DrawBox(" ( ) ", Bullet);
}

bool RadioButtons::Mark(int item) const {
  return item >= 0 && item == value;
}

void RadioButtons::Press(int item) {
  // A negative item leaves value as it was.
  if (item >= 0) value = static_cast<std::uint16_t>(item);
}

void RadioButtons::MovedTo(int item) {
  Press(item);
}

void RadioButtons::SetData(const void* rec) {
  Cluster::SetData(rec);
  FocusItem(value);
}

}  // namespace tv
