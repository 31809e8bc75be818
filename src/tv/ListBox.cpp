/*
 * Keeps a list viewer's strings in a vector and exchanges the focused index with a data record.
 */
#include "tv/ListBox.h"

#include <cstring>

namespace tv {

void ListBox::NewList(std::vector<std::string> items) {
  items_ = std::move(items);
  // The range is set first because FocusItem does not check its argument; calling it directly also
  // scrolls back to the top.
  SetRange(static_cast<int>(items_.size()));
  FocusItem(0);
}

std::string ListBox::GetText(int item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(items_.size())) return {};
  return items_[static_cast<std::size_t>(item)].substr(0, static_cast<std::size_t>(maxLen));
}

void ListBox::GetData(void* rec) {
  const std::int32_t focused = Focused();
  std::memcpy(rec, &focused, sizeof focused);
}

void ListBox::SetData(const void* rec) {
  std::int32_t focused = 0;
  std::memcpy(&focused, rec, sizeof focused);
  FocusItemNum(focused);
  DrawView();
}

}  // namespace tv
