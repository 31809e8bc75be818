#pragma once
// A label: one line of text with a hot key ("~x~") that names another control of the same
// dialog, its link. A click on the label, Alt and the hot-key letter, or the plain letter when
// the focused control does not take it, focuses the link (a key for a link that cannot take the
// focus, hidden, disabled or gone, is left to the other controls). The label shows highlighted
// while its link has the focus.
//
// The label only points at its link; both belong to their owner. A link that is no longer a
// view of the label's owner is ignored.
#include <string_view>

#include "tv/StaticText.h"

namespace tv {

class Label : public StaticText {
 public:
  Label(const Rect& bounds, std::string_view aText, View* link);

  void Draw() override;
  void HandleEvent(Event& event) override;
  [[nodiscard]] Palette GetPalette() const override;

  // The linked control while it is a view of the label's owner, else null.
  [[nodiscard]] View* Link() const;
  // True while the link has the focus.
  [[nodiscard]] bool Light() const;

 private:
  // Focuses the link; false when there is none that can take the focus.
  bool FocusLink();
  View* link_;
};

}  // namespace tv
