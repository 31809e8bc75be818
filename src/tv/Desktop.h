#pragma once
// The desktop: the group of windows between the menu bar and the status line. Its backmost
// subview is the background. It follows the program's bottom-right corner when the screen
// changes size, and keeps its windows on it.
//
// Commands: cmNext brings the backmost window to the front, cmPrev sends the front window to
// the back (just in front of the background). Tile and Cascade arrange the visible windows
// that have ofTileable.
#include "tv/Background.h"
#include "tv/Group.h"

namespace tv {

class Desktop : public Group {
 public:
  explicit Desktop(const Rect& bounds);

  // Places the visible tileable windows side by side in R (desktop coordinates), front window
  // first: in stripes of L windows (L the integer square root of their number), the windows
  // left over going one each into the last stripes. Stripes are columns filled top to bottom;
  // with tileColumnsFirst they are rows filled left to right. Calls TileError when R is too
  // small.
  void Tile(const Rect& r);
  // Stacks the tileable windows in R, each one cell right and down from the one behind it, so
  // that the front window is the lowest. Calls TileError when R is too small.
  void Cascade(const Rect& r);
  // Called when the windows do not fit; does nothing by default.
  virtual void TileError();

  void HandleEvent(Event& event) override;
  void ChangeBounds(const Rect& bounds) override;

  Background* background = nullptr;
  bool tileColumnsFirst = false;
};

// Moves P (which has an owner) so that it lies inside its owner's extent, as far as its size
// allows; nothing happens when it already does. Its size stays as it is.
void KeepInOwner(View* p);

}  // namespace tv
