/*
 * Live faults form a linked chain, newest first, headed by one pointer: the constructor pushes an
 * entry, the destructor unlinks it, and AccessRefused walks the chain.
 */
#include "dos/AccessFault.h"

#include <string>

#include "dos/Path.h"

namespace dos {

struct AccessFault::Entry {
  std::string path;
  Access access;
  Entry* outer;
};

namespace {

AccessFault::Entry* innermost = nullptr;

// After the prefix must come a slash or the end, so /a/b holds /a/b/c but not /a/bc.
bool Within(std::string_view path, std::string_view dir) {
  if (path.substr(0, dir.size()) != dir) return false;
  return path.size() == dir.size() || path[dir.size()] == '/' || dir == "/";
}

}  // namespace

AccessFault::AccessFault(std::string_view path, Access access)
    : entry_(new Entry{HostPath(path), access, innermost}) {
  innermost = entry_.get();
}

AccessFault::~AccessFault() {
  // Faults end in the reverse order of their start; one ended early is unlinked where it is.
  Entry** link = &innermost;
  while (*link && *link != entry_.get()) link = &(*link)->outer;
  if (*link) *link = entry_->outer;
}

bool AccessRefused(std::string_view hostPath, Access access) {
  for (const AccessFault::Entry* e = innermost; e; e = e->outer) {
    // An empty entry path would be a prefix of every absolute path, so it is passed over.
    if (e->access == access && !e->path.empty() && Within(hostPath, e->path)) return true;
  }
  return false;
}

bool AccessFaultsLive() {
  return innermost != nullptr;
}

}  // namespace dos
