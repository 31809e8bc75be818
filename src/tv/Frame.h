#pragma once
// The frame of a window: its border, title, close icon "[■]" at the left of the top row, zoom
// icon "[↑]" (or "[↕]" while zoomed) at the right, the window number and, on an active window
// that can grow, the resize corner at the bottom right. Double lines while the window is active,
// single lines otherwise and while it is dragged.
//
// Mouse: a click on the close icon (released on it) sends cmClose to the window, a click on the
// zoom icon or a double click on the top row sends cmZoom, dragging the top row moves the window
// and dragging the resize corner resizes it (as the window's flags allow).
//
// The frame learns all it shows and does from its host (FrameHost), which the window that
// makes it gives it; a frame without a host is a plain border.
#include <cstdint>
#include <memory>
#include <string_view>

#include "tv/View.h"

namespace tv {

// Window flags (Window::flags): what the frame offers and the window allows.
enum : std::uint8_t {
  wfMove = 0x01,
  wfGrow = 0x02,
  wfClose = 0x04,
  wfZoom = 0x08,
};

// A window without a number.
inline constexpr std::int16_t wnNoNumber = 0;

// What a frame needs from the window it frames.
class FrameHost {
 public:
  FrameHost(const FrameHost&) = delete;
  FrameHost& operator=(const FrameHost&) = delete;

  // The wf flags.
  [[nodiscard]] virtual std::uint8_t FrameFlags() const = 0;
  // 1 to 9 are shown; wnNoNumber for none.
  [[nodiscard]] virtual std::int16_t FrameNumber() const = 0;
  // The title, cut to at most MaxSize characters (columns, for a UTF-8 title).
  [[nodiscard]] virtual std::string_view GetTitle(int maxSize) const = 0;
  // Whether the title is UTF-8 text rather than code page 437.
  [[nodiscard]] virtual bool TitleIsUtf8() const { return false; }
  [[nodiscard]] virtual bool IsZoomed() = 0;
  // Moves (dmDragMove) or resizes (dmDragGrow) the window by the mouse from Event, a press.
  virtual void DragFrame(Event& event, std::uint8_t mode) = 0;

 protected:
  FrameHost() = default;
  ~FrameHost() = default;
};

class Frame : public View {
 public:
  // Where the frame's icons are, in columns of the top row (the resize corner: of the bottom
  // row); -1 for one not shown. Drawing and the mouse both follow it, so an icon that does not
  // fit is neither shown nor clicked.
  struct Layout {
    int closeAt = -1;   // the '[' of "[■]"
    int zoomAt = -1;    // the '[' of "[↑]"
    int numberAt = -1;  // the window number's digit
    int growAt = -1;    // the first of the two cells of the resize corner
  };

  // Host (not owned) is the window the frame belongs to; it outlives the frame.
  explicit Frame(const Rect& bounds, FrameHost* host = nullptr);

  // The icons as the frame shows them now (they show only while the window is active).
  [[nodiscard]] Layout GetLayout() const;

  // Streams (FrameStream.cpp): a frame stores the view's fields only. A loaded frame has no
  // host until its window gives it one.
  [[nodiscard]] static std::unique_ptr<Frame> Load(Stream& s);
  void Store(Stream& s) const;
  void SetHost(FrameHost* host) { host_ = host; }

  void Draw() override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  [[nodiscard]] Palette GetPalette() const override;

 private:
  FrameHost* host_;
};

}  // namespace tv
