// Stream loading and storing of a view's own fields.
#include "objects/Stream.h"
#include "tv/View.h"

namespace tv {

namespace {

// Flags that say where a view stands in a live tree; they are not part of what is stored.
constexpr std::uint16_t LiveStateFlags =
    sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed;
// Flags a loaded view may start with.
constexpr std::uint16_t LoadableStateFlags =
    sfVisible | sfCursorVis | sfCursorIns | sfShadow | sfDisabled;

void WritePoint(Stream& s, Point p) {
  s.WriteI16(static_cast<std::int16_t>(p.x));
  s.WriteI16(static_cast<std::int16_t>(p.y));
}

Point ReadPoint(Stream& s) {
  const int x = s.ReadI16();
  const int y = s.ReadI16();
  return {x, y};
}

bool InRange(Point p, int low) {
  return p.x >= low && p.x <= View::MaxStreamCoord && p.y >= low && p.y <= View::MaxStreamCoord;
}

}  // namespace

void View::Store(Stream& s) const {
  WritePoint(s, origin);
  WritePoint(s, size);
  WritePoint(s, cursor);
  s.WriteU8(growMode);
  s.WriteU8(dragMode);
  s.WriteU16(helpCtx);
  s.WriteU16(static_cast<std::uint16_t>(state_ & ~LiveStateFlags));
  s.WriteU16(options_);
  s.WriteU16(eventMask);
}

bool View::LoadFields(Stream& s) {
  if (owner_) return false;
  const Point o = ReadPoint(s);
  const Point sz = ReadPoint(s);
  const Point c = ReadPoint(s);
  const std::uint8_t grow = s.ReadU8();
  const std::uint8_t drag = s.ReadU8();
  const std::uint16_t help = s.ReadU16();
  const std::uint16_t st = s.ReadU16();
  const std::uint16_t opts = s.ReadU16();
  const std::uint16_t mask = s.ReadU16();
  if (s.Status != stOk || !InRange(o, -MaxStreamCoord) || !InRange(sz, 0) ||
      !InRange(c, -MaxStreamCoord))
    return false;
  origin = o;
  size = sz;
  cursor = c;
  growMode = grow;
  dragMode = drag;
  helpCtx = help;
  state_ = st & LoadableStateFlags;
  options_ = opts;
  eventMask = mask;
  return true;
}

}  // namespace tv
