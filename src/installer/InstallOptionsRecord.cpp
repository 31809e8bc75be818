/*
 * Turns the options dialog's record into plain text and a component mask, and looks for archives
 * on the disk.
 */
#include "installer/InstallOptionsRecord.h"

#include <algorithm>
#include <cstring>

#include "dos/DosError.h"
#include "dos/FindFile.h"

namespace installer {

std::string_view ShortString::View() const {
  return {Text, strnlen(Text, sizeof Text - 1)};
}

void ShortString::Assign(std::string_view value) {
  // Clearing first leaves no tail of a longer old value and keeps the last byte NUL.
  std::memset(Text, 0, sizeof Text);
  std::memcpy(Text, value.data(), std::min(value.size(), sizeof Text - 1));
}

bool ArchivePresent(const ComponentArchive& archive) {
  dos::SearchRec rec;
  return dos::FindFirst(archive.Name, 0, rec) == dos::deOk;
}

std::uint16_t ComponentMaskOf(const InstallOptionsRecord& options) {
  // Targets 0x05 with HelpFiles 0x02 gives 0x25.
  std::uint16_t mask = options.Targets & 0x0F;
  if (options.HelpFiles & 0x01) mask |= 0x10;
  if (options.HelpFiles & 0x02) mask |= 0x20;
  return mask;
}

}  // namespace installer
