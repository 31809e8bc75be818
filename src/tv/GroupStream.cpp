// Stream loading and storing of a group: its fields, its subviews and its current subview.
#include "objects/Stream.h"
#include "tv/Group.h"

namespace tv {

void Group::Store(Stream& s) const {
  View::Store(s);
  s.WriteU16(static_cast<std::uint16_t>(subviews_.size()));
  for (const View* p : subviews_) s.Put(p);
  s.WriteU16(static_cast<std::uint16_t>(IndexOf(current_) + 1));
}

bool Group::LoadFields(Stream& s) {
  if (!View::LoadFields(s)) return false;
  const std::uint16_t count = s.ReadU16();
  for (int i = 0; i < count && s.Status == stOk; ++i) {
    std::unique_ptr<View> p = s.Get<View>();
    if (!p) return false;  // a stream error, or a null subview that no store writes
    InsertBefore(std::move(p), nullptr);
  }
  const std::uint16_t currentIndex = s.ReadU16();
  if (s.Status != stOk || currentIndex > subviews_.size()) return false;
  // Index 0 leaves the current view that the insertions chose.
  if (currentIndex > 0) SetCurrent(subviews_[currentIndex - 1u], SelectMode::Normal);
  return true;
}

}  // namespace tv
