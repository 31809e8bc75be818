#include "installer/RunLha.h"

#include "dos/Exec.h"

namespace installer {

namespace {

constexpr std::string_view Archiver = "lha.exe";

}  // namespace

int RunLha(std::string_view commandTail) {
  return dos::Exec(Archiver, commandTail, dos::ChildIo::Detached);
}

}  // namespace installer
