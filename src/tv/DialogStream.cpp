// Stream loading and storing of a dialog: the window's fields.
#include "objects/Stream.h"
#include "tv/Dialog.h"

namespace tv {

std::unique_ptr<Dialog> Dialog::Load(Stream& s) {
  auto d = std::make_unique<Dialog>(Rect(), "");
  if (!d->Window::LoadFields(s)) return nullptr;
  return d;
}

void Dialog::Store(Stream& s) const {
  Window::Store(s);
}

}  // namespace tv
