#include "tv/Label.h"

#include "tv/Group.h"
#include "tv/Menu.h"

namespace tv {

namespace {

// Label palette: entries of the dialog palette.
constexpr char LabelPalette[] = "\x07\x08\x09\x09";
enum : std::uint8_t {
  cNormal = 1,
  cLight = 2,
  cShortcut = 3,
  cLightShortcut = 4,
};

}  // namespace

Label::Label(const Rect& bounds, std::string_view aText, View* link)
    : StaticText(bounds, aText), link_(link) {
  SetOptions(ofPreProcess | ofPostProcess, true);
  eventMask |= evBroadcast;
}

Palette Label::GetPalette() const {
  return {LabelPalette, sizeof(LabelPalette) - 1};
}

View* Label::Link() const {
  // Only pointers are compared here, so a link destroyed before the label is never touched.
  if (!link_ || !Owner() || Owner()->IndexOf(link_) < 0) return nullptr;
  return link_;
}

bool Label::Light() const {
  View* link = Link();
  return link && link->GetState(sfFocused);
}

// The text starts one cell in, so that it reads apart from whatever is on its left.
void Label::Draw() {
  const bool light = Light();
  std::uint16_t color = GetColor(light ? static_cast<std::uint16_t>((cLightShortcut << 8) | cLight)
                                       : static_cast<std::uint16_t>((cShortcut << 8) | cNormal));
  DrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(color), size.x);
  b.MoveCStr(1, GetText(), color);
  WriteLine(0, 0, size.x, 1, b);
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(color), size.x);
  if (size.y > 1) WriteLine(0, 1, size.x, size.y - 1, b);
}

bool Label::FocusLink() {
  View* link = Link();
  if (!link || !(link->Options() & ofSelectable) || link->GetState(sfDisabled)) return false;
  link->Focus();
  return true;
}

void Label::HandleEvent(Event& event) {
  StaticText::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      FocusLink();
      ClearEvent(event);
      break;
    case evKeyDown: {
      const bool plain = Owner() && Owner()->phase == Group::Phase::PostProcess;
      if (PressesHotKey(HotKey(GetText()), event.keyDown, plain) && FocusLink()) ClearEvent(event);
      break;
    }
    case evBroadcast:
      if ((event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus) &&
          event.message.infoPtr == link_)
        DrawView();
      break;
    default:
      break;
  }
}

}  // namespace tv
