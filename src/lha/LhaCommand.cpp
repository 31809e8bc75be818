/*
 * Turns the argument list into a command, or rejects it whole at the first thing out of place.
 * Switches are skipped only before the archive name; what follows the directory must pass
 * IsPlainName.
 */
#include "lha/LhaCommand.h"

#include <cctype>
#include <cstddef>

namespace lha {
namespace {

bool IsSwitch(const std::string& arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
  if (!std::isalpha(static_cast<unsigned char>(arg[1]))) return false;
  // Only digits may follow the letter, so "/s1" is a switch while a host path such as "/tmp/x.lzh"
  // ends the switches.
  for (std::size_t i = 2; i < arg.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(arg[i]))) return false;
  }
  return true;
}

}  // namespace

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::optional<LhaCommand> ParseCommand(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "e" && args[0] != "E")) return std::nullopt;
  std::size_t i = 1;
  while (i < args.size() && IsSwitch(args[i])) ++i;
  if (args.size() - i < 3) return std::nullopt;
  LhaCommand command;
  command.Archive = args[i];
  command.Dir = args[i + 1];
  for (std::size_t n = i + 2; n < args.size(); ++n) {
    if (!IsPlainName(args[n])) return std::nullopt;
    command.Names.push_back(args[n]);
  }
  return command;
}

}  // namespace lha
