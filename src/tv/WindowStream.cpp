// Stream loading and storing of a window: the group, then the window's own fields.
#include "objects/Stream.h"
#include "tv/Window.h"

namespace tv {

namespace {

bool CoordInRange(int v) {
  return v >= -View::MaxStreamCoord && v <= View::MaxStreamCoord;
}

}  // namespace

// The order and widths here must match the reads in LoadFields.
void Window::Store(Stream& s) const {
  Group::Store(s);
  s.WriteU8(flags);
  s.WriteI16(static_cast<std::int16_t>(zoomRect.a.x));
  s.WriteI16(static_cast<std::int16_t>(zoomRect.a.y));
  s.WriteI16(static_cast<std::int16_t>(zoomRect.b.x));
  s.WriteI16(static_cast<std::int16_t>(zoomRect.b.y));
  s.WriteI16(number);
  s.WriteI16(palette);
  s.WriteU16(static_cast<std::uint16_t>(frame ? IndexOf(frame) + 1 : 0));
  s.WriteString(title);
}

// The window's own fields are assigned only after every check has passed. On failure they keep
// their old values, except that frame is null once the old one was deleted, and the group's part
// may already be loaded.
bool Window::LoadFields(Stream& s) {
  // The stored subviews include the stored frame.
  if (frame) {
    Delete(frame);
    frame = nullptr;
  }
  if (!Group::LoadFields(s)) return false;
  const std::uint8_t f = s.ReadU8();
  Rect zoom;
  zoom.a.x = s.ReadI16();
  zoom.a.y = s.ReadI16();
  zoom.b.x = s.ReadI16();
  zoom.b.y = s.ReadI16();
  const std::int16_t n = s.ReadI16();
  const std::int16_t pal = s.ReadI16();
  const std::uint16_t frameIndex = s.ReadU16();
  std::string t = s.ReadString();
  // One check covers all the reads above; no value is used before it.
  if (s.Status != stOk) return false;
  if (pal < wpBlueWindow || pal > wpGrayWindow) return false;
  if (!CoordInRange(zoom.a.x) || !CoordInRange(zoom.a.y) || !CoordInRange(zoom.b.x) ||
      !CoordInRange(zoom.b.y) || zoom.b.x < zoom.a.x || zoom.b.y < zoom.a.y)
    return false;
  Frame* fr = nullptr;
  if (frameIndex > 0) {
    // The index counts from 1: with three subviews, 3 names the last one, element 2, and 4 is
    // refused.
    if (frameIndex > Subviews().size()) return false;
    fr = dynamic_cast<Frame*>(Subviews()[frameIndex - 1u]);
    if (!fr) return false;
    // The loaded frame must be told which window it serves.
    fr->SetHost(this);
  }
  flags = f;
  zoomRect = zoom;
  number = n;
  palette = pal;
  frame = fr;
  title = std::move(t);
  return true;
}

}  // namespace tv
