/*
 * Keeps just the latest status code, ignores info, and makes the other hooks no-ops.
 */
#include "containers/Container.h"

namespace containers {

void Container::Error(std::int16_t code, const void* /*info*/) {
  status_ = code;
}

void Container::ReleaseItem(void* /*item*/) {}

bool Container::Pack() {
  return true;
}

}  // namespace containers
