/*
 * Wraps a host file descriptor in an object whose operations answer with DOS codes instead of
 * errno. A path reaches the descriptor by one of two routes. OpenRegular converts a DOS name, asks
 * the access-fault layer and reports a code, while OpenRegularForReading takes a host path as
 * spelled and touches no program state. Both open without blocking and then check the open
 * descriptor, so what they hand on is an ordinary file. File owns that descriptor until Close or
 * the destructor, and the functions at the end work on names alone. CreateBeside, Erase and Rename
 * share the record of the file in the making: the first sets it, the others clear it after
 * success.
 */
#include "dos/File.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "dos/AccessFault.h"
#include "dos/DosError.h"
#include "dos/HostNames.h"
#include "dos/Path.h"
#include "dos/PendingFile.h"

namespace dos {
namespace {

void SetError(int* error, int code) {
  if (error) *error = code;
}

// The DOS code for a failed open of Host: a missing file is deFileNotFound when its
// directory exists and dePathNotFound when not.
int OpenError(const std::string& host, int err) {
  // ENOENT alone does not say which part is missing, so the directory is looked up. For "/a/b.txt"
  // that is "/a"; for "/b.txt" the slash is at 0 and the directory is the root itself.
  if (err == ENOENT) {
    std::size_t slash = host.rfind('/');
    std::string dir = slash == 0 ? "/" : host.substr(0, slash);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dePathNotFound;
    return deFileNotFound;
  }
  return DosErrorFromErrno(err);
}

// Opens Host with Flags, without blocking on a FIFO or device, and keeps it only when it is
// an ordinary file. -1 on failure with the DOS code in Error.
int OpenRegular(std::string_view path, int flags, int* error) {
  std::string host = HostPath(path);
  if (host.empty()) {
    SetError(error, deFileNotFound);
    return -1;
  }
  // The access mode is a field to compare, not bits to test: O_RDONLY is 0 on Linux. O_RDWR passes
  // both questions below, and O_CREAT asks for write access whatever the mode.
  const int mode = flags & O_ACCMODE;
  if ((mode != O_WRONLY && AccessRefused(host, Access::Read)) ||
      ((mode != O_RDONLY || (flags & O_CREAT)) && AccessRefused(host, Access::Write))) {
    SetError(error, deAccessDenied);
    return -1;
  }
  int fd;
  do {
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for its other end. The
    // umask narrows 0666 when a file is created.
    fd = ::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetError(error, OpenError(host, errno));
    return -1;
  }
  // The descriptor is examined, not the path, so the answer holds for the very file that was
  // opened even if the name changes hands meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetError(error, deAccessDenied);
    return -1;
  }
  // Non-blocking mode served only the open; clearing it is best effort, and a failure here does
  // not fail the open.
  int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  SetError(error, deOk);
  return fd;
}

}  // namespace

std::unique_ptr<File> File::Open(std::string_view path, FileMode mode, int* error) {
  int flags = mode == FileMode::ReadOnly    ? O_RDONLY
              : mode == FileMode::WriteOnly ? O_WRONLY
                                            : O_RDWR;
  int fd = OpenRegular(path, flags, error);
  if (fd < 0) return nullptr;
  return std::unique_ptr<File>(new File(fd, mode));
}

std::unique_ptr<File> File::OpenExact(std::string_view name, std::int64_t* size) {
  char host[256];
  // The size limit leaves a byte for the terminating null. While access faults are live the caller
  // must go through Open, which asks about them.
  if (name.empty() || name.size() >= sizeof host || AccessFaultsLive()) return nullptr;
  std::size_t partStart = 0;
  // The loop runs one step past the end with a made-up '/', so the last part is checked like the
  // others. "a\b" becomes "a/b"; "a//b", "/a" and "a/" each yield an empty part and are refused.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    // Only printable ASCII is spelled the same on the DOS side and the host's; any other name
    // is the host's only through Open's conversion.
    if (c == ':' || c < 0x20 || c > 0x7E) return nullptr;
    if (c != '/' && c != '\\') {
      host[i] = c;
      continue;
    }
    const std::string_view part = name.substr(partStart, i - partStart);
    if (part.empty() || part == "." || part == "..") return nullptr;
    host[i] = '/';
    partStart = i + 1;
  }
  // Replaces the '/' that the extra step wrote at this place.
  host[name.size()] = '\0';
  const int fd = OpenRegularForReading(host, size, nullptr);
  if (fd < 0) return nullptr;
  return std::unique_ptr<File>(new File(fd, FileMode::ReadOnly));
}

// O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one before the check
// refuses it. On failure size is left untouched.
int OpenRegularForReading(const char* hostPath, std::int64_t* size, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  int fd;
  do {
    fd = ::open(hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (outOfMemory) *outOfMemory = errno == ENOMEM;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (size) *size = st.st_size;
  return fd;
}

std::unique_ptr<File> File::OpenHost(const std::string& path, std::int64_t* size,
                                     bool* outOfMemory) {
  const int fd = OpenRegularForReading(path.c_str(), size, outOfMemory);
  if (fd < 0) return nullptr;
  return std::unique_ptr<File>(new File(fd, FileMode::ReadOnly));
}

std::unique_ptr<File> File::Create(std::string_view path, int* error) {
  int fd = OpenRegular(path, O_RDWR | O_CREAT, error);
  if (fd < 0) return nullptr;
  // Truncated only once it is known to be an ordinary file.
  if (::ftruncate(fd, 0) != 0) {
    // The code is taken before close, which may change errno.
    SetError(error, DosErrorFromErrno(errno));
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<File>(new File(fd, FileMode::ReadWrite));
}

std::unique_ptr<File> File::CreateBeside(std::string_view target, std::string& tempPath,
                                         int* error) {
  const std::string host = HostPath(target);
  // The last slash divides directory from name; keeping the new file in the same directory lets a
  // later rename replace the target in one step.
  const std::size_t slash = host.rfind('/');
  if (host.empty() || slash == std::string::npos) {
    SetError(error, dePathNotFound);
    return nullptr;
  }
  if (AccessRefused(host, Access::Write)) {
    SetError(error, deAccessDenied);
    return nullptr;
  }
  // A name made of the target's, the process and a counter; O_EXCL makes sure it is new.
  static unsigned counter = 0;
  // For "/d/A.TXT" in process 42 the first name tried is "/d/.A.TXT-42-1". The counter runs on
  // across calls, so a later call does not start over with used names.
  const std::string stem =
      host.substr(0, slash + 1) + "." + host.substr(slash + 1) + "-" + std::to_string(::getpid());
  // Only a name already taken leads to another attempt; any other error ends the loop at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem + "-" + std::to_string(++counter);
    // No signal comes between making the file and recording it as the file in the making
    // (nor can one interrupt the open), so a fatal one always finds it to remove.
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &old);
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Saved here because the calls that follow may change errno.
    int openError = errno;
    if (fd >= 0 && !SetPendingFile(name)) {
      ::close(fd);
      ::unlink(name.c_str());
      fd = -1;
      // A file that could not be recorded is removed again, and the code chosen differs from
      // EEXIST so that no further name is tried.
      openError = ENAMETOOLONG;
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd >= 0) {
      // The caller's path of it: Target's directory as given, with the name in code page 437.
      tempPath = SplitPath(target).Dir + ShownHostName(name.substr(slash + 1));
      SetError(error, deOk);
      return std::unique_ptr<File>(new File(fd, FileMode::ReadWrite));
    }
    if (openError != EEXIST) {
      SetError(error, OpenError(name, openError));
      return nullptr;
    }
  }
  SetError(error, deAccessDenied);
  return nullptr;
}

// A close error is lost here; a caller that must know its data arrived calls Close first.
File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

int File::Close() {
  const int fd = fd_;
  // Cleared before closing, so the destructor cannot close the same number again after the system
  // has given it to another file.
  fd_ = -1;
  // The descriptor is gone whatever close says, so it is never tried twice (EINTR included).
  if (::close(fd) == 0 || errno == EINTR) return deOk;
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return deDiskFull;
  return errno == EIO ? deWriteFault : DosErrorFromErrno(errno);
}

int File::Read(void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (mode_ == FileMode::WriteOnly) return deAccessDenied;
  // One read may deliver less than asked, so it repeats until count is reached or the file ends.
  // On an error done still tells how many bytes arrived.
  while (done < count) {
    ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? deReadFault : DosErrorFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return deOk;
}

int File::Write(const void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (mode_ == FileMode::ReadOnly) return deAccessDenied;
  while (done < count) {
    ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Success with done below count is how a full disk shows: with room for 60 of 100 bytes, the
      // first write takes 60, the next fails, and the result is deOk with done at 60. Callers must
      // compare.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;  // a full disk
      return errno == EIO ? deWriteFault : DosErrorFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return deOk;
}

int File::ReadAt(std::int64_t pos, void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (mode_ == FileMode::WriteOnly) return deAccessDenied;
  if (pos < 0) return deInvalidAccess;
  while (done < count) {
    ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done,
                        static_cast<off_t>(pos + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? deReadFault : DosErrorFromErrno(errno);
    }
    // Here the end of the file is an error, unlike in Read: 4 bytes asked at position 8 of a
    // 10-byte file give deReadFault with done at 2.
    if (n == 0) return deReadFault;
    done += static_cast<std::size_t>(n);
  }
  return deOk;
}

// A failure may leave the first part of the data written, and no count of it is returned.
int File::WriteAt(std::int64_t pos, const void* buffer, std::size_t count) {
  if (mode_ == FileMode::ReadOnly) return deAccessDenied;
  if (pos < 0) return deInvalidAccess;
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done,
                         static_cast<off_t>(pos + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? deWriteFault : DosErrorFromErrno(errno);
    }
    if (n == 0) return deDiskFull;
    done += static_cast<std::size_t>(n);
  }
  return deOk;
}

int File::Seek(std::int64_t pos) {
  if (pos < 0) return deInvalidAccess;
  // A position beyond the end is accepted; the file grows only when something is written there.
  if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return deOk;
}

std::int64_t File::Pos() {
  return ::lseek(fd_, 0, SEEK_CUR);
}

std::int64_t File::Size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

// A size above the present one extends the file with zero bytes. The file position stays where it
// was, even if that is now past the end.
int File::Truncate(std::int64_t size) {
  if (mode_ == FileMode::ReadOnly) return deAccessDenied;
  if (size < 0) return deInvalidAccess;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return DosErrorFromErrno(errno);
  return deOk;
}

int Erase(std::string_view path) {
  std::string host = HostPath(path);
  if (host.empty()) return deFileNotFound;
  if (AccessRefused(host, Access::Write)) return deAccessDenied;
  struct stat st;
  // lstat looks at a link itself, so a link to a directory is not taken for one and can be erased.
  if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return deAccessDenied;
  if (::unlink(host.c_str()) != 0) return OpenError(host, errno);
  ClearPendingFile(host);
  return deOk;
}

int Rename(std::string_view from, std::string_view to) {
  const std::string source = HostPath(from);
  const std::string target = HostPath(to);
  if (source.empty() || target.empty()) return deFileNotFound;
  if (AccessRefused(target, Access::Write)) return deAccessDenied;
  // ENOENT is judged by the target's directory: if that is missing the result is dePathNotFound,
  // otherwise the source must be what is missing and it is deFileNotFound.
  if (::rename(source.c_str(), target.c_str()) != 0) return OpenError(target, errno);
  // Cleared only after success, so a failed rename leaves the temporary file on record for
  // removal.
  ClearPendingFile(source);
  return deOk;
}

bool SameFile(std::string_view a, std::string_view b) {
  const std::string first = HostPath(a);
  const std::string second = HostPath(b);
  struct stat sa, sb;
  // Both files must exist: two equal names of a missing file give false. The order of the tests
  // ensures that sa and sb are filled before they are compared.
  return !first.empty() && !second.empty() && ::stat(first.c_str(), &sa) == 0 &&
         ::stat(second.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace dos
