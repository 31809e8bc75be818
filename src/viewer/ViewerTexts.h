#pragma once
// The texts the viewer writes to standard output, byte for byte (CR LF line ends).
#include <string_view>

namespace viewer {

// The answer to a help request. Its first line is a lone carriage return.
extern const std::string_view HelpText;

// Written after the full-screen interface has ended.
extern const std::string_view GoodbyeText;

// Written when the application object cannot be made.
extern const std::string_view StartupFailureText;

// The lines of the About box, each centred (a leading character 3) and ended by a CR.
extern const std::string_view AboutText;

}  // namespace viewer
