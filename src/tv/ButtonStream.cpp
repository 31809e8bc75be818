// Stream loading and storing of a button: the view's fields, then title, command, flags and
// the default marker.
#include "objects/Stream.h"
#include "tv/Button.h"

namespace tv {

std::unique_ptr<Button> Button::Load(Stream& s) {
  auto b = std::make_unique<Button>(Rect(), "", 0, bfNormal);
  if (!b->LoadFields(s)) return nullptr;
  b->title = s.ReadString();
  b->command = s.ReadU16();
  b->flags = s.ReadU8();
  b->amDefault = s.ReadU8() != 0;
  if (s.Status != stOk) return nullptr;
  return b;
}

void Button::Store(Stream& s) const {
  View::Store(s);
  s.WriteString(title);
  s.WriteU16(command);
  s.WriteU8(flags);
  s.WriteU8(amDefault ? 1 : 0);
}

}  // namespace tv
