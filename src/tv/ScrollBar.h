#pragma once
// A scroll bar: a vertical one (one column wide) or a horizontal one (one row high), with an
// arrow at each end, the page areas between them and a thumb that marks the value within the
// range. Value, range and steps are 32-bit, so a bar can walk a list of any length.
//
// Mouse: a press on an arrow moves one arrow step, on a page area one page step towards the
// press; both repeat while the button is held (evMouseAuto) and the pointer stays on that
// part. Dragging the thumb sets the value from its place; the wheel moves three arrow steps.
// Every press first broadcasts cmScrollBarClicked to the owner.
//
// Keyboard (with sbHandleKeyboard, the bar post-processes its owner's keys): a vertical bar
// takes Up and Down (arrow step), PgUp and PgDn (page step), Ctrl+PgUp and Ctrl+PgDn (to the
// start and the end); a horizontal one Left and Right, Ctrl+Left and Ctrl+Right, Home and End.
//
// A change of the value broadcasts cmScrollBarChanged to the owner (ScrollDraw), with the bar
// as infoPtr.
#include <cstdint>

#include "tv/View.h"

namespace tv {

// The parts of a scroll bar (what a point of it is, ScrollStep's argument).
enum : int {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8,
};

// Options of Window::StandardScrollBar.
enum : std::uint16_t {
  sbHorizontal = 0x0000,
  sbVertical = 0x0001,
  sbHandleKeyboard = 0x0002,
};

class ScrollBar : public View {
 public:
  // Vertical when Bounds is one column wide, else horizontal. Range 0 to 0, steps 1.
  explicit ScrollBar(const Rect& bounds);

  void Draw() override;
  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;

  // Called after the value changed: broadcasts cmScrollBarChanged to the owner.
  virtual void ScrollDraw();
  // How far a press on Part moves the value (negative towards the start).
  [[nodiscard]] virtual std::int32_t ScrollStep(int part);

  // Sets everything at once: Max is raised to Min when below it, Value kept in Min..Max and
  // the steps at least 1. Redraws when anything changed, and calls ScrollDraw when the value
  // did.
  void SetParams(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t pageStep,
                 std::int32_t anArrowStep);
  void SetRange(std::int32_t min, std::int32_t max);
  void SetValue(std::int32_t value);

  [[nodiscard]] std::int32_t Value() const { return value_; }
  [[nodiscard]] std::int32_t MinValue() const { return min_; }
  [[nodiscard]] std::int32_t MaxValue() const { return max_; }
  [[nodiscard]] std::int32_t PageStep() const { return pageStep_; }
  [[nodiscard]] std::int32_t ArrowStep() const { return arrowStep_; }
  [[nodiscard]] bool Vertical() const { return vertical_; }

  // The part of the bar at local point Where, or -1 outside it.
  [[nodiscard]] int PartAt(Point where) const;
  // Where the thumb is, counted from the first cell after the start arrow.
  [[nodiscard]] int ThumbPos() const;

 private:
  // Cells between the two arrows.
  [[nodiscard]] int TrackLength() const;
  // The value a thumb at track cell Pos stands for.
  [[nodiscard]] std::int32_t ValueAt(int pos) const;
  void Step(int part);
  void TrackPart(Event& event, int part);
  void DragThumb(Event& event);

  bool vertical_;
  std::int32_t value_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 0;
  std::int32_t pageStep_ = 1;
  std::int32_t arrowStep_ = 1;
};

}  // namespace tv
