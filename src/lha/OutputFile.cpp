#include "lha/OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "dos/PendingFile.h"

namespace lha {
namespace {

constexpr int cleanupSignals[] = {SIGTERM, SIGHUP, SIGINT};

sigset_t CleanupSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : cleanupSignals) sigaddset(&set, sig);
  return set;
}

// Blocks the cleanup signals for its lifetime.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set = CleanupSet();
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

void RemovePending(int sig) {
  dos::RemovePendingFile();
  // The handler was reset (SA_RESETHAND); with the signal let through again, this ends the
  // program the way the signal would have.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace

void OutputFile::RemoveOnSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemovePending;
  action.sa_mask = CleanupSet();
  action.sa_flags = SA_RESETHAND;
  for (int sig : cleanupSignals) {
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
  // A mask inherited from the parent must not hold the signals back.
  sigset_t set = CleanupSet();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OutputFile::EndWithParent() {
  struct sigaction now;
  if (::sigaction(SIGTERM, nullptr, &now) != 0 || now.sa_handler != RemovePending) return;
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that ended before the request was made sends nothing: its end is seen here.
  if (::getppid() != parent) ::raise(SIGTERM);
}

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& dir) {
  std::string path = dir + (dir == "/" ? "" : "/") + ".lha-XXXXXX";
  // The temporary file is the file in the making (dos::SetPendingFile) from its creation to
  // its rename or removal, recorded and forgotten with the cleanup signals blocked, so that a
  // handler finds every temporary file that exists.
  SignalBlock block;
  // mkostemp opens with O_CREAT | O_EXCL: an entry of that name, a link included, fails it.
  int fd = ::mkostemp(path.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  if (!dos::SetPendingFile(path)) {
    ::close(fd);
    ::unlink(path.c_str());
    return nullptr;
  }
  // Should memory run out here, the program's end for lack of memory removes the file.
  std::unique_ptr<OutputFile> file(new (std::nothrow) OutputFile(fd, std::move(path)));
  if (!file) {
    ::close(fd);
    dos::RemovePendingFile();
  }
  return file;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0 || !path_.empty()) Discard();
}

void OutputFile::Discard() {
  SignalBlock block;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  dos::ClearPendingFile();
}

bool OutputFile::Write(const void* data, std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::Commit(const std::string& target, mode_t mode, std::time_t mtime) {
  bool ok = ::fchmod(fd_, mode) == 0;
  if (ok && mtime != 0) {
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ok = ::futimens(fd_, times) == 0;
  }
  // Close reports a write error that the file system noticed only now.
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  struct stat st;
  if (ok && ::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ok = false;
  if (!ok) {
    Discard();
    return false;
  }
  SignalBlock block;
  // Rename replaces the entry Target itself; it never follows a link that was put there.
  if (::rename(path_.c_str(), target.c_str()) != 0) {
    Discard();
    return false;
  }
  path_.clear();
  dos::ClearPendingFile();
  return true;
}

}  // namespace lha
