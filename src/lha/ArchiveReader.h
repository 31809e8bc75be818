#pragma once
// Reading an LZH archive member by member with Debian's liblhasa.
//
// The archive is read through its own file descriptor and buffer (liblhasa asks for a few bytes
// at a time), so that skipping a member's data is a seek and a damaged archive is told from a
// proper end: the archive ends where the next header would start at the end of the file or at a 0
// byte; a header that cannot be read anywhere else, a read error, or member data that reaches past
// the end of the file make it damaged.
#include <lhasa.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace lha {

class ArchiveReader {
 public:
  // The reader of the regular file HostPath, at its first member; null when it cannot be
  // opened. Memory that runs out ends the program (dos::HostShortage).
  [[nodiscard]] static std::unique_ptr<ArchiveReader> Open(const std::string& hostPath);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // The header of the next member, valid until the next call; null at the end of the archive
  // and when it is damaged (Damaged tells which).
  [[nodiscard]] const LHAFileHeader* Next();

  // Up to Size bytes of the current member's data, decompressed; 0 at its end and on any
  // failure (the caller checks the length and CRC of what it got).
  [[nodiscard]] std::size_t Read(void* buffer, std::size_t size);

  // Starts again at the first member. False when the archive cannot be read from its start.
  [[nodiscard]] bool Rewind();

  [[nodiscard]] bool Damaged() const { return damaged_; }

 private:
  ArchiveReader(int fd, long long size) : fd_(fd), size_(size) {}
  void Start();
  void Stop();
  void CheckEnd();
  static int ReadStream(void* handle, void* buffer, std::size_t size);
  static int SkipStream(void* handle, std::size_t bytes);
  static void CloseStream(void* handle);
  static const LHAInputStreamType streamType;

  int fd_;
  long long size_;
  long long pos_ = 0;  // the offset of the next byte liblhasa reads
  // The bytes read ahead: Buffer_[0..BufferLength_) is the file from BufferStart_ on.
  unsigned char buffer_[64 * 1024];
  long long bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  long long headerStart_ = -1;  // where the header being read starts, -1 before its first read
  bool awaitingHeader_ = false;
  bool failed_ = false;  // a read error, or a skip past the end of the file
  bool ended_ = false;
  bool damaged_ = false;
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
};

// The name a member is stored under, as its raw header holds it: the directory part (from the
// name itself, or from a directory extension with '\\' for its separators) and the file name,
// e.g. "..\\..\\EVIL.PAS". None when the header does not hold a name where its level puts it.
// liblhasa's own name (path and filename) is cleaned up (".." dropped, a '/' in a level 2 file
// name made '_'), so it cannot tell whether a member stays inside its directory.
[[nodiscard]] std::optional<std::string> StoredName(const LHAFileHeader& header);

// The name to write a member under: liblhasa's file name (all capitals become small letters),
// or none unless the whole stored name is a plain file name (see IsPlainName) and liblhasa
// gives no directory part.
[[nodiscard]] std::optional<std::string> PlainName(const LHAFileHeader& header);

// True when Header is an ordinary file (not a directory or a symbolic link).
[[nodiscard]] bool IsFileMember(const LHAFileHeader& header);

}  // namespace lha
