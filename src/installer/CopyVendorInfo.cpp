#include "installer/CopyVendorInfo.h"

#include <memory>

#include "dos/DosError.h"
#include "dos/File.h"

namespace installer {

namespace {

constexpr std::string_view VendorFile = "vendinfo.diz";
constexpr std::size_t CopyBlock = 2048;

constexpr std::string_view NotFound = "The file 'vendinfo.diz' was not found.";
constexpr std::string_view CannotCreate = "Cannot create 'vendinfo.diz' file.";
constexpr std::string_view ReadFailed = "Error reading 'vendinfo.diz' file.";
constexpr std::string_view WriteFailed = "Error writing 'vendinfo.diz' file.";

// Copies Source into Copy; the message of a failure, or nothing.
std::optional<std::string> CopyBytes(dos::File& source, dos::File& copy) {
  char buffer[CopyBlock];
  for (;;) {
    std::size_t read = 0;
    if (source.Read(buffer, sizeof buffer, read) != dos::deOk) return std::string(ReadFailed);
    if (read == 0) return std::nullopt;
    std::size_t written = 0;
    // A full disk writes fewer bytes than were read.
    if (copy.Write(buffer, read, written) != dos::deOk || written < read)
      return std::string(WriteFailed);
  }
}

}  // namespace

std::optional<std::string> CopyVendorInfo(std::string_view destPath) {
  std::unique_ptr<dos::File> source = dos::File::Open(VendorFile, dos::FileMode::ReadOnly);
  if (!source) return std::string(NotFound);
  const std::string target = std::string(destPath) + "\\vendinfo.diz";
  // Installing into the distribution itself: the source would be replaced by its own copy.
  if (dos::SameFile(VendorFile, target)) return std::string(WriteFailed);
  std::string temp;
  std::unique_ptr<dos::File> copy = dos::File::CreateBeside(target, temp);
  if (!copy) return std::string(CannotCreate);
  std::optional<std::string> failure = CopyBytes(*source, *copy);
  // Some file systems report a failed write only when the file is closed.
  if (copy->Close() != dos::deOk && !failure) failure = std::string(WriteFailed);
  copy.reset();
  if (!failure && dos::Rename(temp, target) != dos::deOk) failure = std::string(CannotCreate);
  if (failure) (void)dos::Erase(temp);
  return failure;
}

}  // namespace installer
