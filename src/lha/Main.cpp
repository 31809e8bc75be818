// "lha.exe": extracts files from an LZH archive for the installer (see LhaCommand.h and
// Extract.h). It prints nothing but a line on standard error when memory runs out; the exit
// code tells the outcome.
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dos/Heap.h"
#include "dos/HostNames.h"
#include "dos/PendingFile.h"
#include "lha/Extract.h"
#include "lha/LhaCommand.h"
#include "lha/OutputFile.h"

namespace {

// Held back from the host while the archiver runs: once the host runs short, the room to go
// on with the file in hand.
constexpr std::size_t HostReserveSize = 32 * 1024;

// What new (and a host service that fails for lack of memory) does once the reserve is gone:
// the temporary file in the making is removed and the program ends at once, without the
// destructors, which might need memory.
[[noreturn]] void HostMemoryExhausted() {
  dos::RemovePendingFile();
  constexpr char text[] = "Not enough memory.\n";
  [[maybe_unused]] ssize_t ignored = ::write(2, text, sizeof text - 1);
  ::_exit(lha::exNoMemory);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything allocates: a host that runs short never makes the program abort.
  if (!dos::HoldHostReserve(HostReserveSize, HostMemoryExhausted)) HostMemoryExhausted();
  lha::OutputFile::RemoveOnSignals();
  lha::OutputFile::EndWithParent();
  // The arguments come in the host's coding; the paths and names are code page 437 here, as
  // the archive's names are.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg;
    if (!dos::FromHostName(argv[i], arg)) return lha::exBadCommand;
    args.push_back(std::move(arg));
  }
  std::optional<lha::LhaCommand> command = lha::ParseCommand(args);
  if (!command) return lha::exBadCommand;
  return lha::Extract(*command);
}
