/*
 * Serves as both the top group and the root of a view tree, with a queue for input and a memory
 * buffer for output. Step takes one event through NextEvent into HandleEvent, and never counts as
 * an empty read because it checks the queue first.
 */
#include "tv/OffscreenRoot.h"

#include "terminal/HeadlessDriver.h"

namespace tv {

OffscreenRoot::OffscreenRoot(int cols, int rows) : Group(Rect(0, 0, cols, rows)) {
  screen_.Resize(cols, rows);
  SetRoot(this);
  SetState(sfVisible | sfSelected | sfFocused | sfActive | sfModal | sfExposed, true);
  SetOptions(Options(), false);
}

OffscreenRoot::~OffscreenRoot() {
  SetRoot(nullptr);
}

void OffscreenRoot::NextEvent(Event& event) {
  if (queue_.empty()) {
    ++emptyReads_;
    event = Event{};
    return;
  }
  event = queue_.front();
  queue_.pop_front();
}

bool OffscreenRoot::Step() {
  if (queue_.empty()) return false;
  Event event;
  NextEvent(event);
  HandleEvent(event);
  return true;
}

void OffscreenRoot::Paint() {
  for (int y = 0; y < screen_.Rows(); ++y)
    for (int x = 0; x < screen_.Cols(); ++x) screen_.At(x, y) = Cell{};
  // Cleared before drawing, so that an Invalidate made by a view while it draws still asks for
  // another paint.
  needRepaint_ = false;
  Draw();
}

std::string OffscreenRoot::Text(int y) const {
  std::string out;
  if (y < 0 || y >= screen_.Rows()) return out;
  for (int x = 0; x < screen_.Cols(); ++x) out += static_cast<char>(screen_.At(x, y).ch);
  return out;
}

std::string OffscreenRoot::Utf8(int y) const {
  return terminal::Utf8Row(screen_, y);
}

Palette OffscreenRoot::GetPalette() const {
  return AppPalette();
}

}  // namespace tv
