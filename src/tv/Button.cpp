#include "tv/Button.h"

#include "tv/Group.h"
#include "tv/Menu.h"

namespace tv {

namespace {

// Button palette: entries of the dialog palette.
constexpr char ButtonPalette[] = "\x0A\x0B\x0C\x0D\x0E\x0F";
enum : std::uint8_t {
  cNormal = 1,
  cDefault = 2,
  cSelected = 3,
  cDisabled = 4,
  cShortcut = 5,
  cShadow = 6,
};

// Half and full blocks of code page 437 that draw the shadow.
constexpr std::uint8_t LowerHalf = 0xDC, Full = 0xDB, UpperHalf = 0xDF;

}  // namespace

Button::Button(const Rect& bounds, std::string_view aTitle, std::uint16_t aCommand,
               std::uint8_t aFlags)
    : View(bounds),
      title(aTitle),
      command(aCommand),
      flags(aFlags),
      amDefault((aFlags & bfDefault) != 0) {
  SetOptions(ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess, true);
  eventMask |= evBroadcast;
}

Palette Button::GetPalette() const {
  return {ButtonPalette, sizeof(ButtonPalette) - 1};
}

void Button::Draw() {
  DrawState(down_);
}

// The face covers all but the last column and the last row; the shadow fills those. A button
// held down shows its face one cell to the right, without the shadow.
void Button::DrawState(bool down) {
  std::uint8_t faceColor = cNormal;
  if (State() & sfDisabled)
    faceColor = cDisabled;
  else if (State() & sfFocused)
    faceColor = cSelected;
  else if (amDefault)
    faceColor = cDefault;
  std::uint16_t face = GetColor(static_cast<std::uint16_t>((cShortcut << 8) | faceColor));
  if (State() & sfDisabled) face = static_cast<std::uint16_t>((face & 0xFF) | ((face & 0xFF) << 8));
  auto faceAttr = static_cast<std::uint8_t>(face);
  auto shadow = static_cast<std::uint8_t>(GetColor(cShadow));

  int w = size.x, h = size.y;
  // A button of one row has no room for a shadow: its face is all of it.
  bool shadowed = h > 1 && w > 1;
  int faceWidth = shadowed ? w - 1 : w;
  int faceRows = shadowed ? h - 1 : h;
  int titleRow = (faceRows - 1) / 2;
  int shift = down && shadowed ? 1 : 0;
  DrawBuffer b;
  for (int y = 0; y < faceRows; ++y) {
    b.MoveChar(0, ' ', shadow, w);
    b.MoveChar(shift, ' ', faceAttr, faceWidth);
    if (y == titleRow) {
      int l = CStrLen(title);
      int x = (flags & bfLeftJust) ? 1 : (faceWidth - l) / 2;
      if (x < 0) x = 0;
      b.MoveCStr(shift + x, title, face);
    }
    if (shadowed && !down) b.MoveChar(w - 1, y == 0 ? LowerHalf : Full, shadow, 1);
    WriteLine(0, y, w, 1, b);
  }
  if (shadowed) {
    b.MoveChar(0, down ? ' ' : UpperHalf, shadow, w);
    b.PutChar(0, ' ');
    WriteLine(0, h - 1, w, 1, b);
  }
}

bool Button::InFace(Point where) const {
  if (!MouseInView(where)) return false;
  if (size.x <= 1 || size.y <= 1) return true;  // no shadow
  Point p = MakeLocal(where);
  return p.x < size.x - 1 && p.y < size.y - 1;
}

void Button::HandleEvent(Event& event) {
  if (event.what == evMouseDown && !InFace(event.mouse.where)) return;
  View::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      if (State() & sfDisabled) break;
      // The button shows pressed while the pointer stays on it; releasing it there presses.
      do {
        bool inside = InFace(event.mouse.where);
        if (inside != down_) {
          down_ = inside;
          DrawView();
        }
      } while (MouseEvent(event, evMouseMove));
      if (down_) {
        down_ = false;
        DrawView();
        Press();
      }
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      const bool plain = Owner() && Owner()->phase == Group::Phase::PostProcess;
      const bool hot = PressesHotKey(HotKey(title), event.keyDown, plain);
      const bool space = (State() & sfFocused) && event.keyDown.charCode() == ' ';
      if (hot || space) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.message.command) {
        case cmDefault:
          if (amDefault && !(State() & sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if (flags & bfDefault) {
            amDefault = event.message.command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          FollowCommand();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void Button::FollowCommand() {
  const bool disabled = !CommandEnabled(command);
  if (disabled == GetState(sfDisabled)) return;
  SetState(sfDisabled, disabled);
  DrawView();
}

void Button::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  // The command set belongs to the tree's root, which a button only has once it shows.
  if ((flag & sfExposed) && enable) FollowCommand();
  if (flag & (sfSelected | sfActive)) DrawView();
  if (flag & sfFocused) MakeDefault(enable);
}

void Button::MakeDefault(bool enable) {
  if (flags & bfDefault) return;
  if (Owner()) Message(Owner(), evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  amDefault = enable;
  DrawView();
}

void Button::Press() {
  Message(Owner(), evBroadcast, cmRecordHistory);
  if (flags & bfBroadcast) {
    Message(Owner(), evBroadcast, command, this);
  } else {
    PutEvent(MakeEvent(evCommand, command, this));
  }
}

}  // namespace tv
