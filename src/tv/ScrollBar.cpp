/*
 * Shows a 32-bit value as a thumb on a track of text cells and turns mouse, wheel and key input
 * into changes of that value. HandleEvent works out the part or target, and the change then goes
 * through SetParams, which clamps, stores, redraws and broadcasts. This keeps min_ <= value_ <=
 * max_ and both steps at least 1. ThumbPos and ValueAt convert between value and track cell, for
 * drawing and dragging.
 */
#include "tv/ScrollBar.h"

#include <algorithm>

#include "tv/Group.h"

namespace tv {

namespace {

// Scroll bar palette: page area, arrows and thumb, entries of the window or dialog palette.
constexpr char ScrollBarPalette[] = "\x04\x05\x05";
enum : std::uint8_t { cPage = 1, cArrows = 2, cThumb = 3 };

// Code page 437 glyphs.
constexpr std::uint8_t UpGlyph = 0x1E, DownGlyph = 0x1F, LeftGlyph = 0x11, RightGlyph = 0x10;
constexpr std::uint8_t PageGlyph = 0xB1, ThumbGlyph = 0xFE;

// Arrow steps one wheel notch moves.
constexpr std::int32_t WheelLines = 3;

// Takes 64 bits so that a sum past the 32-bit range, such as 2147483647 + 1, is cut to hi instead
// of overflowing.
std::int32_t Clamp(std::int64_t v, std::int32_t lo, std::int32_t hi) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, hi));
}

}  // namespace

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds), vertical_(bounds.Width() == 1) {
  eventMask |= evMouseWheel;
  growMode = Vertical() ? static_cast<std::uint8_t>(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                        : static_cast<std::uint8_t>(gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

Palette ScrollBar::GetPalette() const {
  return {ScrollBarPalette, sizeof ScrollBarPalette - 1};
}

int ScrollBar::TrackLength() const {
  return std::max(0, (Vertical() ? size.y : size.x) - 2);
}

// Scales the value to cells 0 to track - 1, rounding to the nearest. On a 10-cell bar with range 0
// to 100, the track is 8 and value 50 gives (50 * 7 + 50) / 100 = cell 4. An empty range returns
// early, as it would divide by zero.
int ScrollBar::ThumbPos() const {
  const int track = TrackLength();
  const std::int64_t range = static_cast<std::int64_t>(max_) - min_;
  if (track <= 1 || range == 0) return 0;
  return static_cast<int>(((static_cast<std::int64_t>(value_) - min_) * (track - 1) + range / 2) /
                          range);
}

// Scales back, again to the nearest: on a track of 8 with range 0 to 100, cell 4 gives (4 * 100 +
// 3) / 7 = 57. Positions off the track are pulled to its ends, so a drag past an arrow gives min_
// or max_.
std::int32_t ScrollBar::ValueAt(int pos) const {
  const int track = TrackLength();
  if (track <= 1) return min_;
  pos = std::clamp(pos, 0, track - 1);
  const std::int64_t range = static_cast<std::int64_t>(max_) - min_;
  return Clamp(min_ + (pos * range + (track - 1) / 2) / (track - 1), min_, max_);
}

int ScrollBar::PartAt(Point where) const {
  if (!GetExtent().Contains(where)) return -1;
  const bool vertical = Vertical();
  const int pos = vertical ? where.y : where.x;
  const int length = vertical ? size.y : size.x;
  // The arrows are tested before the thumb, since on a two-cell bar the thumb's cell would be the
  // end arrow.
  const int thumb = 1 + ThumbPos();
  int part;
  if (pos == 0)
    part = sbLeftArrow;
  else if (pos == length - 1)
    part = sbRightArrow;
  else if (pos == thumb)
    return sbIndicator;
  else
    part = pos < thumb ? sbPageLeft : sbPageRight;
  // The vertical parts are the horizontal ones moved up by four.
  return vertical ? part + sbUpArrow : part;
}

void ScrollBar::Draw() {
  const bool vertical = Vertical();
  const int length = vertical ? size.y : size.x;
  const std::uint8_t page = static_cast<std::uint8_t>(GetColor(cPage));
  const std::uint8_t arrows = static_cast<std::uint8_t>(GetColor(cArrows));
  DrawBuffer b;
  // The page glyph fills the whole bar; thumb and arrows then overwrite their cells. A one-cell
  // bar shows just the start arrow.
  b.MoveChar(0, PageGlyph, page, length);
  if (TrackLength() > 0)
    b.MoveChar(1 + ThumbPos(), ThumbGlyph, static_cast<std::uint8_t>(GetColor(cThumb)), 1);
  b.MoveChar(0, vertical ? UpGlyph : LeftGlyph, arrows, 1);
  if (length > 1) b.MoveChar(length - 1, vertical ? DownGlyph : RightGlyph, arrows, 1);
  if (vertical) {
    // One cell per row: write the buffer's cells down the column.
    for (int y = 0; y < length; ++y) WriteBuf(0, y, 1, 1, &b[y]);
  } else {
    WriteLine(0, 0, length, 1, b);
  }
}

void ScrollBar::ScrollDraw() {
  Message(Owner(), evBroadcast, cmScrollBarChanged, this);
}

std::int32_t ScrollBar::ScrollStep(int part) {
  // Bit 1 of the part tells page from arrow and bit 0 gives the direction: sbPageDown (7) yields
  // +pageStep_, sbUpArrow (4) yields -arrowStep_. sbIndicator does not fit this scheme, and
  // HandleEvent sends it to DragThumb instead.
  const std::int32_t step = (part & 2) ? pageStep_ : arrowStep_;
  return (part & 1) ? step : -step;
}

void ScrollBar::SetParams(std::int32_t value, std::int32_t min, std::int32_t max,
                          std::int32_t pageStep, std::int32_t anArrowStep) {
  // max is raised first because std::clamp needs min <= max. For value 5, min 10 and max 3, both
  // max and value become 10.
  max = std::max(max, min);
  value = std::clamp(value, min, max);
  pageStep = std::max<std::int32_t>(pageStep, 1);
  anArrowStep = std::max<std::int32_t>(anArrowStep, 1);
  const bool valueChanged = value != value_;
  const bool shown = valueChanged || min != min_ || max != max_;
  // The fields are stored before the redraw and the broadcast, so that a receiver reading the bar
  // meets the new state. A change of the steps alone causes neither.
  value_ = value;
  min_ = min;
  max_ = max;
  pageStep_ = pageStep;
  arrowStep_ = anArrowStep;
  if (shown) DrawView();
  if (valueChanged) ScrollDraw();
}

// A range that no longer holds the value moves it, which also broadcasts: 80 in a new range of 0
// to 50 becomes 50.
void ScrollBar::SetRange(std::int32_t min, std::int32_t max) {
  SetParams(value_, min, max, pageStep_, arrowStep_);
}

void ScrollBar::SetValue(std::int32_t value) {
  SetParams(value, min_, max_, pageStep_, arrowStep_);
}

void ScrollBar::Step(int part) {
  SetValue(Clamp(static_cast<std::int64_t>(value_) + ScrollStep(part), min_, max_));
}

void ScrollBar::TrackPart(Event& event, int part) {
  Step(part);
  // A held button repeats the step as long as the pointer stays on the part; a page area
  // stops once the thumb has come up to the pointer.
  while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    if (event.what == evMouseAuto && PartAt(MakeLocal(event.mouse.where)) == part) Step(part);
  }
}

void ScrollBar::DragThumb(Event& event) {
  auto follow = [this](const Event& e) {
    // The start arrow takes cell 0, so 1 is subtracted to get a track cell. Only the place along
    // the bar counts; the pointer may wander off sideways.
    const Point m = MakeLocal(e.mouse.where);
    SetValue(ValueAt((Vertical() ? m.y : m.x) - 1));
  };
  while (MouseEvent(event, evMouseMove | evMouseAuto)) follow(event);
  follow(event);  // the release
}

void ScrollBar::HandleEvent(Event& event) {
  View::HandleEvent(event);
  switch (event.what) {
    case evMouseWheel: {
      const std::int64_t step = static_cast<std::int64_t>(arrowStep_) * WheelLines;
      // A wheel event with neither flag stays uncleared. One that meets the end of the range is
      // cleared although the value stays.
      if (event.mouse.wheel & (mwUp | mwDown)) {
        SetValue(Clamp(value_ + ((event.mouse.wheel & mwUp) ? -step : step), min_, max_));
        ClearEvent(event);
      }
      break;
    }
    case evMouseDown: {
      Message(Owner(), evBroadcast, cmScrollBarClicked, this);
      const int part = PartAt(MakeLocal(event.mouse.where));
      if (part == sbIndicator)
        DragThumb(event);
      else if (part >= 0)
        TrackPart(event, part);
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      if (!GetState(sfVisible)) break;
      const std::uint16_t key = event.keyDown.keyCode;
      // -1 stands for no part, because 0 is sbLeftArrow. A key that sets neither part nor jump is
      // left uncleared.
      int part = -1;
      std::int32_t to = value_;
      bool jump = false;
      if (Vertical()) {
        switch (key) {
          case kbUp:
            part = sbUpArrow;
            break;
          case kbDown:
            part = sbDownArrow;
            break;
          case kbPgUp:
            part = sbPageUp;
            break;
          case kbPgDn:
            part = sbPageDown;
            break;
          case kbCtrlPgUp:
            to = min_, jump = true;
            break;
          case kbCtrlPgDn:
            to = max_, jump = true;
            break;
          default:
            break;
        }
      } else {
        switch (key) {
          case kbLeft:
            part = sbLeftArrow;
            break;
          case kbRight:
            part = sbRightArrow;
            break;
          case kbCtrlLeft:
            part = sbPageLeft;
            break;
          case kbCtrlRight:
            part = sbPageRight;
            break;
          case kbHome:
            to = min_, jump = true;
            break;
          case kbEnd:
            to = max_, jump = true;
            break;
          default:
            break;
        }
      }
      if (part >= 0) {
        Step(part);
        ClearEvent(event);
      } else if (jump) {
        SetValue(to);
        ClearEvent(event);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace tv
