#pragma once
// A button: a title on a face with a shadow. Pressing it (a click released on it, Space while
// it has the focus, Alt and its hot-key letter, the plain letter when the focused control does
// not take it, or Enter while it is the default button) sends its command, or broadcasts it
// to the owner with bfBroadcast. A button whose command is disabled is greyed and cannot be
// pressed.
//
// The default role follows the focus: a focused button is the default one; when the focus
// leaves the buttons, the button made with bfDefault takes the role back.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tv/View.h"

namespace tv {

// Button flags.
enum : std::uint8_t {
  bfNormal = 0x00,
  bfDefault = 0x01,    // the default button of its dialog
  bfLeftJust = 0x02,   // the title starts at the left instead of being centred
  bfBroadcast = 0x04,  // the command is broadcast to the owner instead of sent as a command
  bfGrabFocus = 0x08,  // a click also takes the focus
};

// Broadcasts by which a focused button takes the default role and gives it back.
enum : std::uint16_t {
  cmGrabDefault = 61,
  cmReleaseDefault = 62,
};

class Button : public View {
 public:
  Button(const Rect& bounds, std::string_view aTitle, std::uint16_t aCommand, std::uint8_t aFlags);

  // Streams (ButtonStream.cpp): the view's fields, then the title (counted string), command
  // (16-bit), flags and the default marker (8-bit each).
  [[nodiscard]] static std::unique_ptr<Button> Load(Stream& s);
  void Store(Stream& s) const;

  void Draw() override;
  void HandleEvent(Event& event) override;
  void SetState(std::uint16_t flag, bool enable) override;
  [[nodiscard]] Palette GetPalette() const override;

  // Sends the command (see above).
  virtual void Press();
  // Takes (Enable) or gives back the default role; a bfDefault button keeps it.
  void MakeDefault(bool enable);

  std::string title;
  std::uint16_t command;
  std::uint8_t flags;
  bool amDefault;

 private:
  // Disables or enables the button as its command is in the command set.
  void FollowCommand();
  void DrawState(bool down);
  [[nodiscard]] bool InFace(Point where) const;
  bool down_ = false;
};

}  // namespace tv
