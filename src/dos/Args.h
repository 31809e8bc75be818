#pragma once
// The command line in the DOS manner: the arguments are joined with blanks into one command
// tail, which is split again at characters with codes up to 32. There is no quoting. Each
// argument is cut to 255 characters. The arguments are taken from the host's coding into code
// page 437 (HostNames.h); a character that cannot be carried becomes '?'.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Takes the program's arguments; call once from main. Argv[0] is the program path.
void SetCommandLine(int argc, const char* const* argv);

// The number of arguments after the program path.
[[nodiscard]] int ParamCount();

// Argument Index (1 to ParamCount); 0 gives the program path; any other index the empty text.
[[nodiscard]] std::string ParamStr(int index);

// The command tail of a child program (Exec): split at characters up to 32 as the program's
// own command line is, except that text between double quotes belongs to one argument, blanks
// and all; the quotes themselves are dropped, and an argument is not cut. Host paths may hold
// blanks, and this is how a tail carries them.
[[nodiscard]] std::vector<std::string> SplitQuotedTail(std::string_view tail);

// Argument as one argument of such a tail: in double quotes when it holds a character up to
// 32 or is empty, else as it is. An argument holding a double quote cannot be carried.
[[nodiscard]] std::string QuoteArgument(std::string_view argument);

}  // namespace dos
