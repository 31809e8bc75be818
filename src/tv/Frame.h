#pragma once
// The frame of a window: its border, title, close icon "[■]" at the left of the top row, zoom
// icon "[↑]" (or "[↕]" while zoomed) at the right, the window number and, on an active window
// that can grow, the resize corner at the bottom right. Double lines while the window is active,
// single lines otherwise and while it is dragged.
//
// Mouse: a click on the close icon (released on it) sends cmClose to the window, a click on the
// zoom icon or a double click on the top row sends cmZoom, dragging the top row moves the window
// and dragging the resize corner resizes it (as the window's flags allow).
#include "tv/View.h"

namespace tv {

class Window;

class Frame : public View {
 public:
  explicit Frame(const Rect& bounds);

  void Draw() override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  [[nodiscard]] Palette GetPalette() const override;

 private:
  [[nodiscard]] Window* OwnerWindow() const;
  void DragWindow(Event& event, std::uint8_t mode);
};

}  // namespace tv
