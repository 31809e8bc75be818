/*
 * Turns the host's argument vector into a program path and a list of arguments, kept for the life
 * of the process: SetCommandLine fills both, and ParamCount and ParamStr read them. The list is
 * split from one joined string, so the bounds the host gave its arguments are lost.
 * SplitQuotedTail and QuoteArgument serve tails in which quotes protect blanks, and leave the
 * stored list alone.
 */
#include "dos/Args.h"

#include <algorithm>
#include <vector>

#include "dos/HostNames.h"

namespace dos {
namespace {

constexpr std::size_t MaxArgLength = 255;

std::string programPath;
std::vector<std::string> args;

// The arguments of Tail split at characters up to 32, each cut to MaxLength bytes.
std::vector<std::string> SplitAtBlanks(std::string_view tail, std::size_t maxLength) {
  std::vector<std::string> result;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && static_cast<unsigned char>(tail[i]) <= 32) ++i;
    // Blanks at the end of the tail lead here; without the break they would add an empty argument.
    if (i == tail.size()) break;
    std::size_t start = i;
    while (i < tail.size() && static_cast<unsigned char>(tail[i]) > 32) ++i;
    // Only the copy is cut: i already stands past the whole word, so its excess is dropped and
    // does not become the next argument.
    result.emplace_back(tail.substr(start, std::min(i - start, maxLength)));
  }
  return result;
}

}  // namespace

std::vector<std::string> SplitQuotedTail(std::string_view tail) {
  std::vector<std::string> result;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && static_cast<unsigned char>(tail[i]) <= 32) ++i;
    if (i == tail.size()) break;
    std::string arg;
    bool quoted = false;
    // A quote may open or close inside a word: a"b c"d gives the one argument ab cd, and "" gives
    // an empty one. An unclosed quote runs to the end of the tail.
    for (; i < tail.size() && (quoted || static_cast<unsigned char>(tail[i]) > 32); ++i) {
      if (tail[i] == '"')
        quoted = !quoted;
      else
        arg += tail[i];
    }
    result.push_back(std::move(arg));
  }
  return result;
}

std::string QuoteArgument(std::string_view argument) {
  const bool plain =
      !argument.empty() && std::none_of(argument.begin(), argument.end(),
                                        [](char c) { return static_cast<unsigned char>(c) <= 32; });
  if (plain) return std::string(argument);
  return "\"" + std::string(argument) + "\"";
}

void SetCommandLine(int argc, const char* const* argv) {
  // The arguments come in the host's coding (whose blanks and control characters are
  // ASCII's), and are the program's in code page 437, cut by its characters.
  programPath = argc > 0 && argv[0] ? ShownHostName(argv[0]) : "";
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    if (argv[i]) tail += argv[i];
  }
  args.clear();
  // The limit here is the whole tail, so nothing is cut before the conversion, when a character
  // may still take several bytes.
  for (const std::string& arg : SplitAtBlanks(tail, tail.size()))
    args.push_back(ShownHostName(arg).substr(0, MaxArgLength));
}

int ParamCount() {
  return static_cast<int>(args.size());
}

std::string ParamStr(int index) {
  if (index == 0) return programPath;
  if (index < 1 || index > ParamCount()) return {};
  return args[static_cast<std::size_t>(index - 1)];
}

}  // namespace dos
