/*
 * Draws a window's border and turns mouse presses on it into queued commands or drags. GetLayout
 * works out the icon columns afresh from the host's flags, the frame's width and its active and
 * dragging states; Draw and HandleEvent both ask it, so there is no stored position to keep in
 * step. Title, number and flags are likewise read from the host at each use. Without a host, Draw
 * leaves just the border and HandleEvent stops after the base class.
 */
#include "tv/Frame.h"

#include <string>

#include "text/Utf8Cluster.h"

namespace tv {

namespace {

// CP437 box drawing: corners top-left, top-right, bottom-left, bottom-right, horizontal,
// vertical.
struct BoxChars {
  std::uint8_t tl, tr, bl, br, h, v;
};
constexpr BoxChars DoubleBox{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr BoxChars SingleBox{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};

constexpr std::uint8_t CloseGlyph = 0xFE;   // ■
constexpr std::uint8_t ZoomGlyph = 0x18;    // ↑
constexpr std::uint8_t UnzoomGlyph = 0x12;  // ↕

}  // namespace

Frame::Frame(const Rect& bounds, FrameHost* host) : View(bounds), host_(host) {
  // The lower right corner follows the owner's, so the frame keeps enclosing a window that is
  // resized.
  growMode = gfGrowHiX | gfGrowHiY;
}

Frame::Layout Frame::GetLayout() const {
  Layout l;
  if (!host_ || size.x <= 0 || size.y <= 0) return l;
  const int width = size.x;
  const std::uint8_t flags = host_->FrameFlags();
  // The icons show on the active window only, and not while it is dragged.
  if ((State() & sfActive) && !(State() & sfDragging)) {
    // The minimum widths keep the icons apart: at width 14 the close icon takes columns 2 to 4,
    // the number column 7 and the zoom icon columns 9 to 11.
    if ((flags & wfClose) && width >= 8) l.closeAt = 2;
    if ((flags & wfZoom) && width >= 14) l.zoomAt = width - 5;
    if ((flags & wfGrow) && width >= 3) l.growAt = width - 2;
  }
  const std::int16_t number = host_->FrameNumber();
  if (number != wnNoNumber && number < 10) {
    // The digit stands two columns left of a zoom icon that is shown, otherwise near the right
    // corner.
    const int at = width - (l.zoomAt >= 0 ? 7 : 3);
    if (at > 1) l.numberAt = at;
  }
  return l;
}

void Frame::Draw() {
  FrameHost* w = host_;
  const bool active = (State() & sfActive) != 0;
  const bool dragging = (State() & sfDragging) != 0;
  const BoxChars& box = (active && !dragging) ? DoubleBox : SingleBox;
  // The colours follow the active state alone, so a dragged active window keeps its active colours
  // though its lines turn single.
  const std::uint8_t frameAttr = MapColor(active ? 3 : 1);
  const std::uint8_t titleAttr = MapColor(active ? 4 : 2);
  const std::uint8_t iconAttr = MapColor(5);
  const int width = size.x;
  if (width <= 0 || size.y <= 0) return;
  const Layout layout = GetLayout();

  for (int y = 0; y < size.y; ++y) {
    DrawBuffer b;
    const bool top = y == 0;
    const bool bottom = y == size.y - 1;
    b.MoveChar(0, (top || bottom) ? box.h : ' ', frameAttr, width);
    b.PutChar(0, top ? box.tl : bottom ? box.bl : box.v);
    b.PutChar(width - 1, top ? box.tr : bottom ? box.br : box.v);

    if (top && w) {
      const std::uint8_t flags = w->FrameFlags();
      // The room depends on the flags, not on the layout, so the title does not shift when the
      // icons vanish with the active state.
      const std::int16_t number = w->FrameNumber();
      // Room for the title between the icons (and the number) on either side.
      const int reserve = (flags & (wfClose | wfZoom)) ? 6 : 1;
      // The last 2 is for the blanks around the title. Width 40 with icons and a number leaves 40
      // - 12 - 2 - 2 = 24 columns.
      int room = width - 2 * reserve - 2;
      if (number != wnNoNumber && number < 10) room -= 2;
      if (room > 0) {
        std::string_view t = w->GetTitle(room);
        if (!t.empty()) {
          std::string text = " " + std::string(t) + " ";
          if (w->TitleIsUtf8()) {
            // Centring needs display columns here, as a UTF-8 title can have more bytes than
            // columns.
            const int columns = text::Utf8Width(text);
            b.MoveUtf8((width - columns) / 2, text, 0, columns, titleAttr);
          } else {
            const int at = (width - static_cast<int>(text.size())) / 2;
            b.MoveStr(at, text, titleAttr);
          }
        }
      }
      if (layout.numberAt >= 0) b.PutChar(layout.numberAt, static_cast<std::uint8_t>('0' + number));
      if (layout.closeAt >= 0) {
        b.MoveChar(layout.closeAt, '[', iconAttr, 1);
        b.MoveChar(layout.closeAt + 1, CloseGlyph, iconAttr, 1);
        b.MoveChar(layout.closeAt + 2, ']', iconAttr, 1);
      }
      if (layout.zoomAt >= 0) {
        b.MoveChar(layout.zoomAt, '[', iconAttr, 1);
        b.MoveChar(layout.zoomAt + 1, w->IsZoomed() ? UnzoomGlyph : ZoomGlyph, iconAttr, 1);
        b.MoveChar(layout.zoomAt + 2, ']', iconAttr, 1);
      }
    }
    if (bottom && layout.growAt >= 0) {
      b.MoveChar(layout.growAt, SingleBox.h, iconAttr, 1);
      b.MoveChar(layout.growAt + 1, SingleBox.br, iconAttr, 1);
    }
    WriteLine(0, y, width, 1, b);
  }
}

void Frame::HandleEvent(Event& event) {
  View::HandleEvent(event);
  FrameHost* w = host_;
  if (!w || event.what != evMouseDown) return;
  const std::uint8_t flags = w->FrameFlags();
  const Point m = MakeLocal(event.mouse.where);
  const Layout layout = GetLayout();
  auto onIcon = [](int at, Point p) { return at >= 0 && p.y == 0 && p.x >= at && p.x <= at + 2; };
  auto send = [&](std::uint16_t command) { PutEvent(MakeEvent(evCommand, command, Owner())); };
  if (m.y == 0) {
    if (onIcon(layout.closeAt, m)) {
      // The close icon acts when the button is released over it.
      while (MouseEvent(event, evMouseMove | evMouseAuto)) {
      }
      // The loop has left the last mouse event in Event, so this tests where the button was
      // released, not where it was pressed.
      if (onIcon(layout.closeAt, MakeLocal(event.mouse.where))) send(cmClose);
      ClearEvent(event);
    } else if (onIcon(layout.zoomAt, m) ||
               ((flags & wfZoom) && (State() & sfActive) && event.mouse.doubleClick)) {
      send(cmZoom);
      ClearEvent(event);
    } else if (flags & wfMove) {
      w->DragFrame(event, dmDragMove);
      ClearEvent(event);
    }
  } else if (layout.growAt >= 0 && m.x >= layout.growAt && m.y == size.y - 1) {
    w->DragFrame(event, dmDragGrow);
    ClearEvent(event);
  }
}

void Frame::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  // Line style, colours and icons all depend on these two states.
  if (flag & (sfActive | sfDragging)) DrawView();
}

Palette Frame::GetPalette() const {
  return FramePalette();
}

}  // namespace tv
