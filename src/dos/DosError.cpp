/*
 * Groups errno values into DOS codes; unlisted ones become deAccessDenied, so a nonzero value
 * never reads as success. ENOENT means a missing file here, while MkDir and RmDir report
 * dePathNotFound.
 */
#include "dos/DosError.h"

#include <cerrno>

namespace dos {

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return deOk;
    case ENOENT:
      return deFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dePathNotFound;
    case EMFILE:
    case ENFILE:
      return deTooManyOpenFiles;
    case EBADF:
      return deInvalidHandle;
    case ENOMEM:
      return deNotEnoughMemory;
    case ENOEXEC:
      return deInvalidFormat;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return deDiskFull;
    case EIO:
      return deReadFault;
    default:
      return deAccessDenied;
  }
}

}  // namespace dos
