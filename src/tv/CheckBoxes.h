#pragma once
// Check boxes: a cluster whose items each stand for one bit of the value, shown as "[X]" when
// set and "[ ]" when clear; pressing an item flips its bit. Only items 0 to 15 have a bit.
#include "tv/Cluster.h"

namespace tv {

class CheckBoxes : public Cluster {
 public:
  using Cluster::Cluster;

  void Draw() override;
  [[nodiscard]] bool Mark(int item) const override;
  void Press(int item) override;
};

}  // namespace tv
