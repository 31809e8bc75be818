/*
 * Keeps the offset of a view in step with up to two scroll bars. Settle alone changes the offset:
 * it reads each bar that exists and clamps the wanted value itself on an axis without one. While
 * the scroller sets its bars, settingBars_ makes it ignore their broadcasts, and one Settle call
 * afterwards takes both axes together.
 */
#include "tv/Scroller.h"

#include <algorithm>

namespace tv {

namespace {

constexpr char ScrollerPalette[] = "\x06\x07";

}  // namespace

Scroller::Scroller(const Rect& bounds, ScrollBar* hScrollBar, ScrollBar* vScrollBar)
    : View(bounds), hScrollBar_(hScrollBar), vScrollBar_(vScrollBar) {
  SetOptions(ofSelectable, true);
  eventMask |= evBroadcast | evMouseWheel;
}

Palette Scroller::GetPalette() const {
  return {ScrollerPalette, sizeof ScrollerPalette - 1};
}

Point Scroller::MaxDelta() const {
  // Never negative, so the clamp in Settle has valid bounds when the area is smaller than the
  // view.
  return {std::max(0, limit_.x - size.x), std::max(0, limit_.y - size.y)};
}

void Scroller::Settle(Point want) {
  const Point most = MaxDelta();
  const Point d{hScrollBar_ ? hScrollBar_->Value() : std::clamp(want.x, 0, most.x),
                vScrollBar_ ? vScrollBar_->Value() : std::clamp(want.y, 0, most.y)};
  if (d != delta_) {
    delta_ = d;
    DrawView();
  }
}

void Scroller::ScrollDraw() {
  Settle(delta_);
}

void Scroller::ScrollTo(int x, int y) {
  ++settingBars_;
  if (hScrollBar_) hScrollBar_->SetValue(x);
  if (vScrollBar_) vScrollBar_->SetValue(y);
  --settingBars_;
  Settle({x, y});
}

void Scroller::SetLimit(int x, int y) {
  limit_ = {x, y};
  ++settingBars_;
  if (hScrollBar_) {
    // With a limit of 100 and a width of 20 the range is 0 to 80 and the page 19; SetParams pulls
    // a value of 90 back to 80.
    hScrollBar_->SetParams(hScrollBar_->Value(), 0, x - size.x, size.x - 1,
                           hScrollBar_->ArrowStep());
  }
  if (vScrollBar_) {
    vScrollBar_->SetParams(vScrollBar_->Value(), 0, y - size.y, size.y - 1,
                           vScrollBar_->ArrowStep());
  }
  --settingBars_;
  Settle(delta_);
}

void Scroller::ChangeBounds(const Rect& bounds) {
  SetBounds(bounds);
  SetLimit(limit_.x, limit_.y);  // the pages and ranges follow the new size
  // Settle draws only when the offset moved, but a new size needs a redraw anyway.
  DrawView();
}

void Scroller::ShowBar(ScrollBar* bar) {
  if (!bar) return;
  if (GetState(sfActive | sfSelected))
    bar->Show();
  else
    bar->Hide();
}

void Scroller::SetState(std::uint16_t flag, bool enable) {
  View::SetState(flag, enable);
  if (flag & (sfActive | sfSelected)) {
    ShowBar(hScrollBar_);
    ShowBar(vScrollBar_);
  }
}

void Scroller::HandleEvent(Event& event) {
  View::HandleEvent(event);
  // An absent bar is null, so a null infoPtr must be ruled out before the comparison.
  if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
      settingBars_ == 0 && event.message.infoPtr &&
      (event.message.infoPtr == hScrollBar_ || event.message.infoPtr == vScrollBar_)) {
    ScrollDraw();
  } else if (event.what == evMouseWheel) {
    if (ScrollBar* bar = vScrollBar_ ? vScrollBar_ : hScrollBar_) bar->HandleEvent(event);
  }
}

}  // namespace tv
