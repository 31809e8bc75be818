#pragma once
// A dialog: a window in the gray dialog palette that is meant to be run modally (ExecView).
// Esc ends it with cmCancel, Enter presses the default button (the broadcast cmDefault),
// the buttons' commands cmOK, cmCancel, cmYes and cmNo end it with that command, and the
// close icon cancels it. Tab and Shift+Tab move the focus among its controls.
//
// Its data record (SetData before, GetData after a run) is the records of its controls one
// after another in the order they were inserted; labels, texts and buttons hold none.
//
// A dialog keeps its size when the screen changes size; with ofCenterX or ofCenterY it is
// centred again, and its owner keeps it on the screen.
#include <memory>
#include <string_view>

#include "tv/Window.h"

namespace tv {

class Dialog : public Window {
 public:
  // A dialog titled Title, movable and closable, not numbered, without zoom or resize.
  Dialog(const Rect& bounds, std::string_view aTitle);

  // Streams (DialogStream.cpp): a dialog stores the window's fields.
  [[nodiscard]] static std::unique_ptr<Dialog> Load(Stream& s);
  void Store(Stream& s) const;

  void HandleEvent(Event& event) override;
  // Cancelling is always allowed; every other end asks the controls.
  [[nodiscard]] bool Valid(std::uint16_t command) override;
  void CalcBounds(Rect& bounds, Point delta) override;
  [[nodiscard]] Palette GetPalette() const override;
};

}  // namespace tv
