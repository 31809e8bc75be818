#include "dos/PendingFile.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace dos {
namespace {

// The path is written only while Recorded is 0, and the fences keep the compiler from moving
// the writes of the path past the flag: a handler sees no file or the whole name of one.
char pendingPath[4096];
volatile sig_atomic_t recorded = 0;

}  // namespace

bool SetPendingFile(std::string_view hostPath) {
  recorded = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (hostPath.empty() || hostPath.size() >= sizeof pendingPath) return false;
  std::memcpy(pendingPath, hostPath.data(), hostPath.size());
  pendingPath[hostPath.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  recorded = 1;
  return true;
}

void ClearPendingFile() {
  recorded = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void ClearPendingFile(std::string_view hostPath) {
  if (recorded && hostPath.size() < sizeof pendingPath &&
      std::memcmp(pendingPath, hostPath.data(), hostPath.size()) == 0 &&
      pendingPath[hostPath.size()] == '\0') {
    ClearPendingFile();
  }
}

void RemovePendingFile() {
  if (!recorded) return;
  const int saved = errno;
  ::unlink(pendingPath);
  recorded = 0;
  errno = saved;
}

}  // namespace dos
