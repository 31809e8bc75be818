/*
 * Add does the ordering and trimming; Count and At only look up, creating no list.
 */
#include "tv/HistoryList.h"

#include <algorithm>

namespace tv {

void HistoryList::Add(std::uint8_t id, std::string_view text) {
  // Cut before comparing, so texts that differ only past 255 characters become one entry.
  text = text.substr(0, MaxTextLength);
  if (text.find_first_not_of(' ') == std::string_view::npos) return;
  std::vector<std::string>& list = lists_[id];
  std::erase(list, text);
  list.insert(list.begin(), std::string(text));
  // A negative limit becomes 0, or the cast would wrap to a huge size.
  if (static_cast<int>(list.size()) > maxEntries_)
    list.resize(static_cast<std::size_t>(std::max(maxEntries_, 0)));
}

int HistoryList::Count(std::uint8_t id) const {
  auto it = lists_.find(id);
  return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
}

// The result points into the stored string, so a later Add or Clear can invalidate it.
std::string_view HistoryList::At(std::uint8_t id, int index) const {
  auto it = lists_.find(id);
  if (it == lists_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<std::size_t>(index)];
}

void HistoryList::Clear() {
  lists_.clear();
}

HistoryList& HistoryList::Shared() {
  static HistoryList shared;
  return shared;
}

}  // namespace tv
