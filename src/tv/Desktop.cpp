#include "tv/Desktop.h"

#include <vector>

namespace tv {

namespace {

// The position between Lo and Hi of divider Pos out of Num equal parts.
int Divider(int lo, int hi, int num, int pos) {
  return lo + (hi - lo) * pos / num;
}

}  // namespace

void KeepInOwner(View* p) {
  if (!p || !p->Owner()) return;
  const Point room = p->Owner()->size;
  Rect r = p->GetBounds();
  int dx = 0;
  int dy = 0;
  if (r.b.x > room.x) dx = room.x - r.b.x;
  if (r.a.x + dx < 0) dx = -r.a.x;
  if (r.b.y > room.y) dy = room.y - r.b.y;
  if (r.a.y + dy < 0) dy = -r.a.y;
  if (dx == 0 && dy == 0) return;
  r.Move(dx, dy);
  // Moved, never cut down: a view larger than its Owner() comes back whole when the Owner() grows.
  p->ChangeBounds(r);
}

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  background = Insert(std::make_unique<Background>(GetExtent(), DefaultBackgroundPattern));
}

namespace {

std::vector<View*> Tileable(const std::vector<View*>& subviews) {
  std::vector<View*> list;
  for (View* p : subviews)
    if ((p->Options() & ofTileable) && (p->State() & sfVisible)) list.push_back(p);
  return list;
}

}  // namespace

void Desktop::Tile(const Rect& r) {
  const std::vector<View*> windows = Tileable(Subviews());
  const int n = static_cast<int>(windows.size());
  if (n == 0) return;
  // Lines is the number of rows (or columns when tileColumnsFirst): the integer square root;
  // the other direction takes n / lines, and the n % lines windows left over go one each into
  // the last stripes, which therefore hold lines + 1 windows.
  int lines = 1;
  while ((lines + 1) * (lines + 1) <= n) ++lines;
  const int stripes = n / lines;
  const int leftOver = n % lines;
  const bool columns = !tileColumnsFirst;  // stripes are columns
  const int across = columns ? r.Width() : r.Height();
  const int along = columns ? r.Height() : r.Width();
  if (across / stripes == 0 || along / (lines + (leftOver ? 1 : 0)) == 0) {
    TileError();
    return;
  }
  Lock();
  int index = 0;
  for (int s = 0; s < stripes; ++s) {
    const int count = s >= stripes - leftOver ? lines + 1 : lines;
    for (int k = 0; k < count; ++k, ++index) {
      Rect cell;
      if (columns) {
        cell = Rect(Divider(r.a.x, r.b.x, stripes, s), Divider(r.a.y, r.b.y, count, k),
                    Divider(r.a.x, r.b.x, stripes, s + 1), Divider(r.a.y, r.b.y, count, k + 1));
      } else {
        cell = Rect(Divider(r.a.x, r.b.x, count, k), Divider(r.a.y, r.b.y, stripes, s),
                    Divider(r.a.x, r.b.x, count, k + 1), Divider(r.a.y, r.b.y, stripes, s + 1));
      }
      windows[static_cast<std::size_t>(index)]->Locate(cell);
    }
  }
  Unlock();
}

void Desktop::Cascade(const Rect& r) {
  const std::vector<View*> windows = Tileable(Subviews());
  const int n = static_cast<int>(windows.size());
  if (n == 0) return;
  Point minSize, maxSize;
  windows.back()->SizeLimits(minSize, maxSize);
  if (minSize.x > r.Width() - (n - 1) || minSize.y > r.Height() - (n - 1)) {
    TileError();
    return;
  }
  Lock();
  for (int i = 0; i < n; ++i) {
    // The front window (index 0) gets the largest offset, so it is the lowest of the stack.
    Rect nr = r;
    nr.a.x += n - 1 - i;
    nr.a.y += n - 1 - i;
    windows[static_cast<std::size_t>(i)]->Locate(nr);
  }
  Unlock();
}

void Desktop::TileError() {}

void Desktop::HandleEvent(Event& event) {
  Group::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNext:
      if (Valid(cmReleasedFocus)) SelectNext(false);
      ClearEvent(event);
      break;
    case cmPrev:
      if (Current() && Current() != background && Valid(cmReleasedFocus))
        Current()->PutInFrontOf(background);
      ClearEvent(event);
      break;
    default:
      break;
  }
}

void Desktop::ChangeBounds(const Rect& bounds) {
  Group::ChangeBounds(bounds);
  // Windows that do not scale with the desktop (dialogs) are moved back onto it.
  for (View* p : std::vector<View*>(Subviews()))
    if (p != background) KeepInOwner(p);
}

}  // namespace tv
