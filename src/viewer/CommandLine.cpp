#include "viewer/CommandLine.h"

#include "book/TextUtils.h"

using namespace book;

namespace viewer {

namespace {
constexpr std::size_t MaxPathLength = 79;
}

bool IsBookSwitch(const std::string& arg) {
  return arg.size() >= 2 && arg[0] == '/' && (arg[1] == 'b' || arg[1] == 'B');
}

bool IsHelpRequest(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (IsBookSwitch(arg)) continue;
    if (arg.find('?') != std::string::npos) return true;
    if (UpperCase(arg).find('H') != std::string::npos) return true;
  }
  return false;
}

std::string BookPathFrom(const std::vector<std::string>& args) {
  std::string path;
  for (const std::string& arg : args) {
    if (!IsBookSwitch(arg)) continue;
    std::size_t eq = arg.find('=');
    path = eq == std::string::npos ? arg : arg.substr(eq + 1);
    // The limit is that of a DOS path as typed; an absolute host path is taken whole.
    if (path.size() > MaxPathLength && path[0] != '/') path.resize(MaxPathLength);
  }
  return path;
}

}  // namespace viewer
