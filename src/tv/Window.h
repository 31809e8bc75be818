#pragma once
// A window: a group with a frame (title, close and zoom icons), a shadow, a number for Alt+1 to
// Alt+9, and a zoom rectangle. Windows are selectable and come to the front when selected; they
// follow the desktop proportionally when the screen changes size.
//
// While a window is selected it enables the window commands its flags allow (cmNext and cmPrev
// always, cmResize with wfMove or wfGrow, cmClose with wfClose, cmZoom with wfZoom) and disables
// them when it loses the selection; so they are disabled when no window is left.
//
// Commands it handles (when addressed to it, or with no infoPtr): cmClose closes it (a modal
// window ends its loop with cmCancel instead), cmZoom zooms, cmResize starts moving and resizing
// by keyboard (arrows move, Shift+arrows resize, Enter keeps, Esc restores). Tab and Shift+Tab
// move the focus among its subviews.
#include <cstdint>
#include <string>
#include <string_view>

#include "tv/Frame.h"
#include "tv/Group.h"
#include "tv/ScrollBar.h"

namespace tv {

// Window palettes (Window::palette).
enum : std::int16_t {
  wpBlueWindow = 0,
  wpCyanWindow = 1,
  wpGrayWindow = 2,
};

// Dialog palettes, for dialogs (which keep their choice in Window::palette too).
enum : std::int16_t {
  dpBlueDialog = 0,
  dpCyanDialog = 1,
  dpGrayDialog = 2,
};

// The smallest size of a window.
inline constexpr Point MinWinSize{16, 6};

class Window : public Group, public FrameHost {
 public:
  // A window with a frame, titled Title (cut to 255 characters), numbered Number (1 to 9 can be
  // selected with Alt+digit, wnNoNumber for none); all four flags, blue palette, shadow.
  Window(const Rect& bounds, std::string_view aTitle, std::int16_t aNumber);

  // Closes the window when Valid(cmClose) agrees: it is removed and destroyed (a window with
  // no owner is only hidden). Nothing may use the window afterwards. A window being run
  // modally is not destroyed: its run ends with cmCancel and whoever runs it keeps it.
  virtual void Close();
  // Toggles between the largest size (the owner's extent) and the zoom rectangle.
  virtual void Zoom();
  // The title shown in the frame, cut to at most MaxSize characters (or, when TitleUtf8, to
  // the characters that fit in MaxSize columns).
  [[nodiscard]] std::string_view GetTitle(int maxSize) const override;
  [[nodiscard]] bool TitleIsUtf8() const override { return titleUtf8; }
  [[nodiscard]] bool IsZoomed() override;
  // Makes a scroll bar on the frame and inserts it: with sbVertical down the right edge, else
  // along the bottom edge, clear of the corners. With sbHandleKeyboard it takes the window's
  // keys (it post-processes them).
  ScrollBar* StandardScrollBar(std::uint16_t options);

  // FrameHost.
  [[nodiscard]] std::uint8_t FrameFlags() const override { return flags; }
  [[nodiscard]] std::int16_t FrameNumber() const override { return number; }
  void DragFrame(Event& event, std::uint8_t mode) override;

  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  void SizeLimits(Point& min, Point& max) override;
  [[nodiscard]] Palette GetPalette() const override;

  // Streams (WindowStream.cpp): the group's fields, then flags (8-bit), the zoom rectangle
  // (four 16-bit numbers), number, palette, the 1-based index of the frame subview (16-bit
  // each, 0 for no frame) and the title (counted string). LoadFields replaces the frame the
  // constructor made with the stored one; it fails on an unknown palette, a zoom rectangle
  // out of range and a frame index that does not name a frame.
  void Store(Stream& s) const;
  [[nodiscard]] bool LoadFields(Stream& s);

  std::uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  Rect zoomRect;
  std::int16_t number;
  std::int16_t palette = wpBlueWindow;
  Frame* frame = nullptr;
  std::string title;
  bool titleUtf8 = false;  // the title is UTF-8 text; not stored
};

}  // namespace tv
