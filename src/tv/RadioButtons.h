#pragma once
// Radio buttons: a cluster of which one item is pressed, shown as "(•)" (the others "( )"); the
// value is the index of the pressed item. Moving the focus with the arrows presses the item it
// moves to, and loading a value moves the focus to that item.
#include "tv/Cluster.h"

namespace tv {

class RadioButtons : public Cluster {
 public:
  using Cluster::Cluster;

  void Draw() override;
  [[nodiscard]] bool Mark(int item) const override;
  void Press(int item) override;
  void MovedTo(int item) override;
  void SetData(const void* rec) override;
};

}  // namespace tv
