#pragma once
// The command line in the DOS manner: the arguments are joined with blanks into one command
// tail, which is split again at characters with codes up to 32. There is no quoting. Each
// argument is cut to 255 characters.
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

// Splits Tail at characters up to 32 into arguments of at most 255 characters.
[[nodiscard]] std::vector<std::string> SplitCommandTail(std::string_view tail);

}  // namespace dos
