/*
 * Maps each path to host form with HostPath, takes an empty result as dePathNotFound, and turns
 * host failures into DOS codes. AccessRefused is asked before a directory is made or removed, so
 * an injected fault leaves the disk untouched.
 */
#include "dos/Directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "dos/AccessFault.h"
#include "dos/DosError.h"
#include "dos/Drives.h"
#include "dos/Heap.h"
#include "dos/Path.h"

namespace dos {

int MkDir(std::string_view path) {
  std::string host = HostPath(path);
  if (host.empty()) return dePathNotFound;
  if (AccessRefused(host, Access::Write)) return deAccessDenied;
  if (::mkdir(host.c_str(), 0777) == 0) return deOk;
  switch (errno) {
    case ENOMEM:
      return deNotEnoughMemory;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dePathNotFound;
    default:
      return deAccessDenied;
  }
}

int RmDir(std::string_view path) {
  std::string host = HostPath(path);
  if (host.empty()) return dePathNotFound;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return dePathNotFound;
  if (!S_ISDIR(st.st_mode)) return deAccessDenied;
  // realpath resolves links so that another spelling of the current directory is still recognised.
  // If it fails, real is null, the directory counts as not current, and rmdir decides.
  char* real = RetryOnShortage([&] { return ::realpath(host.c_str(), nullptr); });
  bool isCurrent = real && HostCurrentDir() == real;
  std::free(real);
  if (isCurrent) return deCurrentDirectory;
  if (AccessRefused(host, Access::Write)) return deAccessDenied;
  if (::rmdir(host.c_str()) == 0) return deOk;
  return errno == ENOENT ? dePathNotFound : deAccessDenied;
}

int ChDir(std::string_view path) {
  std::string host = HostPath(path);
  if (host.empty() || ::chdir(host.c_str()) != 0) return dePathNotFound;
  // Reached only after chdir succeeded, so a failed change keeps the current drive. A relative
  // path without a drive letter keeps it too.
  if (path.size() >= 2 && path[1] == ':') {
    FollowDrive(path[0]);
  } else if (!path.empty() && path[0] == '/') {
    // A host path says nothing of drives: take the one that holds it best.
    if (char d = DriveOf(HostCurrentDir())) FollowDrive(d);
  }
  return deOk;
}

}  // namespace dos
