#pragma once
// A list box: a list viewer of strings it holds itself.
//
// Data record: a std::int32_t, the focused item (SetData focuses it, kept within the list).
#include <cstdint>
#include <string>
#include <vector>

#include "tv/ListViewer.h"

namespace tv {

class ListBox : public ListViewer {
 public:
  ListBox(const Rect& bounds, int numCols, ScrollBar* scrollBar)
      : ListViewer(bounds, numCols, scrollBar) {}

  // Replaces the items; the first one is focused.
  void NewList(std::vector<std::string> items);
  [[nodiscard]] const std::vector<std::string>& List() const { return items_; }

  [[nodiscard]] std::string GetText(int item, int maxLen) override;

  [[nodiscard]] std::size_t DataSize() override { return sizeof(std::int32_t); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

 private:
  std::vector<std::string> items_;
};

}  // namespace tv
