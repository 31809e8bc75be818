#pragma once
// DOS error codes, as the programs test and show them ("Dos error #2"). Every operation of
// this library that can fail returns one of these; 0 is success.

namespace dos {

enum DosErrorCode : int {
  deOk = 0,
  deFileNotFound = 2,
  dePathNotFound = 3,
  deTooManyOpenFiles = 4,
  deAccessDenied = 5,
  deInvalidHandle = 6,
  deNotEnoughMemory = 8,
  deInvalidFormat = 11,
  deInvalidAccess = 12,
  deInvalidDrive = 15,
  deCurrentDirectory = 16,  // attempt to remove the current directory
  deNoMoreFiles = 18,
  deWriteFault = 29,
  deReadFault = 30,
  deDiskFull = 39,  // not a DOS 2 code; disks that fill up report it on writes
};

// The DOS code for a host errno value. Unknown values give deAccessDenied.
[[nodiscard]] int DosErrorFromErrno(int err);

}  // namespace dos
