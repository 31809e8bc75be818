#pragma once
// Byte files: an open host file with DOS error codes. Only ordinary files are opened; a
// directory, FIFO or device is refused at once (deAccessDenied) instead of being waited on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dos {

enum class FileMode {
  ReadOnly,
  WriteOnly,
  ReadWrite,
};

// Opens the regular file at the host path HostPath for reading, as it is spelled and without
// waiting (a FIFO or device is refused), touching no state of the program's own, so that it may
// run on several threads at once. The descriptor (left non-blocking, which an ordinary file's
// reads do not heed), or -1; Size (when given) receives the file's size, OutOfMemory (when
// given) whether the host had no memory for it.
[[nodiscard]] int OpenRegularForReading(const char* hostPath, std::int64_t* size,
                                        bool* outOfMemory);

class File {
 public:
  // Opens an existing file (DOS or host path; letter case of existing names does not
  // matter). Null on failure; Error (when given) receives deFileNotFound, dePathNotFound,
  // deAccessDenied, deTooManyOpenFiles, ...
  [[nodiscard]] static std::unique_ptr<File> Open(std::string_view path, FileMode mode,
                                                  int* error = nullptr);

  // Opens Name for reading exactly as it is spelled, relative to the current directory: a
  // relative path of printable ASCII (DOS or host separators) of which no part is empty, "." or
  // "..", with no drive. Where such a file exists, it is the one Open finds. Touches no state of
  // the program's own (drives, the current directory's name), so it may run on several threads at
  // once. Null whenever that is not so or the file is not there as spelled: Open is then the way,
  // with its letter-case lookup and its error codes. Size (when given) receives the file's size.
  [[nodiscard]] static std::unique_ptr<File> OpenExact(std::string_view name,
                                                       std::int64_t* size = nullptr);
  // Opens the regular file at the host path Path for reading as it is spelled, never waiting (a
  // FIFO or device is refused), touching no state of the program's own, so that it may run on
  // several threads at once. Null when it cannot be opened; Size (when given) receives the
  // file's size, OutOfMemory (when given) whether the host had no memory for it.
  [[nodiscard]] static std::unique_ptr<File> OpenHost(const std::string& path,
                                                      std::int64_t* size = nullptr,
                                                      bool* outOfMemory = nullptr);

  // Creates the file, or truncates an existing one, and opens it for reading and writing.
  [[nodiscard]] static std::unique_ptr<File> Create(std::string_view path, int* error = nullptr);

  // Creates a new, empty file beside Target (DOS or host path): in Target's directory, under a
  // hidden name of its own that no other file has. It is never an existing file or a link.
  // TempPath receives its path (Target's directory as given, and its own name); the caller
  // renames it onto Target (Rename) when it is complete, or erases it. Until then it is the
  // file in the making (PendingFile.h), which a fatal signal handled by the terminal guard
  // removes. Null on failure, with the DOS code in Error.
  [[nodiscard]] static std::unique_ptr<File> CreateBeside(std::string_view target,
                                                          std::string& tempPath,
                                                          int* error = nullptr);

  ~File();  // closes the file, unless Close did

  // Closes the file now: 0, or the DOS code of a write the system could report only on closing
  // (a full disk or quota on a network file system). Nothing else may be called afterwards.
  [[nodiscard]] int Close();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to Count bytes at the file position; Done receives how many were read (0 at the
  // end of the file). Returns 0 or a DOS code.
  [[nodiscard]] int Read(void* buffer, std::size_t count, std::size_t& done);

  // Writes Count bytes at the file position; Done receives how many were written (fewer
  // when the disk is full, which is not an error). Returns 0 or a DOS code.
  [[nodiscard]] int Write(const void* buffer, std::size_t count, std::size_t& done);

  // Reads or writes exactly Count bytes at Pos without moving the file position. Returns 0
  // or a DOS code; reading past the end gives deReadFault, a short write deDiskFull.
  [[nodiscard]] int ReadAt(std::int64_t pos, void* buffer, std::size_t count, std::size_t& done);
  [[nodiscard]] int WriteAt(std::int64_t pos, const void* buffer, std::size_t count);

  // Moves the file position. Returns 0 or a DOS code.
  [[nodiscard]] int Seek(std::int64_t pos);
  [[nodiscard]] std::int64_t Pos();
  // The size in bytes; -1 when it cannot be found.
  [[nodiscard]] std::int64_t Size();
  // Cuts the file at Size. Returns 0 or a DOS code.
  [[nodiscard]] int Truncate(std::int64_t size);

  [[nodiscard]] FileMode Mode() const { return mode_; }

 private:
  File(int fd, FileMode mode) : fd_(fd), mode_(mode) {}
  int fd_;
  FileMode mode_;
};

// Deletes the file Path (DOS or host form); a file in the making is then no longer one.
// Returns 0 or a DOS code: deFileNotFound, dePathNotFound, deAccessDenied (also for a
// directory).
[[nodiscard]] int Erase(std::string_view path);

// Gives the file From the name To (DOS or host paths, in one directory tree), in one step:
// an existing file at To is replaced, and a link at To is itself replaced, never followed.
// A file in the making renamed into place is no longer one. Returns 0 or a DOS code.
[[nodiscard]] int Rename(std::string_view from, std::string_view to);

// True when A and B (DOS or host paths, links followed) are one existing file: the same
// device and file number.
[[nodiscard]] bool SameFile(std::string_view a, std::string_view b);

}  // namespace dos
