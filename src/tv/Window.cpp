/*
 * Gives a framed group its window behaviour: events that its subviews leave unused become closing,
 * zooming, dragging, focus moves or selection. Size decisions go through SizeLimits, which
 * supplies the limits for dragging and the size that counts as zoomed. The flags decide both which
 * commands HandleEvent obeys and which ones SetState enables while the window is selected.
 */
#include "tv/Window.h"

#include "text/Utf8Cluster.h"

namespace tv {

// Insert takes ownership of the frame, so the frame member is only a borrowed pointer. The frame
// gets this window as its host and asks it for title, flags and number.
Window::Window(const Rect& bounds, std::string_view aTitle, std::int16_t aNumber)
    : Group(bounds), zoomRect(GetBounds()), number(aNumber), title(aTitle.substr(0, 255)) {
  SetState(sfShadow, true);
  SetOptions(ofSelectable | ofTopSelect, true);
  growMode = gfGrowAll | gfGrowRel;
  frame = Insert(std::make_unique<Frame>(GetExtent(), this));
}

void Window::Close() {
  if (!Valid(cmClose)) return;
  if (GetState(sfModal)) {
    EndModal(cmCancel);
  } else if (Owner()) {
    // The frame is a subview and goes with the window, so the pointer is dropped first. After
    // Destroy no member may be touched.
    frame = nullptr;
    Destroy(this);
  } else {
    Hide();
  }
}

void Window::Zoom() {
  Point minSize, maxSize;
  SizeLimits(minSize, maxSize);
  // Only the size is compared. A 40x12 window with a limit of 80x23 saves its bounds and fills
  // (0,0)-(80,23); the next call finds the sizes equal and returns to the saved bounds.
  if (size != maxSize) {
    zoomRect = GetBounds();
    Locate(Rect(0, 0, maxSize.x, maxSize.y));
  } else {
    Locate(zoomRect);
  }
}

void Window::DragFrame(Event& event, std::uint8_t mode) {
  if (!Owner()) return;
  Point minSize, maxSize;
  SizeLimits(minSize, maxSize);
  DragView(event, static_cast<std::uint8_t>(dragMode | mode), Owner()->GetExtent(), minSize,
           maxSize);
}

ScrollBar* Window::StandardScrollBar(std::uint16_t options) {
  // For a 40x12 window the vertical bar is (39,1)-(40,11) and the horizontal one (2,11)-(38,12).
  const Rect r = (options & sbVertical) ? Rect(size.x - 1, 1, size.x, size.y - 1)
                                        : Rect(2, size.y - 1, size.x - 2, size.y);
  auto bar = std::make_unique<ScrollBar>(r);
  if (options & sbHandleKeyboard) bar->SetOptions(ofPostProcess, true);
  return Insert(std::move(bar));
}

bool Window::IsZoomed() {
  Point minSize, maxSize;
  SizeLimits(minSize, maxSize);
  return size == maxSize;
}

std::string_view Window::GetTitle(int maxSize) const {
  // A negative width would turn into a huge size in the cast below and return the whole title.
  if (maxSize <= 0) return {};
  if (titleUtf8) return std::string_view(title).substr(0, text::Utf8ColumnPrefix(title, maxSize));
  return std::string_view(title).substr(0, static_cast<std::size_t>(maxSize));
}

void Window::HandleEvent(Event& event) {
  // Subviews go first; the window sees only what they leave.
  Group::HandleEvent(event);
  if (event.what == evCommand) {
    const bool forMe = !event.message.infoPtr || event.message.infoPtr == this;
    switch (event.message.command) {
      case cmResize:
        if ((flags & (wfMove | wfGrow)) && Owner() && forMe) {
          Point minSize, maxSize;
          SizeLimits(minSize, maxSize);
          DragView(event, static_cast<std::uint8_t>(dragMode | (flags & (wfMove | wfGrow))),
                   Owner()->GetExtent(), minSize, maxSize);
          ClearEvent(event);
        }
        break;
      case cmClose:
        if ((flags & wfClose) && forMe) {
          // Cleared before Close, since the window may be gone afterwards.
          ClearEvent(event);
          if (State() & sfModal) {
            PutEvent(MakeEvent(evCommand, cmCancel));
          } else {
            Close();  // may destroy this window: nothing below may touch it
          }
          return;
        }
        break;
      case cmZoom:
        if ((flags & wfZoom) && forMe) {
          Zoom();
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbTab) {
      FocusNext(false);
      ClearEvent(event);
    } else if (event.keyDown.keyCode == kbShiftTab) {
      FocusNext(true);
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
             event.message.infoLong == number && number != wnNoNumber &&
             (Options() & ofSelectable)) {
    // The wnNoNumber test keeps unnumbered windows from answering a broadcast that carries that
    // value.
    Select();
    ClearEvent(event);
  }
}

void Window::SetState(std::uint16_t flag, bool enable) {
  Group::SetState(flag, enable);
  if (flag & sfSelected) {
    // This calls the same method again, but without sfSelected, so it goes no deeper.
    SetState(sfActive, enable);
    // Worked out afresh from the flags at each change of selection, so flags should be settled
    // before the window is selected.
    CommandSet commands{cmNext, cmPrev};
    if (flags & (wfGrow | wfMove)) commands.Enable(cmResize);
    if (flags & wfClose) commands.Enable(cmClose);
    if (flags & wfZoom) commands.Enable(cmZoom);
    if (enable)
      EnableCommands(commands);
    else
      DisableCommands(commands);
  }
}

void Window::SizeLimits(Point& min, Point& max) {
  Group::SizeLimits(min, max);
  min = MinWinSize;
}

Palette Window::GetPalette() const {
  return WindowPalette(palette);
}

}  // namespace tv
