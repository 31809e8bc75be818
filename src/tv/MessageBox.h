#pragma once
// Message boxes: a small modal dialog with a text and a row of buttons, run in front of the
// views of the group it is given (a program's desktop, as its dialogs are), that gives back
// the command of the button used (cmCancel for Esc, the close icon, or when the group belongs
// to no view tree). The group's current view, the selection inside it and the command set are
// as they were once the box has gone.
//
// Options combine one kind, which gives the title, and the buttons:
//   MessageBox(*desktop, "\x03" "Out of memory.\r\x03Try closing some windows.",
//              mfInformation | mfOKButton);
// The text is laid out as a static text (CR breaks a line, a leading character 3 centres it).
// The first button is the default one.
#include <cstdint>
#include <string_view>

#include "terminal/Rect.h"
#include "tv/Group.h"

#include "tv/Layers.h"

namespace tv {

enum : std::uint16_t {
  // Kinds: the title of the box.
  mfWarning = 0x0000,       // "Warning"
  mfError = 0x0001,         // "Error"
  mfInformation = 0x0002,   // "Information"
  mfConfirmation = 0x0003,  // "Confirm"
  // Buttons, shown in this order: "~Y~es", "~N~o", "O~K~", "Cancel".
  mfYesButton = 0x0100,
  mfNoButton = 0x0200,
  mfOKButton = 0x0400,
  mfCancelButton = 0x0800,
  mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
  mfOKCancel = mfOKButton | mfCancelButton,
  // The text is UTF-8 rather than code page 437.
  mfUtf8Text = 0x1000,
};

// The size of a box of the default bounds, which is centred in its group.
inline constexpr Point MessageBoxSize{40, 9};

// A box of the default size centred in Owner (it stays centred when Owner changes size).
std::uint16_t MessageBox(Group& owner, std::string_view text, std::uint16_t options);
// A box with Bounds in Owner's coordinates.
std::uint16_t MessageBoxRect(Group& owner, const Rect& bounds, std::string_view text,
                             std::uint16_t options);

}  // namespace tv
