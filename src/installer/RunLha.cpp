/*
 * Starts the archiver and reads its exit code only after a successful start, so a failed start
 * keeps its own DOS code.
 */
#include "installer/RunLha.h"

#include "dos/DosError.h"
#include "dos/Exec.h"
#include "installer/InstallScript.h"

namespace installer {

namespace {

constexpr std::string_view Archiver = "lha.exe";

}  // namespace

int RunLha(std::string_view commandTail) {
  const int code = dos::Exec(Archiver, commandTail, dos::ChildIo::Detached);
  if (code != dos::deOk) return code;
  return dos::DosExitCode() == 0 ? dos::deOk : ArchiverFailed;
}

}  // namespace installer
