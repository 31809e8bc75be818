// Stream loading and storing of a frame: the view's fields only.
#include "objects/Stream.h"
#include "tv/Frame.h"

namespace tv {

std::unique_ptr<Frame> Frame::Load(Stream& s) {
  auto f = std::make_unique<Frame>(Rect());
  if (!f->LoadFields(s)) return nullptr;
  return f;
}

void Frame::Store(Stream& s) const {
  View::Store(s);
}

}  // namespace tv
