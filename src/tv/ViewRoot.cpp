/*
 * Replaces the tree's command set, flagging a change only when the sets differ.
 */
#include "tv/ViewRoot.h"

namespace tv {

void ViewRoot::ChangeCommands(const CommandSet& commands) {
  if (commands_ == commands) return;
  commands_ = commands;
  commandSetChanged_ = true;
}

}  // namespace tv
