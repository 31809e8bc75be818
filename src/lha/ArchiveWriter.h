#pragma once
// Writing an LZH archive: members with level-2 headers (the method, both sizes, the Unix time,
// the data's CRC-16, MS-DOS as the system, and extensions holding the header's own CRC and the
// file name), each compressed with -lh5- or stored with -lh0- when compressing would not make
// it smaller, and the 0 byte that ends the archive.
//
// The writer only appends to a file it made itself; the caller gives it a fresh path (in a
// temporary folder) and removes the file when anything fails.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace lha {

class ArchiveWriter {
 public:
  // The writer of a new archive at HostPath (the file must not exist); null when it cannot be
  // made, with errno set.
  [[nodiscard]] static std::unique_ptr<ArchiveWriter> Create(const std::string& hostPath);
  ~ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // The largest member the headers' 32-bit sizes can describe.
  static constexpr std::uint64_t MaxMemberSize = 0xFFFFFFFFu;

  enum class Result {
    Ok,
    ReadFailed,   // the input could not be read (Error() holds errno)
    Changed,      // the input's length or time changed while it was read
    TooLarge,     // over MaxMemberSize
    WriteFailed,  // the archive could not be written: a full disk, a size limit (Error())
    NoMemory,
  };

  // Appends the member Name (stored as given) with the contents of the open regular file Fd,
  // which is Size bytes long and has the modification time FileTime, and gives it the time
  // Stamp. Fd is read from its start, twice when the member ends up stored.
  [[nodiscard]] Result Add(const std::string& name, int fd, std::uint64_t size,
                           std::time_t fileTime, std::time_t stamp);
  // Writes the end of the archive and closes it. False when that fails (Error()).
  [[nodiscard]] bool Finish();

  // The errno of the last failure.
  [[nodiscard]] int Error() const { return error_; }
  // The methods of the members so far, "lh5" or "lh0" one after another (for the tests).
  [[nodiscard]] const std::string& Methods() const { return methods_; }

 private:
  explicit ArchiveWriter(int fd) : fd_(fd) {}
  Result Store(int fd, std::uint64_t size, std::time_t fileTime, std::uint64_t at,
               std::uint16_t& crc);

  int fd_;
  std::uint64_t offset_ = 0;  // where the next member starts
  int error_ = 0;
  std::string methods_;
};

}  // namespace lha
