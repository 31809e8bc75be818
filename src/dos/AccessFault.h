#pragma once
// A fault-injection seam for the file services, as the heap budget is one for memory: while
// an AccessFault lives, the host refuses the given file or directory (and, for a directory,
// everything in it) as it refuses a user without permission. Tests use it to reach the
// "access denied" paths whoever runs them: the superuser passes every permission check.
#include <memory>
#include <string_view>

namespace dos {

enum class Access {
  Read,   // opening for reading (or reading and writing) fails
  Write,  // opening for writing, creating, making or removing a directory fails
};

class AccessFault {
 public:
  // Refuses Access to Path (DOS or host form) until the object is gone. Faults nest.
  AccessFault(std::string_view path, Access access);
  ~AccessFault();
  AccessFault(const AccessFault&) = delete;
  AccessFault& operator=(const AccessFault&) = delete;

  struct Entry;  // one link of the chain of live faults

 private:
  std::unique_ptr<Entry> entry_;
};

// True when a live AccessFault refuses Access to HostPath (an absolute host path, as
// HostPath gives it). For the file services.
[[nodiscard]] bool AccessRefused(std::string_view hostPath, Access access);

// Whether any AccessFault lives. Faults start and end on the main thread, before and after the
// file services that other threads use.
[[nodiscard]] bool AccessFaultsLive();

}  // namespace dos
