/*
 * Looks up four colour pairs for a view and picks one by state; in each GetColor argument the high
 * byte selects the hot-key colour and the low byte the text colour.
 */
#include "tv/MenuColors.h"

namespace tv {

MenuColors::MenuColors(const View& view)
    : normal(view.GetColor(0x0301)),
      selected(view.GetColor(0x0604)),
      disabled(view.GetColor(0x0202)),
      selectedDisabled(view.GetColor(0x0505)) {}

std::uint16_t MenuColors::Of(bool enabled, bool highlighted) const {
  if (enabled) return highlighted ? selected : normal;
  return highlighted ? selectedDisabled : disabled;
}

}  // namespace tv
