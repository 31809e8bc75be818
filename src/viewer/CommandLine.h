#pragma once
// The viewer's command line: a help check and the book switch.
#include <string>
#include <vector>

namespace viewer {

// True when an argument asks for help: it contains "?" or the letter "h" in either case.
// A book switch (first character "/", second "b" or "B") is never a help request, so book
// paths such as "/b=/home/me/guide.BK" open the book.
[[nodiscard]] bool IsHelpRequest(const std::vector<std::string>& args);

// True when Arg is a book switch: its first character is "/" and its second "b" or "B".
[[nodiscard]] bool IsBookSwitch(const std::string& arg);

// The book path of the last book switch: the text after its first "=" (the whole argument
// when it holds none), cut to 79 characters unless it is an absolute host path (starting with
// "/"). Empty when no book switch was given.
[[nodiscard]] std::string BookPathFrom(const std::vector<std::string>& args);

}  // namespace viewer
