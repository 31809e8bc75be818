/*
 * Keeps one process-wide list of stream types, which registration fills and Stream searches front
 * to back, by number when loading and by exact class when storing.
 */
#include "objects/StreamRegistry.h"

#include <vector>

namespace objects {

namespace {

// Filled once at start-up; a handful of entries.
std::vector<StreamType>& Registry() {
  static std::vector<StreamType> registry;
  return registry;
}

}  // namespace

bool RegisterStreamType(const StreamType& type) {
  if (type.Id == 0 || (!type.Load && !type.Store)) return false;
  if (type.Store && !type.Type) return false;
  bool known = false;
  // The loop goes on after a match, because a later entry may still conflict. StringList and
  // StringListMaker can share number 52, as only the first brings a loader.
  for (const StreamType& e : Registry()) {
    if (type.Load && e.Id == type.Id && e.Load && e.Load != type.Load) return false;
    if (type.Type && e.Type && *e.Type == *type.Type) {
      if (e.Id != type.Id || e.Store != type.Store) return false;
    }
    if (e.Id == type.Id && e.Load == type.Load && e.Store == type.Store &&
        (e.Type == type.Type || (e.Type && type.Type && *e.Type == *type.Type)))
      known = true;
  }
  if (!known) Registry().push_back(type);
  return true;
}

LoadFunction FindLoader(std::uint16_t id) {
  for (const StreamType& e : Registry())
    if (e.Id == id && e.Load) return e.Load;
  return nullptr;
}

// The pointer leads into the vector, so a registration added later can make it dangle.
const StreamType* FindStorer(const std::type_info& type) {
  for (const StreamType& e : Registry())
    if (e.Store && e.Type && *e.Type == type) return &e;
  return nullptr;
}

}  // namespace objects
