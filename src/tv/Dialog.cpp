/*
 * Adds dialog keys, closing commands and centring to a window. Esc and Enter are not acted on
 * directly but queued as new events, so a cancel comes back through HandleEvent as a command and
 * ends the modal run there.
 */
#include "tv/Dialog.h"

#include <algorithm>

namespace tv {

Dialog::Dialog(const Rect& bounds, std::string_view aTitle) : Window(bounds, aTitle, wnNoNumber) {
  flags = wfMove | wfClose;
  palette = dpGrayDialog;
  growMode = 0;
  eventMask |= evBroadcast;
}

Palette Dialog::GetPalette() const {
  return DialogPalette(palette);
}

void Dialog::HandleEvent(Event& event) {
  // The window goes first, so a key that a control has used and cleared no longer arrives here as
  // a key event.
  Window::HandleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (event.keyDown.keyCode == kbEsc) {
        PutEvent(MakeEvent(evCommand, cmCancel));
        ClearEvent(event);
      } else if (event.keyDown.keyCode == kbEnter) {
        PutEvent(MakeEvent(evBroadcast, cmDefault));
        ClearEvent(event);
      }
      break;
    case evCommand:
      switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          if (State() & sfModal) {
            EndModal(event.message.command);
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool Dialog::Valid(std::uint16_t command) {
  if (command == cmCancel) return true;
  return Window::Valid(command);
}

void Dialog::CalcBounds(Rect& bounds, Point delta) {
  // Delta is ignored, which keeps the size: a width of 40 in an owner 80 wide starts at column 20.
  bounds = GetBounds();
  if (!Owner()) return;
  int w = bounds.Width(), h = bounds.Height();
  if (Options() & ofCenterX) bounds.a.x = std::max((Owner()->size.x - w) / 2, 0);
  if (Options() & ofCenterY) bounds.a.y = std::max((Owner()->size.y - h) / 2, 0);
  bounds.b = {bounds.a.x + w, bounds.a.y + h};
}

}  // namespace tv
