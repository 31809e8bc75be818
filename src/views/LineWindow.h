#pragma once
// A window that shows text lines: a tileable window without a number whose inside is a line
// view (its Interior) with the window's standard scroll bars on the frame, both taking the
// keyboard. The interior follows the window when it is resized.
#include <memory>
#include <string_view>

#include "tv/Window.h"
#include "views/LineView.h"

namespace views {

class LineWindow : public tv::Window {
 public:
  // The window, titled with the first 80 characters of ATitle, showing Lines (or nothing).
  [[nodiscard]] static std::unique_ptr<LineWindow> Init(
      const tv::Rect& bounds, std::string_view aTitle,
      containers::LargeStringCollection* lines = nullptr);

  // Makes the interior view for the window's inside.
  [[nodiscard]] virtual std::unique_ptr<LineView> CreateInterior(const tv::Rect& bounds,
                                                                 tv::ScrollBar* hScrollBar,
                                                                 tv::ScrollBar* vScrollBar);

  [[nodiscard]] LineView* Interior() const { return interior_; }

 protected:
  // Utf8Title: the title is UTF-8 text, cut to its first 80 characters.
  LineWindow(const tv::Rect& bounds, std::string_view aTitle, bool utf8Title = false);
  // Makes the scroll bars and the interior (CreateInterior) and inserts them; false when no
  // interior was made. Called once the window is made, so that CreateInterior of the class
  // that is being made is the one called.
  [[nodiscard]] bool Build();

 private:
  LineView* interior_ = nullptr;
};

}  // namespace views
