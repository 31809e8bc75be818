#pragma once
// Standard output and input, redirectable: bytes go out exactly as given (no newline
// translation).
#include <string>
#include <string_view>

namespace dos {

// Writes Bytes to file descriptor 1, all of them (retrying short writes). False on an error.
[[nodiscard]] bool WriteStdout(std::string_view bytes);

// Reads one line from file descriptor 0, without its line end (LF, or CR LF), at most 255
// characters kept. False at the end of the input with nothing read.
[[nodiscard]] bool ReadStdinLine(std::string& line);

}  // namespace dos
