#include "installer/CopyVendorInfo.h"

#include <memory>
#include <string>

#include "dos/DosError.h"
#include "dos/File.h"
#include "tv/MessageBox.h"

namespace {

constexpr std::string_view VendorFile = "vendinfo.diz";
constexpr std::size_t CopyBlock = 2048;

void Report(tv::Group& boxOwner, std::string_view message) {
  tv::MessageBox(boxOwner, std::string(message) + "  Skipping file.", tv::mfError | tv::mfOKButton);
}

}  // namespace

void CopyVendorInfo(tv::Group& boxOwner, std::string_view destPath) {
  std::unique_ptr<dos::File> source = dos::File::Open(VendorFile, dos::FileMode::ReadOnly);
  if (!source) {
    Report(boxOwner, "The file 'vendinfo.diz' was not found.");
    return;
  }
  const std::string target = std::string(destPath) + "\\vendinfo.diz";
  std::unique_ptr<dos::File> copy = dos::File::Create(target);
  if (!copy) {
    Report(boxOwner, "Cannot create 'vendinfo.diz' file.");
    return;
  }
  // A copy cut short is no vendor information: it goes again.
  auto fail = [&](std::string_view message) {
    source.reset();
    copy.reset();
    (void)dos::Erase(target);
    Report(boxOwner, message);
  };
  char buffer[CopyBlock];
  for (;;) {
    std::size_t read = 0;
    if (source->Read(buffer, sizeof buffer, read) != dos::deOk) {
      fail("Error reading 'vendinfo.diz' file.");
      return;
    }
    if (read == 0) break;
    std::size_t written = 0;
    // A full disk writes fewer bytes than were read.
    if (copy->Write(buffer, read, written) != dos::deOk || written < read) {
      fail("Error writing 'vendinfo.diz' file.");
      return;
    }
  }
}
