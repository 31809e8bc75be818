// "lha.exe": extracts files from an LZH archive for the installer (see LhaCommand.h and
// Extract.h). It prints nothing; the exit code tells the outcome.
#include <optional>
#include <string>
#include <vector>

#include "lha/Extract.h"
#include "lha/LhaCommand.h"
#include "lha/OutputFile.h"

int main(int argc, char** argv) {
  lha::OutputFile::RemoveOnSignals();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<lha::LhaCommand> command = lha::ParseCommand(args);
  if (!command) return lha::exBadCommand;
  return lha::Extract(*command);
}
